// The one step that makes a process.  The started program is on its own:
// a session of its own (it outlives us and gets none of our signals),
// standard input from /dev/null and no descriptor of ours but standard
// output and error.  It is started from a short-lived intermediate
// process, so it is adopted by init and never lingers as our zombie, and
// the intermediate reports whether the exec itself succeeded.

#include "kernel/exec.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// glibc 2.34 can close our descriptors in the started program itself.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
#define HAVE_SPAWN_CLOSEFROM 1
#endif

namespace kernel {

namespace {

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    explicit SpawnSetup(const std::string &folder) {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // A folder that is gone fails the spawn with its errno, as a
        // program that is gone does.
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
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

// Our environment less the hand-off we were given: an activation token or
// startup ID is the launcher's own, and a program that used it would take
// the focus for a launch that is not its own, or end ours.  The program's
// own hand-off goes in its place.
std::vector<char *> handedOnEnvironment(const std::vector<std::string> &handedOn) {
    std::vector<char *> env;
    for (char **e = environ; *e; e++)
        if (std::strncmp(*e, "XDG_ACTIVATION_TOKEN=", 21) != 0 && std::strncmp(*e, "DESKTOP_STARTUP_ID=", 19) != 0)
            env.push_back(*e);
    for (const std::string &variable : handedOn) env.push_back(const_cast<char *>(variable.c_str()));
    env.push_back(nullptr);
    return env;
}

// Runs in the intermediate process, which has only these few steps to do.
[[noreturn]] void spawnAndReport(int report, const std::string &file, char *const argv[],
                                 char *const env[], SpawnSetup &setup) {
#ifndef POSIX_SPAWN_SETSID
    setsid();
#endif
#ifndef HAVE_SPAWN_CLOSEFROM
    // No closefrom action: mark every descriptor but the standard ones, in
    // this throwaway process only, so the program inherits none of them.
    for (int fd = STDERR_FILENO + 1; fd < 65536; fd++) fcntl(fd, F_SETFD, FD_CLOEXEC);
#endif
    pid_t pid;
    int error = posix_spawn(&pid, file.c_str(), &setup.actions, &setup.attributes, argv, env);
    while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    _exit(0);
}

}  // namespace

// Starts the file through the intermediate; 0 or the exec's error.
//
// The intermediate is a vfork: it borrows our memory while we wait, rather
// than copying our page tables, which took a third of a millisecond of the
// launch.  It only closes a descriptor, spawns (posix_spawn allocates
// nothing on the heap), writes four bytes and exits, and never returns
// from here.
int spawnDetached(const std::string &file, char *const argv[], const std::string &folder,
                  const std::vector<std::string> &handedOn) {
    // Made here, the environment too: the intermediate must not allocate.
    SpawnSetup setup(folder);
    std::vector<char *> env = handedOnEnvironment(handedOn);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return errno;
    pid_t intermediate = vfork();
    if (intermediate == 0) {
        close(pipeEnds[0]);
        spawnAndReport(pipeEnds[1], file, argv, env.data(), setup);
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
