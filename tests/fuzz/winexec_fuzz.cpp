// WinExec's reading of any command, against a fixture tree of programs and
// a PATH made of its directories, missing ones and empty entries, with the
// process-making step replaced by one that records what would have been
// started.  The program is the first word, the file name the whole rest
// after the one blank or tab that ends it (a relative one beginning with
// "-" made a path); the
// DOS spellings find the fixture program that a table says they name, in
// the first PATH directory that holds it; the current directory is never
// searched; the result is 33 exactly when the spawn succeeded.
#include <fuzzer/FuzzedDataProvider.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kernel/exec.h"
#include "spawn_seam.h"

namespace {

// The fixture: one/ holds notepad, Tool, locked (not executable) and
// dirprog (a directory); two/ holds notepad and wp; here/, the current
// directory, holds intruder.
struct Fixture {
    std::string one, two, here;
    Fixture() {
        std::string root = fuzz::scratchDir();
        one = root + "/one";
        two = root + "/two";
        here = root + "/here";
        for (const std::string &dir : {one, two, here, one + "/dirprog"}) mkdir(dir.c_str(), 0755);
        make(one + "/notepad", 0755);
        make(one + "/Tool", 0755);
        make(one + "/locked", 0644);
        make(two + "/notepad", 0755);
        make(two + "/wp", 0755);
        make(here + "/intruder", 0755);
        if (chdir(here.c_str()) != 0) std::abort();
    }
    static void make(const std::string &file, mode_t mode) {
        std::ofstream(file) << "#!/bin/sh\n";
        chmod(file.c_str(), mode);
    }
};

// A name and what it finds: the fixture program's base name and the
// directories that hold it (1 one, 2 two, 3 both), or a path found
// wherever PATH points (0), or nothing ever (-1).  A found file that may
// not run gives its own code instead.
struct Named {
    const char *name;
    const char *base;
    int where;
    WORD refused;  // the result when it is found but cannot run; 0 when it can
};
const Named kNames[] = {
    {"notepad", "notepad", 3, 0},          {"NOTEPAD.EXE", "notepad", 3, 0},
    {"Notepad.Pif", "notepad", 3, 0},      {"C:\\WINDOWS\\NOTEPAD.EXE", "notepad", 3, 0},
    {"c:notepad.com", "notepad", 3, 0},    {"Tool", "Tool", 1, 0},
    {"TOOL.EXE", "", -1, 0},               {"WP.COM", "wp", 2, 0},
    {"D:\\WP\\WP.EXE", "wp", 2, 0},        {"locked", "locked", 1, 5},
    {"LOCKED.BAT", "locked", 1, 5},        {"dirprog", "dirprog", 1, 11},
    {"intruder", "", -1, 0},               {"INTRUDER.EXE", "", -1, 0},
    {"./intruder", "intruder", 0, 0},      {"", "", -1, 0},
};

std::vector<std::string> pathOf(FuzzedDataProvider &in, const Fixture &fixture, std::string &path) {
    const std::string choices[] = {"", fixture.one, fixture.two, "/nonexistent", fixture.one + "/"};
    std::vector<std::string> entries;
    size_t count = in.ConsumeIntegralInRange<size_t>(0, 5);
    for (size_t i = 0; i < count; i++) {
        entries.push_back(in.PickValueInArray(choices));
        path += (i ? ":" : "") + entries.back();
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Fixture fixture;
    FuzzedDataProvider in(data, size);
    std::string path;
    std::vector<std::string> entries = pathOf(in, fixture, path);
    setenv("PATH", path.c_str(), 1);
    const int results[] = {0, 0, 0, ENOEXEC, EACCES, E2BIG, ENOMEM, EIO};
    fuzz::Spawn &spawn = fuzz::spawn;
    spawn = fuzz::Spawn{};
    kernel::forgetStartedPrograms();
    spawn.result = in.PickValueInArray(results);

    const Named *named = nullptr;
    std::string command;
    if (in.ConsumeBool()) {
        named = &kNames[in.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)];
        command = std::string(in.ConsumeIntegralInRange<size_t>(0, 2), ' ') + named->name;
        if (in.ConsumeBool()) command += std::string(in.ConsumeIntegralInRange<size_t>(1, 3), in.ConsumeBool() ? ' ' : '\t');
    }
    command += fuzz::asCString(in.ConsumeRemainingBytesAsString());

    WORD result = WinExec(command.c_str(), SW_SHOWNORMAL);

    FUZZ_CHECK((result == 33) == (spawn.called && spawn.result == 0), "33 exactly when started: %u", result);
    FUZZ_CHECK(result <= 33, "a result is 33 or an error code: %u", result);
    size_t start = command.find_first_not_of(" \t");
    size_t end = start == std::string::npos ? start : command.find_first_of(" \t", start);
    std::string program = start == std::string::npos ? "" : command.substr(start, end == std::string::npos ? end : end - start);
    std::string rest = end == std::string::npos ? "" : command.substr(end + 1);

    if (spawn.called) {
        FUZZ_CHECK(!spawn.argv.empty() && spawn.argv.size() <= 2, "the program and at most one argument");
        FUZZ_CHECK(spawn.argv.size() == (rest.empty() ? 1u : 2u), "an argument exactly when a name follows");
        if (!rest.empty()) {
            std::string expected = rest[0] == '-' ? fixture.here + "/" + rest : rest;
            FUZZ_CHECK(spawn.argv[1] == expected, "the whole rest is the argument: %s", spawn.argv[1].c_str());
        }
        struct stat info;
        FUZZ_CHECK(stat(spawn.file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0100),
                   "only a runnable file is started: %s", spawn.file.c_str());
        size_t slash = spawn.file.rfind('/');
        std::string dir = spawn.file.substr(0, slash);
        bool onPath = false;
        for (const std::string &entry : entries) onPath = onPath || entry == dir || entry == dir + "/";
        FUZZ_CHECK(onPath || program.find('/') != std::string::npos,
                   "a name without a slash is found on PATH only: %s", spawn.file.c_str());
        std::string found = spawn.argv[0];
        FUZZ_CHECK(found.find_first_of(" \t") == std::string::npos && !found.empty(), "the program is one word");
        FUZZ_CHECK(spawn.file.substr(slash + 1) == found.substr(found.rfind('/') + 1),
                   "the program is called by the spelling that found it");
    }

    // The table's names: the file found, or the code when none is.
    if (named && program == named->name) {
        std::string expected;
        if (named->where == 0) {
            expected = named->name;
        } else if (named->where > 0) {
            for (const std::string &entry : entries) {
                std::string dir = !entry.empty() && entry.back() == '/' ? entry.substr(0, entry.size() - 1) : entry;
                if (((named->where & 1) && dir == fixture.one) || ((named->where & 2) && dir == fixture.two)) {
                    expected = entry + "/" + named->base;
                    break;
                }
            }
        }
        if (expected.empty() || named->refused) {
            FUZZ_CHECK(!spawn.called, "nothing to start for %s", named->name);
            WORD code = expected.empty() ? 2 : named->refused;
            FUZZ_CHECK(result == code, "%s on PATH=%s gives %u, not %u", named->name, path.c_str(), result, code);
        } else {
            FUZZ_CHECK(spawn.called && spawn.file == expected, "%s on PATH=%s finds %s, not %s", named->name,
                       path.c_str(), spawn.file.c_str(), expected.c_str());
        }
    }
    return 0;
}
