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
    std::string output;
    std::string errors;
};

std::string contents(const std::string &file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

class WinopenTest : public testing::Test {
protected:
    void SetUp() override {
        const char *build = getenv("FORKOPEN_BUILD");
        if (!build) GTEST_SKIP() << "FORKOPEN_BUILD is not set";
        binary = std::string(build) + "/winopen";
        ASSERT_TRUE(std::filesystem::exists(binary)) << binary;
        unsetenv("DISPLAY");
        // No desktop of the tester's: a type's previous default is never found.
        for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"})
            setenv(variable, (dir.path() + "/desktop").c_str(), 1);
        dir.addRecorder("forkopen");
        dir.addRecorder("notepad");
        home = dir.path() + "/home";
        writeIni("[Extensions]\n"
                 "doc=forkopen.exe ^.DOC\n"
                 "TXT=NOTEPAD.EXE ^.TXT\n"
                 "pcx=notepad\n"
                 "wri=notepad ^.txt\n"
                 "cfg=notepad --config=^.CFG --verbose\n"
                 "ttl=notepad --new-window \"--title=My notes\" ^.TTL\n"
                 "tbl=notepad  ^.TBL\n"
                 "one=notepad \n"
                 "xyz=\n"
                 "bad=NOSUCHPROGRAM.EXE ^.BAD\n"
                 "qqq=notepad \"--title=My notes ^.QQQ\n");
    }

    void writeIni(const std::string &text) {
        std::string ini = dir.path() + "/win.ini";
        std::ofstream(ini) << text;
        setenv("WININI", ini.c_str(), 1);
    }

    // Makes a file under home and returns its whole name.
    std::string file(const std::string &name) {
        std::string path = home + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "";
        return path;
    }

    // Runs winopen with the arguments in the given directory.
    Outcome run(std::vector<std::string> args, const std::string &where = "/") {
        std::string outputFile = dir.path() + "/stdout", errorsFile = dir.path() + "/stderr";
        pid_t pid = fork();
        if (pid == 0) {
            int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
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
        outcome.output = contents(outputFile);
        outcome.errors = contents(errorsFile);
        return outcome;
    }

    // Opens the file and returns the one program run it caused.
    recorder::Record openFile(const std::string &name, const std::string &where = "/") {
        Outcome outcome = run({name}, where);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        std::vector<recorder::Record> runs = dir.waitFor(1);
        return runs.empty() ? recorder::Record{} : runs[0];
    }

    // Checks that a failed open started nothing: a good open afterwards
    // must be the only program that ever records a run.
    void expectNothingStarted() {
        std::string control = file("control.doc");
        EXPECT_EQ(openFile(control).args, std::vector<std::string>{control});
    }

    std::string binary, home;
    recorder::Directory dir;
};

struct OpenCase {
    std::string file;
    const char *program;
    std::vector<std::string> args;
};

TEST_F(WinopenTest, TheCommandsWordsWithTheFileName) {
    std::string letter = home + "/LETTER.doc", old = home + "/old.wri";
    std::string odd = home + "/my letter; $(id) `id` 'q\" -x*.doc";
    const OpenCase cases[] = {
        // The suffix after the caret in another case: the file's own spelling.
        {letter, "forkopen", {letter}},
        {home + "/Notes.Txt", "notepad", {home + "/Notes.Txt"}},
        // No caret: the file's name follows the command.
        {home + "/pic.pcx", "notepad", {home + "/pic.pcx"}},
        {home + "/one.one", "notepad", {home + "/one.one"}},
        // Another suffix after the caret: the name without its own suffix.
        {old, "notepad", {home + "/old.txt"}},
        // Options and quotes: each word an argument, the quotes removed.
        {home + "/app.cfg", "notepad", {"--config=" + home + "/app.cfg", "--verbose"}},
        {home + "/a.ttl", "notepad", {"--new-window", "--title=My notes", home + "/a.ttl"}},
        {home + "/a.tbl", "notepad", {home + "/a.tbl"}},
        // Only the last dot of the base name starts the suffix.
        {home + "/v1.2/read.me.doc", "forkopen", {home + "/v1.2/read.me.doc"}},
        // Blanks and shell characters reach the program untouched.
        {odd, "forkopen", {odd}},
        {home + "/-rf.doc", "forkopen", {home + "/-rf.doc"}},
    };
    for (const OpenCase &c : cases) {
        file(c.file.substr(home.size() + 1));
        recorder::Directory fresh;  // its own record place; the same recorders
        fresh.addRecorder("forkopen");
        fresh.addRecorder("notepad");
        Outcome outcome = run({c.file});
        EXPECT_EQ(outcome.exitCode, 0) << c.file << ": " << outcome.errors;
        std::vector<recorder::Record> runs = fresh.waitFor(1);
        ASSERT_EQ(runs.size(), 1u) << c.file;
        EXPECT_EQ(runs[0].program, c.program) << c.file;
        EXPECT_EQ(runs[0].args, c.args) << c.file;
    }
}

// A command of any length is read whole: one cut at 1,023 bytes lost the
// caret, and the program was started without the file.
TEST_F(WinopenTest, ALongCommandIsWhole) {
    std::string option = "--" + std::string(10000, 'o');
    writeIni("[Extensions]\nlng=notepad " + option + " ^.LNG\n");
    std::string name = file("a.lng");
    EXPECT_EQ(openFile(name).args, (std::vector<std::string>{option, name}));
}

TEST_F(WinopenTest, RelativeNameBecomesAbsolute) {
    file("docs/LETTER.doc");
    file("docs/--help.doc");
    EXPECT_EQ(openFile("docs/LETTER.doc", home).args, std::vector<std::string>{home + "/docs/LETTER.doc"});
    recorder::Directory fresh;
    fresh.addRecorder("forkopen");
    // After "--", a name that looks like an option is a file.
    Outcome outcome = run({"--", "--help.doc"}, home + "/docs");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    std::vector<recorder::Record> runs = fresh.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, std::vector<std::string>{home + "/docs/--help.doc"});
}

// The Associate dialog writes a suffix's one program as its command: an
// installed application's ID is started as its entry says, in its folder.
TEST_F(WinopenTest, AnApplicationsIdStartsItsEntry) {
    std::string apps = dir.path() + "/desktop/applications";
    std::filesystem::create_directories(apps);
    std::ofstream(apps + "/editor.desktop")
        << "[Desktop Entry]\nType=Application\nName=Editor\nExec=notepad --new-window %f\nPath=" << home << "\n";
    writeIni("[Extensions]\nENT=editor.desktop ^.ENT\n");
    std::string name = file("notes.ent");
    recorder::Record run = openFile(name);
    EXPECT_EQ(run.args, (std::vector<std::string>{"--new-window", name}));
    EXPECT_EQ(run.info["cwd"], home);
}

TEST_F(WinopenTest, NoAssociationStartsNothing) {
    struct {
        std::string file;
        const char *message;
    } cases[] = {
        {"data.abc", "No association for \".abc\" files in WIN.INI [Extensions]."},
        {"data.xyz", "No association for \".xyz\" files in WIN.INI [Extensions]."},
        {"v1.doc/README", "No association for files without a suffix in WIN.INI [Extensions]."},
        {"trailing.", "No association for files without a suffix in WIN.INI [Extensions]."},
    };
    for (const auto &c : cases) {
        Outcome outcome = run({file(c.file)});
        EXPECT_EQ(outcome.exitCode, 1) << c.file;
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
    }
    expectNothingStarted();
}

TEST_F(WinopenTest, RefusalsStartNothing) {
    struct {
        std::string file;
        int exitCode;
        std::string message;
    } cases[] = {
        {file("x.bad"), 1, "Exec of \"NOSUCHPROGRAM.EXE\" failed. Check program name and PATH of \"NOSUCHPROGRAM.EXE\"."},
        {file("x.qqq"), 1, "The command for \".qqq\" files in WIN.INI [Extensions] has a quote that is not closed: "
                          "notepad \"--title=My notes ^.QQQ"},
        // Like xdg-open: a file that is not there is a wrong call.
        {home + "/missing.doc", 2, "The file \"" + home + "/missing.doc\" does not exist."},
    };
    for (const auto &c : cases) {
        Outcome outcome = run({c.file});
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.file;
        EXPECT_EQ(outcome.errors, "winopen: " + c.message + "\n");
    }
    expectNothingStarted();
}

TEST_F(WinopenTest, OptionsAndWrongCalls) {
    Outcome help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("usage: winopen [--] FILE\n", 0), 0u) << help.output;
    EXPECT_EQ(help.errors, "");
    Outcome version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "winopen " FORKOPEN_VERSION "\n");
    std::string name = file("a.doc");
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {}, {""}, {name, name}, {"-x", name}, {"--helpme"}, {"--"}}) {
        Outcome outcome = run(args);
        EXPECT_EQ(outcome.exitCode, 2) << testing::PrintToString(args);
        EXPECT_NE(outcome.errors.find("usage: winopen [--] FILE\n"), std::string::npos) << outcome.errors;
        EXPECT_EQ(outcome.output, "");
    }
    expectNothingStarted();
}

// The desktop entries must be accepted by the desktop's own checker.
TEST(DesktopEntries, PassValidation) {
    if (system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    std::filesystem::path programs =
        std::filesystem::path(__FILE__).parent_path() / "../../programs";
    for (const char *entry : {"forkopen.desktop", "winopen.desktop"}) {
        std::string file = (programs / entry).string();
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
