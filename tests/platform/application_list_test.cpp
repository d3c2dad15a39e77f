// The installed applications the desktop has for a suffix, through the
// program's one call for them: on a tree of the test's own, a small MIME
// database, desktop entries of every kind the desktop's choosers leave out
// or keep, the applications' cache and the user's added and removed
// associations.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kernel/exec.h"
#include "shell/desktop/applications.h"
#include "support/files.h"

namespace {

using Listed = std::vector<std::pair<std::string, std::string>>;  // ID, Name

BOOL collect(LPCSTR id, LPCSTR name, LPARAM lParam) {
    reinterpret_cast<Listed *>(lParam)->push_back({id, name});
    return TRUE;
}

class ApplicationList : public testing::Test {
protected:
    void SetUp() override {
        for (const char *d : {"config", "etc", "home/applications", "sys/mime", "sys/applications"})
            std::filesystem::create_directories(root + "/" + d);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root + "/etc").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/home").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root + "/sys").c_str(), 1);
        setenv("LANG", "de_DE.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        putFile(root + "/sys/mime/globs2",
                "50:text/plain:*.txt\n50:text/x-csrc:*.c\n50:application/msword:*.doc\n"
                "50:image/png:*.png\n");
        putFile(root + "/sys/mime/subclasses", "text/x-csrc text/plain\n");
        putFile(root + "/sys/mime/aliases", "application/x-msword application/msword\n");
        sys("editor.desktop", "Name=Editor\nName[de]=Bearbeiter\nExec=editor %F\nMimeType=text/plain;\n");
        sys("vim.desktop", "Name=Vim\nExec=vim %F\nTerminal=true\nMimeType=text/plain;text/x-csrc;\n");
        // The user's own copy of an entry is the one that counts.
        entry("home", "vim.desktop", "Name=Vim\nExec=vim %F\nTerminal=true\nMimeType=text/x-csrc;\n");
        sys("studio.desktop", "Name=C Studio\nExec=studio %f\nMimeType=text/x-csrc;\n");
        // The alias spelling of the type, as an entry may have it.
        sys("writer.desktop", "Name=Writer\nExec=writer %u\nMimeType=application/x-msword;\n");
        sys("vendor/tool.desktop", "Name=Tool\nExec=tool %f\nMimeType=text/plain;\n");
        sys("cached.desktop", "Name=Cached\nExec=cached %f\n");
        sys("added.desktop", "Name=Added\nExec=added %f\n");
        sys("quiet.desktop", "Name=Quiet\nNoDisplay=true\nExec=quiet %f\nMimeType=text/plain;\n");
        sys("untried.desktop", "Name=Untried\nTryExec=no-such-program\nExec=untried %f\nMimeType=text/plain;\n");
        sys("gone.desktop", "Name=Gone\nExec=gone %f\nMimeType=text/plain;\n");
        entry("home", "gone.desktop", "Name=Gone\nHidden=true\nExec=gone %f\nMimeType=text/plain;\n");
        sys("unwanted.desktop", "Name=Unwanted\nExec=unwanted %f\nMimeType=text/plain;\n");
        entry("home", "mine.desktop", "Name=Mine\nExec=mine %f\nMimeType=text/plain;\n");
        sys("link.desktop", "Name=Link\nURL=https://example.org/\nMimeType=text/plain;\n", "Link");
        sys("winopen.desktop", "Name=Opener\nExec=winopen %f\n");
        putFile(root + "/sys/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=cached.desktop;\n");
        // The opener as a sync leaves it; a removal of an application the
        // more important home folder already gave stays without effect.
        putFile(root + "/config/mimeapps.list",
                "[Added Associations]\ntext/plain=winopen.desktop;added.desktop;\n"
                "[Removed Associations]\ntext/plain=unwanted.desktop;\n");
        putFile(root + "/sys/applications/mimeapps.list", "[Removed Associations]\ntext/plain=mine.desktop;\n");
        shell::installApplications();
    }
    void TearDown() override { kernel::installApplications(nullptr); }

    void entry(const std::string &where, const std::string &name, const std::string &body,
               const std::string &type = "Application") {
        putDesktopEntry(root + "/" + where + "/applications", name, body, type);
    }
    void sys(const std::string &name, const std::string &body, const std::string &type = "Application") {
        entry("sys", name, body, type);
    }

    TempDir temp{"application-list"};
    std::string root = temp.path;
};

struct ListCase {
    const char *name;
    const char *suffix;
    const char *types;
    Listed listed;
};

TEST_F(ApplicationList, HoldsExactlyWhatTheDesktopOffersSortedByName) {
    const Listed plain = {{"added.desktop", "Added"},   {"editor.desktop", "Bearbeiter"},
                          {"cached.desktop", "Cached"}, {"mine.desktop", "Mine"},
                          {"vendor-tool.desktop", "Tool"}};
    Listed csource = plain;
    csource.insert(csource.begin() + 2, {"studio.desktop", "C Studio"});
    csource.push_back({"vim.desktop", "Vim"});
    const ListCase cases[] = {
        {"PlainText", "txt", "text/plain", plain},
        // The upper-case spelling of the dialog finds the type; its own
        // entry and those of text/plain, the type it is a kind of.
        {"ParentTypes", "C", "text/x-csrc", csource},
        {"AliasInTheEntry", "DOC", "application/msword", {{"writer.desktop", "Writer"}}},
        {"TypeWithoutApplications", "png", "image/png", {}},
        {"UnknownSuffix", "xyz", "", {}},
    };
    for (const ListCase &c : cases) {
        Listed listed;
        char types[64] = "x";
        int given = EnumApplications(c.suffix, types, sizeof types, collect, reinterpret_cast<LPARAM>(&listed));
        EXPECT_EQ(listed, c.listed) << c.name;
        EXPECT_EQ(given, (int)c.listed.size()) << c.name;
        EXPECT_STREQ(types, c.types) << c.name;
    }
}

TEST_F(ApplicationList, StopsWhenTheCallerHasEnoughAndAnswersNothingWithoutTheDesktop) {
    Listed listed;
    auto first = [](LPCSTR id, LPCSTR name, LPARAM lParam) -> BOOL { return !collect(id, name, lParam); };
    EXPECT_EQ(EnumApplications("txt", nullptr, 0, first, reinterpret_cast<LPARAM>(&listed)), 1);
    EXPECT_EQ(listed, (Listed{{"added.desktop", "Added"}}));

    kernel::installApplications(nullptr);
    char types[16] = "x";
    EXPECT_EQ(EnumApplications("txt", types, sizeof types, collect, reinterpret_cast<LPARAM>(&listed)), 0);
    EXPECT_STREQ(types, "");
}

}  // namespace
