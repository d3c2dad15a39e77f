// WinExec: starts "program tail" the Linux way.  The program is started
// directly, never through a shell, and the tail (everything after the first
// blank) is its one argument exactly as it stands, so a file name with
// blanks, quotes, ";", "$" or a leading "-" reaches it unchanged and nothing
// in it is ever interpreted.
//
// Program names come from WIN.INI lists written for DOS (NOTEPAD.EXE,
// D:\WP\WP.EXE), so a name that is not found as written is tried without
// its DOS suffix and then in lower case, and a name with backslashes is
// tried by its last part.
//
// The started program is on its own: a session of its own (it outlives
// Forkopen and gets none of its signals), standard input from /dev/null and
// no descriptor of ours but standard output and error.  It is started from a
// short-lived intermediate process, so it is adopted by init and never
// lingers as our zombie, and the intermediate reports whether the exec
// itself succeeded.

#include "kernel/exec.h"

#include <windows.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// glibc 2.34 can close our descriptors in the started program itself.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
#define HAVE_SPAWN_CLOSEFROM 1
#endif

namespace {

// The results below 33, chosen from the reason as the platform's codes say:
//   2  the program was not found
//   5  it was found but may not be executed
//   8  not enough memory or processes to start it
//  11  it is not an executable the system can run
//   0  any other failure of the system
constexpr WORD kStarted = 33;

WORD errorCode(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 2;
    case EACCES:
    case EPERM:
    case ETXTBSY:
        return 5;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
        return 8;
    case ENOEXEC:
    case EISDIR:
    case ELIBBAD:
        return 11;
    }
    return 0;
}

bool endsWithDosSuffix(const std::string &name) {
    static const char *const suffixes[] = {".exe", ".com", ".bat", ".pif"};
    if (name.size() <= 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char &c : tail)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char *suffix : suffixes)
        if (tail == suffix) return true;
    return false;
}

// The spellings of one name to try, in order: as written, without a DOS
// suffix, then that in lower case.  Only the last part of a path is
// changed; its directories are taken as they stand.
void addSpellings(const std::string &name, std::vector<std::string> &out) {
    out.push_back(name);
    std::string stem = endsWithDosSuffix(name) ? name.substr(0, name.size() - 4) : name;
    if (stem != name) out.push_back(stem);
    size_t base = stem.rfind('/');
    base = base == std::string::npos ? 0 : base + 1;
    std::string lower = stem;
    for (size_t i = base; i < lower.size(); i++)
        if (lower[i] >= 'A' && lower[i] <= 'Z') lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
    if (lower != stem) out.push_back(lower);
}

std::vector<std::string> spellings(const std::string &name) {
    std::vector<std::string> out;
    addSpellings(name, out);
    size_t cut = name.find_last_of("\\:");
    if (cut != std::string::npos && cut + 1 < name.size()) addSpellings(name.substr(cut + 1), out);
    return out;
}

std::vector<std::string> searchPath() {
    const char *path = getenv("PATH");
    std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::vector<std::string> dirs;
    size_t start = 0;
    for (;;) {
        size_t end = list.find(':', start);
        std::string dir = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        dirs.push_back(dir.empty() ? "." : dir);  // an empty entry means here
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return dirs;
}

// Checks one candidate file: 0 when it can be run, else why not.
int check(const std::string &file) {
    struct stat info;
    if (stat(file.c_str(), &info) != 0) return errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode) || access(file.c_str(), X_OK) != 0) return EACCES;
    return 0;
}

// Finds the file to run and the spelling that found it (the program's
// name for itself).  A file that exists but may not be run is passed over,
// as a shell does, and is the reason given when nothing else is found.
int resolve(const std::string &name, std::string &file, std::string &found) {
    int reason = ENOENT;
    auto consider = [&](const std::string &candidate) {
        int why = check(candidate);
        if (why == 0) file = candidate;
        else if (why != ENOENT && why != ENOTDIR) reason = why;
        return why == 0;
    };
    std::vector<std::string> dirs = searchPath();
    for (const std::string &spelling : spellings(name)) {
        found = spelling;
        if (spelling.find('/') != std::string::npos) {
            if (consider(spelling)) return 0;
            continue;
        }
        for (const std::string &dir : dirs)
            if (consider(dir + "/" + spelling)) return 0;
    }
    return reason;
}

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#ifdef HAVE_SPAWN_CLOSEFROM
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
        posix_spawnattr_init(&attributes);
        // Signals we ignore or block are not the program's business.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
        flags |= POSIX_SPAWN_SETSID;
#endif
        posix_spawnattr_setflags(&attributes, flags);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// Runs in the intermediate process, which has only these few steps to do.
[[noreturn]] void spawnAndReport(int report, const std::string &file, char *const argv[],
                                 SpawnSetup &setup) {
#ifndef POSIX_SPAWN_SETSID
    setsid();
#endif
#ifndef HAVE_SPAWN_CLOSEFROM
    // No closefrom action: mark every descriptor but the standard ones, in
    // this throwaway process only, so the program inherits none of them.
    for (int fd = STDERR_FILENO + 1; fd < 65536; fd++) fcntl(fd, F_SETFD, FD_CLOEXEC);
#endif
    pid_t pid;
    int error = posix_spawn(&pid, file.c_str(), &setup.actions, &setup.attributes, argv, environ);
    while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    _exit(0);
}

}  // namespace

namespace kernel {

// Starts the file through the intermediate; 0 or the exec's error.
//
// The intermediate is a vfork: it borrows our memory while we wait, rather
// than copying our page tables, which took a third of a millisecond of the
// launch.  It only closes a descriptor, spawns (posix_spawn allocates
// nothing on the heap), writes four bytes and exits, and never returns
// from here.
int spawnDetached(const std::string &file, char *const argv[]) {
    SpawnSetup setup;  // made here: the intermediate must not allocate
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return errno;
    pid_t intermediate = vfork();
    if (intermediate == 0) {
        close(pipeEnds[0]);
        spawnAndReport(pipeEnds[1], file, argv, setup);
    }
    int forkError = errno;
    close(pipeEnds[1]);
    int error = 0;
    if (intermediate < 0) {
        error = forkError;
    } else {
        ssize_t got;
        while ((got = read(pipeEnds[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        if (got != sizeof error) error = ENOMEM;  // it died before it could tell
        while (waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close(pipeEnds[0]);
    return error;
}

}  // namespace kernel

namespace {

std::vector<std::string> started;

}  // namespace

const std::vector<std::string> &kernel::startedPrograms() { return started; }

// The show command is the window system's affair on Linux: the program
// opens its windows as it sees fit.
WORD WinExec(LPCSTR command, WORD /*show*/) {
    std::string text = command ? command : "";
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return errorCode(ENOENT);
    size_t blank = text.find(' ', start);
    std::string name = text.substr(start, blank == std::string::npos ? std::string::npos : blank - start);

    std::string file, found;
    if (int reason = resolve(name, file, found)) return errorCode(reason);

    std::string tail = blank == std::string::npos ? "" : text.substr(blank + 1);
    std::vector<char *> argv{found.data()};
    if (blank != std::string::npos) argv.push_back(tail.data());
    argv.push_back(nullptr);

    int error = kernel::spawnDetached(file, argv.data());
    if (error != 0) return errorCode(error);
    started.push_back(blank == std::string::npos ? file : file + " " + tail);
    return kStarted;
}
