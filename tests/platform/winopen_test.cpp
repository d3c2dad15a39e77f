// The opener, run as the built binary: WIN.INI [Extensions] in a temporary
// file, recorder programs on PATH, and no display, so errors go to standard
// error only.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "recorder.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string errors;
};

class WinopenTest : public testing::Test {
protected:
    void SetUp() override {
        const char *build = getenv("FORKOPEN_BUILD");
        if (!build) GTEST_SKIP() << "FORKOPEN_BUILD is not set";
        binary = std::string(build) + "/winopen";
        ASSERT_TRUE(std::filesystem::exists(binary)) << binary;
        unsetenv("DISPLAY");
        dir.addRecorder("forkopen");
        dir.addRecorder("notepad");
        writeIni("[Extensions]\n"
                 "doc=forkopen.exe ^.DOC\n"
                 "TXT=NOTEPAD.EXE ^.TXT\n"
                 "pcx=notepad\n"
                 "wri=notepad ^.txt\n"
                 "cfg=notepad --config=^.CFG --verbose\n"
                 "xyz=\n"
                 "bad=NOSUCHPROGRAM.EXE ^.BAD\n");
    }

    void writeIni(const std::string &text) {
        std::string ini = dir.path() + "/win.ini";
        std::ofstream(ini) << text;
        setenv("WININI", ini.c_str(), 1);
    }

    // Runs winopen with the arguments in the given directory.
    Outcome run(std::vector<std::string> args, const std::string &where = "/") {
        std::string errorsFile = dir.path() + "/stderr";
        pid_t pid = fork();
        if (pid == 0) {
            int fd = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 2);
            if (chdir(where.c_str()) != 0) _exit(126);
            std::vector<char *> argv{binary.data()};
            for (std::string &arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        Outcome outcome;
        int status = 0;
        waitpid(pid, &status, 0);
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::stringstream text;
        text << std::ifstream(errorsFile).rdbuf();
        outcome.errors = text.str();
        return outcome;
    }

    // Opens the file and returns the one program run it caused.
    recorder::Record openFile(const std::string &file) {
        Outcome outcome = run({file});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        std::vector<recorder::Record> runs = dir.waitFor(1);
        return runs.empty() ? recorder::Record{} : runs[0];
    }

    // Checks that a failed open started nothing: a good open afterwards
    // must be the only program that ever records a run.
    void expectNothingStarted() {
        recorder::Record control = openFile("/home/me/control.doc");
        EXPECT_EQ(control.args, std::vector<std::string>{"/home/me/control.doc"});
    }

    std::string binary;
    recorder::Directory dir;
};

struct CaretCase {
    const char *file;
    const char *program;
    const char *argument;
};

TEST_F(WinopenTest, CaretBecomesTheFileName) {
    const CaretCase cases[] = {
        // The suffix after the caret in another case: the file's own spelling.
        {"/home/me/LETTER.doc", "forkopen", "/home/me/LETTER.doc"},
        {"/home/me/notes.txt", "notepad", "/home/me/notes.txt"},
        {"/home/me/Notes.Txt", "notepad", "/home/me/Notes.Txt"},
        // No caret: the file's name follows the command.
        {"/home/me/pic.pcx", "notepad", "/home/me/pic.pcx"},
        // Another suffix after the caret: the name without its own suffix.
        {"/home/me/old.wri", "notepad", "/home/me/old.txt"},
        // The caret inside a longer tail.
        {"/home/me/app.cfg", "notepad", "--config=/home/me/app.cfg --verbose"},
        // Only the last dot of the base name starts the suffix.
        {"/home/me/v1.2/read.me.doc", "forkopen", "/home/me/v1.2/read.me.doc"},
        // Blanks and shell characters reach the program untouched.
        {"/home/me/my letter; $(id) `id` 'q\" -x*.doc", "forkopen",
         "/home/me/my letter; $(id) `id` 'q\" -x*.doc"},
        {"/home/me/-rf.doc", "forkopen", "/home/me/-rf.doc"},
    };
    for (const CaretCase &c : cases) {
        recorder::Directory fresh;  // its own record place; the same recorders
        fresh.addRecorder("forkopen");
        fresh.addRecorder("notepad");
        Outcome outcome = run({c.file});
        EXPECT_EQ(outcome.exitCode, 0) << c.file << ": " << outcome.errors;
        std::vector<recorder::Record> runs = fresh.waitFor(1);
        ASSERT_EQ(runs.size(), 1u) << c.file;
        EXPECT_EQ(runs[0].program, c.program) << c.file;
        EXPECT_EQ(runs[0].args, std::vector<std::string>{c.argument}) << c.file;
    }
}

TEST_F(WinopenTest, RelativeNameBecomesAbsolute) {
    std::filesystem::create_directories(dir.path() + "/docs");
    Outcome outcome = run({"LETTER.doc"}, dir.path() + "/docs");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    std::vector<recorder::Record> runs = dir.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, std::vector<std::string>{dir.path() + "/docs/LETTER.doc"});
}

TEST_F(WinopenTest, NoAssociationStartsNothing) {
    struct {
        const char *file;
        const char *message;
    } cases[] = {
        {"/home/me/data.abc", "No association for \".abc\" files in WIN.INI [Extensions]."},
        {"/home/me/data.xyz", "No association for \".xyz\" files in WIN.INI [Extensions]."},
        {"/home/me/v1.doc/README", "No association for files without a suffix in WIN.INI [Extensions]."},
        {"/home/me/trailing.", "No association for files without a suffix in WIN.INI [Extensions]."},
    };
    for (const auto &c : cases) {
        Outcome outcome = run({c.file});
        EXPECT_EQ(outcome.exitCode, 1) << c.file;
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
    }
    expectNothingStarted();
}

TEST_F(WinopenTest, FailedStartIsReported) {
    Outcome outcome = run({"/home/me/x.bad"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.errors.find("Exec of \"NOSUCHPROGRAM.EXE\" failed."), std::string::npos)
        << outcome.errors;
}

TEST_F(WinopenTest, WrongCallIsAUsageError) {
    EXPECT_EQ(run({}).exitCode, 2);
    EXPECT_EQ(run({"a.doc", "b.doc"}).exitCode, 2);
    expectNothingStarted();
}

// The desktop entries must be accepted by the desktop's own checker.
TEST(DesktopEntries, PassValidation) {
    if (system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    std::filesystem::path shell =
        std::filesystem::path(__FILE__).parent_path() / "../../platform/shell";
    for (const char *entry : {"forkopen.desktop", "winopen.desktop"}) {
        std::string file = (shell / entry).string();
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        std::string command = "desktop-file-validate '" + file + "' 2>&1";
        FILE *pipe = popen(command.c_str(), "r");
        std::string output;
        char chunk[256];
        while (fgets(chunk, sizeof chunk, pipe)) output += chunk;
        EXPECT_EQ(pclose(pipe), 0) << output;
        EXPECT_EQ(output, "") << "warnings or hints for " << entry;
    }
}

}  // namespace
