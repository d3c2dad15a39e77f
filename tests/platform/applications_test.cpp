// Installed applications as programs: WinExec with a desktop-file ID on a
// tree of desktop entries of the test's own, recorders on PATH for the
// applications' programs and for the terminal, and the names the buttons
// show in the user's language.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/exec.h"
#include "recorder.h"
#include "shell/desktop/applications.h"
#include "support/files.h"

namespace {

class Applications : public testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", (root + "/home").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root + "/sys").c_str(), 1);
        for (const char *v : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(v);
        std::filesystem::create_directories(root + "/work folder");
        for (const char *p : {"notepad", "vim", "flatpak"}) dir.addRecorder(p);
        entry("sys", "editor.desktop",
              "Name=Editor\nName[de]=Bearbeiter\nExec=notepad --new-window %F\nPath=" + root + "/work folder\n");
        entry("sys", "vim.desktop", "Name=Vim\nExec=vim %F\nTerminal=true\n");
        entry("sys", "org.example.Viewer.desktop",
              "Name=Viewer\nExec=flatpak run --branch=stable --command=view org.example.Viewer @@u %U @@\n");
        entry("sys", "quiet.desktop", "Name=Quiet\nNoDisplay=true\nExec=\"notepad\" \"a b\" 100%% --name=%c %k\n");
        entry("sys", "vendor/tool.desktop", "Name=Tool\nExec=notepad %f\n");
        entry("sys", "untried.desktop", "Name=Untried\nTryExec=no-such-program\nExec=notepad %f\n");
        entry("sys", "gone.desktop", "Name=Gone\nExec=notepad %f\n");
        entry("home", "gone.desktop", "Name=Gone\nHidden=true\nExec=notepad %f\n");
        entry("sys", "link.desktop", "Name=Link\nExec=notepad %f\n", "Link");
        entry("sys", "lost.desktop", "Name=Lost\nExec=no-such-program %f\n");
        shell::installApplications();
    }
    void TearDown() override { kernel::installApplications(nullptr); }

    void entry(const std::string &where, const std::string &name, const std::string &body,
               const std::string &type = "Application") {
        putDesktopEntry(root + "/" + where + "/applications", name, body, type);
    }

    recorder::Directory dir;
    TempDir temp{"applications"};
    std::string root = temp.path;
};

struct StartCase {
    std::string program;           // what the WIN.INI list holds
    std::string recorded;          // the program that ran
    std::vector<std::string> args;
    std::string cwd;               // empty: ours
};

TEST_F(Applications, AnEntryStartsWithItsExecLineInItsFolder) {
    dir.addRecorder("x-terminal-emulator");
    std::string file = root + "/my letter.doc";
    std::string url = "file://" + root + "/my%20letter.doc";
    const StartCase cases[] = {
        {"editor.desktop", "notepad", {"--new-window", file}, root + "/work folder"},
        // Terminal=true runs the Exec line in the terminal, each word one
        // argument after -e.
        {"vim.desktop", "x-terminal-emulator", {"-e", "vim", file}, ""},
        {"org.example.Viewer.desktop", "flatpak",
         {"run", "--branch=stable", "--command=view", "org.example.Viewer", "@@u", url, "@@"}, ""},
        // NoDisplay keeps it out of menus, not from starting; %% is a
        // percent, %c the name and %k the entry; no file code, so the file
        // comes last.
        {"quiet.desktop", "notepad",
         {"a b", "100%", "--name=Quiet", root + "/sys/applications/quiet.desktop", file}, ""},
        // vendor-tool.desktop is vendor/tool.desktop.
        {"vendor-tool.desktop", "notepad", {file}, ""},
        // A plain program whose own entry asks for a terminal gets one.
        {"vim", "x-terminal-emulator", {"-e", "vim", file}, ""},
        {"notepad", "notepad", {file}, ""},
    };
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.program);
        std::vector<std::filesystem::path> records;
        for (const auto &e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("record.", 0) == 0) records.push_back(e.path());
        for (const auto &r : records) std::filesystem::remove(r);
        ASSERT_EQ(WinExec((c.program + " " + file).c_str(), SW_SHOWNORMAL), 33);
        std::vector<recorder::Record> runs = dir.waitFor(1);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].program, c.recorded);
        EXPECT_EQ(runs[0].args, c.args);
        EXPECT_EQ(runs[0].info["cwd"], c.cwd.empty() ? std::filesystem::current_path().string() : c.cwd);
    }
}

// The application runs in its own folder: a file named relative to ours
// reaches it as the path that names it from there.
TEST_F(Applications, ARelativeFileReachesAnApplicationInAFolderOfItsOwn) {
    ASSERT_EQ(WinExec("editor.desktop letter.doc", SW_SHOWNORMAL), 33);
    std::vector<recorder::Record> runs = dir.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"--new-window", std::filesystem::current_path().string() + "/letter.doc"}));
}

TEST_F(Applications, TheDesktopsOwnTerminalComesFirst) {
    dir.addRecorder("x-terminal-emulator");
    dir.addRecorder("xdg-terminal-exec");
    ASSERT_EQ(WinExec("vim.desktop /tmp/a.txt", SW_SHOWNORMAL), 33);
    std::vector<recorder::Record> runs = dir.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].program, "xdg-terminal-exec");
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"vim", "/tmp/a.txt"}));
}

// What cannot be started fails as a missing program does, at the moment of
// the start, and nothing at all is started.
TEST_F(Applications, WhatCannotBeStartedIsReportedAndNothingRuns) {
    dir.addRecorder("x-terminal-emulator");
    for (const char *program : {"untried.desktop", "gone.desktop", "link.desktop", "lost.desktop",
                                "nothing.desktop", ".desktop"}) {
        SCOPED_TRACE(program);
        size_t before = kernel::startedPrograms().size();
        EXPECT_LE(WinExec((std::string(program) + " /tmp/a.txt").c_str(), SW_SHOWNORMAL), 32);
        EXPECT_EQ(kernel::startedPrograms().size(), before);
    }
    // The same failure proves the check looks: an installed one starts.
    EXPECT_EQ(WinExec("editor.desktop /tmp/a.txt", SW_SHOWNORMAL), 33);
    dir.waitFor(1);
}

TEST_F(Applications, NoTerminalIsAFailedStart) {
    // Only the recorders' folder: neither terminal is on PATH.
    setenv("PATH", dir.path().c_str(), 1);
    size_t before = kernel::startedPrograms().size();
    testing::internal::CaptureStderr();
    EXPECT_LE(WinExec("vim.desktop /tmp/a.txt", SW_SHOWNORMAL), 32);
    EXPECT_LE(WinExec("vim /tmp/a.txt", SW_SHOWNORMAL), 32);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kernel::startedPrograms().size(), before);
    EXPECT_NE(said.find("vim runs in a terminal, and none was found"), std::string::npos) << said;
}

struct TitleCase {
    const char *program;
    std::vector<std::pair<const char *, const char *>> environment;
    const char *title;
};

TEST_F(Applications, TheTitleIsTheEntrysNameInTheUsersLanguage) {
    entry("sys", "serbian.desktop",
          "Name=Plain\nName[sr]=Sr\nName[sr@latin]=SrLatin\nName[sr_RS]=SrRS\nExec=notepad\n");
    const TitleCase cases[] = {
        {"editor.desktop", {}, "Editor"},
        {"editor.desktop", {{"LANG", "de_DE.UTF-8"}}, "Bearbeiter"},
        {"editor.desktop", {{"LANG", "fr_FR.UTF-8"}}, "Editor"},
        {"editor.desktop", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "C"}}, "Editor"},
        {"editor.desktop", {{"LANG", "en_GB"}, {"LC_MESSAGES", "de_AT"}}, "Bearbeiter"},
        {"editor.desktop", {{"LC_ALL", "de"}, {"LC_MESSAGES", "fr_FR"}}, "Bearbeiter"},
        // lang_COUNTRY before lang@MODIFIER, and either before lang.
        {"serbian.desktop", {{"LANG", "sr_RS.UTF-8@latin"}}, "SrRS"},
        {"serbian.desktop", {{"LANG", "sr_ME@latin"}}, "SrLatin"},
        {"serbian.desktop", {{"LANG", "sr_ME"}}, "Sr"},
        {"vendor-tool.desktop", {}, "Tool"},
        // Nothing to name: a plain program, a hidden entry, a missing one.
        {"notepad", {}, ""},
        {"gone.desktop", {}, ""},
        {"nothing.desktop", {}, ""},
    };
    for (const TitleCase &c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + (c.environment.empty() ? "" : c.environment[0].second));
        for (const char *v : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(v);
        for (const auto &[name, value] : c.environment) setenv(name, value, 1);
        char title[300];
        int length = GetProgramTitle(c.program, title, sizeof title);
        EXPECT_STREQ(title, c.title);
        EXPECT_EQ(length, int(strlen(c.title)));
    }
}

// Without the shell's applications, a name is a plain program, as it was.
TEST_F(Applications, WithoutTheDesktopANameIsAPlainProgram) {
    kernel::installApplications(nullptr);
    char title[300];
    EXPECT_EQ(GetProgramTitle("editor.desktop", title, sizeof title), 0);
    EXPECT_LE(WinExec("editor.desktop /tmp/a.txt", SW_SHOWNORMAL), 32);
}

}  // namespace
