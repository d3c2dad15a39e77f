// The opener's whole main(), from its arguments to the spawn, with any
// [Extensions] command, any file name and any shape of call, the spawn
// replaced at its one seam.  --help and --version start nothing and exit
// 0, a wrong call or a missing file exits 2 and starts nothing, a blank
// or unsplittable command exits 1; otherwise the program is started with
// the command's words, each caret made the file's absolute name, or the
// name last, and the exit code is 0 exactly when the spawn succeeded.
#include <fuzzer/FuzzedDataProvider.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kernel/exec.h"
#include "kernel/profile.h"
#include "shell/caret.h"
#include "shell/options.h"
#include "spawn_seam.h"

#define main winopenMain
#include "winopen.cpp"
#undef main

namespace {

// The fixture: bin/ on PATH holds notepad and forkopen; the files to open
// are made in files/, the current directory, and removed after each run;
// the desktop's data and settings are an empty folder.
struct Fixture {
    std::string files;
    Fixture() {
        std::string root = fuzz::scratchDir(), bin = root + "/bin";
        files = root + "/files";
        mkdir(bin.c_str(), 0755);
        mkdir(files.c_str(), 0755);
        for (const char *program : {"/notepad", "/forkopen"}) {
            std::string file = bin + program;
            std::ofstream(file) << "#!/bin/sh\n";
            chmod(file.c_str(), 0755);
        }
        setenv("PATH", bin.c_str(), 1);
        unsetenv("DISPLAY");
        // The desktop's files of our own, empty: the opener's fallback to a
        // type's previous default must find none of the tester's.
        for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"})
            setenv(variable, (root + "/desktop").c_str(), 1);
        if (chdir(files.c_str()) != 0) std::abort();
    }
};

std::string withoutLineBreaks(std::string text) {
    for (char &c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// winopen's output goes nowhere while it runs: thousands of runs a second
// would fill the fuzzer's log.
int quietly(std::vector<std::string> &args) {
    static FILE *nowhere = std::fopen("/dev/null", "w");
    std::vector<char *> argv{const_cast<char *>("winopen")};
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    FILE *out = stdout, *err = stderr;
    stdout = nowhere;
    stderr = nowhere;
    int rc = winopenMain(int(argv.size() - 1), argv.data());
    stdout = out;
    stderr = err;
    return rc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Fixture fixture;
    FuzzedDataProvider in(data, size);
    fuzz::Spawn &spawn = fuzz::spawn;
    spawn = fuzz::Spawn{};
    kernel::forgetStartedPrograms();
    const int results[] = {0, 0, 0, ENOEXEC, EACCES, E2BIG};
    spawn.result = in.PickValueInArray(results);

    const char *keys[] = {"xyz", "XYZ", "doc"};
    std::string command = withoutLineBreaks(fuzz::asCString(in.ConsumeRandomLengthString(300)));
    fuzz::useProfile("[Extensions]\n" + std::string(in.PickValueInArray(keys)) + "=" + command + "\n");

    enum Shape { kFile, kAfterDashes, kHelp, kVersion, kTwo, kNone, kUnknown };
    Shape shape = in.PickValueInArray({kFile, kFile, kFile, kAfterDashes, kHelp, kVersion, kTwo, kNone, kUnknown});
    const char *suffixes[] = {".xyz", ".XYZ", ".doc", "", ".abc"};
    std::string name = fuzz::asCString(in.ConsumeRandomLengthString(100));
    for (char &c : name)
        if (c == '/') c = '_';
    name += in.PickValueInArray(suffixes);
    // A name that reads as an option is a file only after "--".
    if (name.empty() || (name[0] == '-' && shape != kAfterDashes)) name = "f" + name;
    std::string file = fixture.files + "/" + name, given = in.ConsumeBool() ? file : name;
    struct stat info;
    bool made = false;
    if (in.ConsumeBool() && stat(file.c_str(), &info) != 0) {
        std::ofstream(file) << "";
        made = stat(file.c_str(), &info) == 0;
    }
    bool exists = stat(file.c_str(), &info) == 0;

    std::vector<std::vector<std::string>> shapes = {
        {given}, {"--", given}, {"--help", given}, {"--version"}, {given, given}, {}, {"-x", given}};
    std::vector<std::string> args = shapes[shape];
    int rc = quietly(args);
    if (made) unlink(file.c_str());

    FUZZ_CHECK(rc == 0 || rc == 1 || rc == 2, "exit code %d", rc);
    FUZZ_CHECK(!spawn.called || rc == (spawn.result == 0 ? 0 : 1), "the exit code tells how the spawn went");
    if (shape != kFile && shape != kAfterDashes) {
        int expected = shape == kHelp || shape == kVersion ? 0 : 2;
        FUZZ_CHECK(rc == expected && !spawn.called, "options and wrong calls start nothing and exit %d: %d",
                   expected, rc);
        return 0;
    }
    if (!exists) {
        FUZZ_CHECK(rc == 2 && !spawn.called, "a missing file exits 2 and starts nothing: %d", rc);
        return 0;
    }
    std::string suffix = shell::suffixOf(file);
    std::string stored = suffix.empty() ? "" : profile::find("Extensions", suffix).value_or("");
    std::optional<std::vector<std::string>> words = shell::openingWords(stored, file, suffix);
    if (stored.find_first_not_of(" \t") == std::string::npos || !words) {
        FUZZ_CHECK(rc == 1 && !spawn.called, "no command to run exits 1: %d", rc);
        return 0;
    }
    if (!spawn.called) {
        FUZZ_CHECK(rc == 1, "a program not found exits 1");
        return 0;
    }
    FUZZ_CHECK(spawn.argv.size() == words->size(), "the command's words and no more");
    for (size_t i = 1; i < words->size(); i++)
        FUZZ_CHECK(spawn.argv[i] == (*words)[i], "argument %zu: %s", i, spawn.argv[i].c_str());
    if (stored.find('^') == std::string::npos)
        FUZZ_CHECK(spawn.argv.back() == file, "without a caret the whole name is the last argument");
    std::string program = spawn.argv[0];
    FUZZ_CHECK(spawn.file == (program.find('/') != std::string::npos ? program : fuzz::scratchDir() + "/bin/" + program),
               "the program is found by its path or on PATH: %s", spawn.file.c_str());
    return 0;
}
