// Installed applications in the button menu: a button shows the entry's
// Name in the user's language whatever the display options, its first
// letter picks it, and the start is the entry's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "access/tree.h"
#include "core/state.h"
#include "scenario.h"
#include "shell/desktop/applications.h"

namespace {

struct LabelsCase {
    const char *name;
    const char *options;
    std::vector<std::string> texts;
    std::vector<unsigned> keys;
};

class ApplicationButtons : public ::testing::TestWithParam<LabelsCase> {};

// The entry's Name stands whole: no path or suffix of ours to cut, and a
// name that is no installed application keeps the rules of any other.
TEST_P(ApplicationButtons, ShowTheEntrysNameAndItsLetterStartsIt) {
    const LabelsCase &c = GetParam();
    Scenario s(std::string("[forkopen]\n") + c.options + "DOC=write editor.desktop gone.desktop\n");
    s.recorder("notepad");
    s.recorder("write");
    s.applications({{"editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\n"
                                       "Exec=notepad --new %f\n"}});
    setenv("LANG", "de_DE.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    shell::installApplications();
    s.then([&] {
        EXPECT_EQ(Scenario::childTexts(Scenario::mainWindow()), c.texts);
        s.picture("button-menu-applications.png", Scenario::mainWindow());
        for (unsigned key : c.keys) s.key(key);
    });
    EXPECT_EQ(s.run("/home/me/LETTER.DOC"), 0);
    EXPECT_EQ(s.started("notepad"), (std::vector<std::string>{"--new", "/home/me/LETTER.DOC"}));
    EXPECT_EQ(Scenario::launches().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    ButtonMenu, ApplicationButtons,
    // "E", the entry file's own letter, picks nothing; with the paths
    // shown no letter does, so the arrows choose.
    ::testing::Values(LabelsCase{"OptionsOff", "", {"&write", "&Bearbeiter", "&gone"}, {'E', 'B'}},
                      LabelsCase{"PathAndSuffix", "DisplayPath=yes\nDisplaySuffix=yes\n",
                                 {"write", "Bearbeiter", "gone.desktop"}, {VK_DOWN, VK_RETURN}}),
    [](const ::testing::TestParamInfo<LabelsCase> &info) { return std::string(info.param.name); });

struct AmpersandCase {
    const char *name;
    const char *options;
    const char *text;  // the button's text
    unsigned key;      // what picks it
};

class AmpersandInAName : public ::testing::TestWithParam<AmpersandCase> {};

// "&" marks a button's underlined letter: the Name's own "&" is shown as
// it is, on the button and to a screen reader, and the Name's first
// letter still picks it.
TEST_P(AmpersandInAName, IsShownAndTheFirstLetterStillPicksIt) {
    const AmpersandCase &c = GetParam();
    Scenario s(std::string("[forkopen]\n") + c.options + "DOC=write tom.desktop\n");
    s.recorder("notepad");
    s.recorder("write");
    s.applications({{"tom.desktop", "[Desktop Entry]\nType=Application\nName=Tom & Jerry\nExec=notepad %f\n"}});
    shell::installApplications();
    s.then([&] {
        std::vector<HWND> buttons = Scenario::children(Scenario::mainWindow());
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(Scenario::text(buttons[1]), c.text);
        EXPECT_EQ(accessibility::nameOf({accessibility::Node::Window, buttons[1]}), "Tom & Jerry");
        if (c.key == VK_DOWN) s.key(VK_DOWN);
        s.key(c.key == VK_DOWN ? VK_RETURN : c.key);
    });
    EXPECT_EQ(s.run("/home/me/LETTER.DOC"), 0);
    EXPECT_EQ(s.started("notepad"), (std::vector<std::string>{"/home/me/LETTER.DOC"}));
}

INSTANTIATE_TEST_SUITE_P(ButtonMenu, AmpersandInAName,
                         ::testing::Values(AmpersandCase{"OptionsOff", "", "&Tom && Jerry", 'T'},
                                           AmpersandCase{"PathShown", "DisplayPath=yes\n", "Tom && Jerry", VK_DOWN}),
                         [](const ::testing::TestParamInfo<AmpersandCase> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
