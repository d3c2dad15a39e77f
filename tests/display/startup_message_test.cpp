// Startup notification's texts: a launch's ID and the "new:" and "remove:"
// messages, as a launcher's feedback and a window manager read them.
#include "x11_startup_message.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using display::x11::newMessage;
using display::x11::quotedValue;
using display::x11::removeMessage;
using display::x11::startupId;

TEST(StartupMessage, AValueIsQuotedOnlyWhenItMustBe) {
    const std::pair<const char *, const char *> cases[] = {
        {"gedit", "gedit"},
        {"Text Editor", "\"Text Editor\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dos", "\"C:\\\\dos\""},
        {"a=b", "a=b"},
        {"Écrire", "Écrire"},
        {"", ""},
    };
    for (const auto &[value, quoted] : cases) EXPECT_EQ(quotedValue(value), quoted) << value;
}

// Unique by who, what and when, and ending in the input's time, where a
// window manager looks for it; nothing in it needs quoting.
TEST(StartupMessage, TheIdNamesTheLaunchAndEndsInItsTime) {
    EXPECT_EQ(startupId("forkopen", 4242, "desk.example.org", "gedit", 3, 987654),
              "forkopen-4242-desk.example.org-gedit-3_TIME987654");
    EXPECT_EQ(startupId("forkopen", 1, "my host", "Écrire \"x\"=y", 1, 0),
              "forkopen-1-my_host-__crire__x__y-1_TIME0");
}

struct MessageCase {
    kernel::Launch launch;
    int screen;
    const char *message;
};

TEST(StartupMessage, TheNewMessageCarriesWhatTheEntryHas) {
    const MessageCase cases[] = {
        {{"gedit", "Text Editor", "org.gnome.gedit", "Gedit", "org.gnome.gedit", true}, 0,
         "new: ID=id_TIME5 NAME=\"Text Editor\" SCREEN=0 BIN=gedit ICON=org.gnome.gedit "
         "DESCRIPTION=\"Starting Text Editor\" WMCLASS=Gedit"},
        // No icon or class: left out.  No name: the program names it.
        {{"vim", "Vim", "", "", "vim", true}, 1, "new: ID=id_TIME5 NAME=Vim SCREEN=1 BIN=vim DESCRIPTION=\"Starting Vim\""},
        {{"scribe", "", "", "", "", true}, 0, "new: ID=id_TIME5 NAME=scribe SCREEN=0 BIN=scribe DESCRIPTION=\"Starting scribe\""},
        {{"/opt/my app/run", "A \"B\" \\ C", "/icons/my app.png", "My App", "", true}, 0,
         "new: ID=id_TIME5 NAME=\"A \\\"B\\\" \\\\ C\" SCREEN=0 BIN=\"/opt/my app/run\" "
         "ICON=\"/icons/my app.png\" DESCRIPTION=\"Starting A \\\"B\\\" \\\\ C\" WMCLASS=\"My App\""},
    };
    for (const MessageCase &c : cases) EXPECT_EQ(newMessage("id_TIME5", c.screen, c.launch), c.message);
}

TEST(StartupMessage, RemoveNamesTheLaunch) {
    EXPECT_EQ(removeMessage("forkopen-1-host-gedit-1_TIME9"), "remove: ID=forkopen-1-host-gedit-1_TIME9");
    EXPECT_EQ(removeMessage("from a launcher"), "remove: ID=\"from a launcher\"");
}

}  // namespace
