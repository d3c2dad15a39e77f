// WinExec with real programs: recorder scripts on PATH tell what arguments
// arrived and in what conditions the started program runs.

#include <windows.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kernel/exec.h"
#include "recorder.h"

namespace {

class WinExecTest : public testing::Test {
protected:
    void SetUp() override { dir.addRecorder("notepad"); }

    recorder::Record startOne(const std::string &command) {
        EXPECT_EQ(WinExec(command.c_str(), SW_SHOWNORMAL), 33) << command;
        std::vector<recorder::Record> runs = dir.waitFor(1);
        return runs.empty() ? recorder::Record{} : runs[0];
    }

    recorder::Directory dir;
};

std::string here() {
    char *cwd = getcwd(nullptr, 0);
    std::string path = cwd;
    free(cwd);
    return path;
}

struct WordsCase {
    std::string command;
    std::vector<std::string> words;
};

TEST(CommandWords, TheProgramAndTheWholeNameAfterItsBlanks) {
    std::string longName = "/home/me/" + std::string(10000, 'n') + ".doc";
    const WordsCase cases[] = {
        {"notepad /home/me/LETTER.DOC", {"notepad", "/home/me/LETTER.DOC"}},
        {"notepad /home/me/my letter.doc", {"notepad", "/home/me/my letter.doc"}},
        {"notepad it's \"quoted\"; echo $HOME `id` * | > &", {"notepad", "it's \"quoted\"; echo $HOME `id` * | > &"}},
        {"notepad D:\\DOCS\\LETTER.DOC", {"notepad", "D:\\DOCS\\LETTER.DOC"}},
        {"notepad line\nbreak\ttab", {"notepad", "line\nbreak\ttab"}},
        // One blank or tab ends the program; every byte after it is the
        // name's own, blanks at either end included.
        {"crec  a.tbl", {"crec", " a.tbl"}},
        {"  crec \t  a.tbl  ", {"crec", "\t  a.tbl  "}},
        {"crec\ta.tbl", {"crec", "a.tbl"}},
        {"notepad   ", {"notepad", "  "}},
        // Nothing after the program: no argument, not an empty one.
        {"notepad", {"notepad"}},
        {"notepad ", {"notepad"}},
        {"", {}},
        {" \t ", {}},
        // A relative name that a program would read as an option.
        {"notepad -v.zzz", {"notepad", here() + "/-v.zzz"}},
        {"notepad -rf --help", {"notepad", here() + "/-rf --help"}},
        {"notepad -", {"notepad", here() + "/-"}},
        {"notepad /home/me/-v.zzz", {"notepad", "/home/me/-v.zzz"}},
        {"notepad ./-v.zzz", {"notepad", "./-v.zzz"}},
        {"notepad " + longName, {"notepad", longName}},
    };
    for (const WordsCase &c : cases) EXPECT_EQ(kernel::commandWords(c.command), c.words) << c.command;
}

TEST_F(WinExecTest, TheNameArrivesAsOneArgumentExactlyAsItStands) {
    std::string longName = "/home/me/" + std::string(10000, 'n') + ".doc";
    const WordsCase cases[] = {
        {"notepad /home/me/my letter; $(id) 'q\" *.doc", {"/home/me/my letter; $(id) 'q\" *.doc"}},
        {"notepad  lead.doc", {" lead.doc"}},
        {"notepad -v.zzz", {here() + "/-v.zzz"}},
        {"notepad  ", {" "}},
        {"notepad " + longName, {longName}},
    };
    for (const WordsCase &c : cases) {
        recorder::Directory run;  // a fresh record place each time
        run.addRecorder("notepad");
        EXPECT_EQ(WinExec(c.command.c_str(), SW_SHOWNORMAL), 33);
        std::vector<recorder::Record> runs = run.waitFor(1);
        ASSERT_EQ(runs.size(), 1u) << c.command.substr(0, 80);
        EXPECT_EQ(runs[0].args, c.words) << c.command.substr(0, 80);
    }
}

TEST(SearchPath, EmptyEntriesAreNotTheCurrentDirectory) {
    const char *saved = getenv("PATH");
    std::string keep = saved ? saved : "";
    struct {
        const char *path;
        std::vector<std::string> dirs;
    } cases[] = {
        {"/a:/b", {"/a", "/b"}},
        {":/a::/b:", {"/a", "/b"}},
        {"", {}},
        {":", {}},
        {".:/a", {".", "/a"}},
        {"bin", {"bin"}},
    };
    for (const auto &c : cases) {
        setenv("PATH", c.path, 1);
        EXPECT_EQ(kernel::searchPath(), c.dirs) << c.path;
    }
    unsetenv("PATH");
    EXPECT_EQ(kernel::searchPath(), (std::vector<std::string>{"/usr/local/bin", "/usr/bin", "/bin"}));
    setenv("PATH", keep.c_str(), 1);
}

TEST_F(WinExecTest, NoTailNoArgument) {
    EXPECT_TRUE(startOne("notepad").args.empty());
}

TEST_F(WinExecTest, DosNamesFindTheLinuxProgram) {
    const char *names[] = {"NOTEPAD.EXE", "Notepad.Exe", "NOTEPAD", "notepad.pif", "NOTEPAD.COM",
                           "C:\\WINDOWS\\NOTEPAD.EXE", "  notepad"};
    for (const char *name : names) {
        recorder::Directory run;
        run.addRecorder("notepad");
        EXPECT_EQ(WinExec((std::string(name) + " x.txt").c_str(), SW_SHOWNORMAL), 33) << name;
        std::vector<recorder::Record> runs = run.waitFor(1);
        ASSERT_EQ(runs.size(), 1u) << name;
        EXPECT_EQ(runs[0].program, "notepad");
        EXPECT_EQ(runs[0].args, std::vector<std::string>{"x.txt"});
    }
}

TEST_F(WinExecTest, PathsAreTakenAsPathsWithTheSameSpellingRules) {
    dir.addRecorder("bin/wp");
    EXPECT_EQ(WinExec((dir.path() + "/bin/WP.EXE a").c_str(), SW_SHOWNORMAL), 33);
    std::vector<recorder::Record> runs = dir.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].program, "wp");
    // Directories are never re-spelled, and a path is not searched on PATH.
    std::string upperDir = dir.path() + "/BIN/wp a";
    EXPECT_EQ(WinExec(upperDir.c_str(), SW_SHOWNORMAL), 2);
    EXPECT_EQ(WinExec("./notepad a", SW_SHOWNORMAL), 2);
}

TEST_F(WinExecTest, FailuresGiveTheirCodes) {
    dir.addFile("locked", "#!/bin/sh\n", 0644);               // no x bit: even root may not run it
    dir.addFile("garbage", "\x01\x02 not a program\n", 0755);  // runnable bits, no format
    dir.addFile("folder/x", "", 0644);
    EXPECT_EQ(WinExec("NOSUCHPROGRAM.EXE x", SW_SHOWNORMAL), 2);
    EXPECT_EQ(WinExec("", SW_SHOWNORMAL), 2);
    EXPECT_EQ(WinExec("   ", SW_SHOWNORMAL), 2);
    EXPECT_EQ(WinExec(nullptr, SW_SHOWNORMAL), 2);
    EXPECT_EQ(WinExec("LOCKED.EXE x", SW_SHOWNORMAL), 5);
    EXPECT_EQ(WinExec("garbage x", SW_SHOWNORMAL), 11);
    EXPECT_EQ(WinExec((dir.path() + "/folder").c_str(), SW_SHOWNORMAL), 11);
    EXPECT_TRUE(dir.records().empty());
}

TEST_F(WinExecTest, AFileThatMayNotRunIsPassedOverOnPath) {
    recorder::Directory later;
    later.addRecorder("tool");
    dir.addFile("tool", "#!/bin/sh\n", 0644);
    // dir comes first on PATH; its tool may not run, the later one may.
    setenv("PATH", (dir.path() + ":" + later.path() + ":/usr/bin:/bin").c_str(), 1);
    EXPECT_EQ(WinExec("TOOL.EXE y", SW_SHOWNORMAL), 33);
    EXPECT_EQ(later.waitFor(1).size(), 1u);
}

TEST_F(WinExecTest, TheCurrentDirectoryIsSearchedOnlyWhereWritten) {
    // "intruder" lies only in the current directory; dir's own recorder
    // shows whether it ran.
    dir.addRecorder("here/intruder");
    std::string saved = here();
    ASSERT_EQ(chdir((dir.path() + "/here").c_str()), 0);
    for (const char *path : {":/usr/bin:/bin", "/usr/bin::/bin", "/usr/bin:/bin:", ""}) {
        setenv("PATH", path, 1);
        EXPECT_EQ(WinExec("intruder x", SW_SHOWNORMAL), 2) << "PATH=" << path;
    }
    setenv("PATH", ".:/usr/bin:/bin", 1);
    EXPECT_EQ(WinExec("INTRUDER.EXE x", SW_SHOWNORMAL), 33);
    ASSERT_EQ(chdir(saved.c_str()), 0);
    std::vector<recorder::Record> runs = dir.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].program, "intruder");
}

TEST_F(WinExecTest, ProgramRunsOnItsOwn) {
    // Things of ours that must not reach the program: our standard input
    // (a pipe here, whatever the test runner gave us), a descriptor without
    // close-on-exec, an ignored signal, and the activation token and
    // startup ID that started us.
    setenv("XDG_ACTIVATION_TOKEN", "the-launchers-token", 1);
    setenv("DESKTOP_STARTUP_ID", "the-launchers-id_TIME1", 1);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    int savedInput = dup(STDIN_FILENO);
    dup2(ends[0], STDIN_FILENO);
    auto oldHandler = signal(SIGUSR1, SIG_IGN);

    recorder::Record run = startOne("notepad x");
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    close(ends[0]);
    close(ends[1]);
    signal(SIGUSR1, oldHandler);
    unsetenv("XDG_ACTIVATION_TOKEN");
    unsetenv("DESKTOP_STARTUP_ID");

    EXPECT_EQ(run.info["sid"], run.info["pid"]) << "leads a session of its own";
    EXPECT_NE(run.info["sid"], std::to_string(getsid(0)));
    EXPECT_EQ(run.info["stdin"], "/dev/null");
    EXPECT_EQ(run.info["fds"], "0 1 2 3 ");
    unsigned long ignored = std::stoul(run.info["sigign"], nullptr, 16);
    EXPECT_EQ(ignored & (1ul << (SIGUSR1 - 1)), 0ul);
    // Neither is handed on; the rest of the environment is (the recorder
    // wrote where RECORD_DIR says).
    EXPECT_EQ(run.info["handoff"], "none none");
    // Nothing is left for us to reap: the program is not our child.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// The desktop sync's helpers: the X connection has us ignore SIGPIPE, and
// a tool that inherited that would go on writing into a pipe nobody reads.
TEST(RunAndWait, TheToolGetsSigpipeAsToolsExpect) {
    auto oldHandler = signal(SIGPIPE, SIG_IGN);
    std::string why;
    // The exit status is the SIGPIPE bit of the shell's ignored signals.
    int status = kernel::runAndWait(
        {"sh", "-c", "exit $(( (0x$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status) >> 12) & 1 ))"}, why);
    signal(SIGPIPE, oldHandler);
    EXPECT_EQ(status, 0) << why;
}

}  // namespace
