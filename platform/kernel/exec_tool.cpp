// Programs started by argument vector: the helpers the desktop sync runs
// and waits for, and the programs the opener falls back to.
#include "kernel/exec.h"

#include <fcntl.h>
#include <spawn.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char **environ;

namespace kernel {
namespace {

// The file of argv[0], found as WinExec finds a program; empty, with why,
// when there is none.
std::string programFile(const std::vector<std::string> &argv, std::string &why) {
    std::string file, spelling;
    if (argv.empty() || findProgram(argv[0], file, spelling) != 0) {
        why = (argv.empty() ? std::string("nothing") : argv[0]) + " was not found on PATH";
        return "";
    }
    return file;
}

std::vector<char *> pointers(std::vector<std::string> &args) {
    std::vector<char *> p;
    for (std::string &a : args) p.push_back(a.data());
    p.push_back(nullptr);
    return p;
}

// Whether the child ended within the limit; it is left to be reaped.  A
// pidfd becomes readable when the process ends, so the wait is one poll.
bool waitAtMost(pid_t pid, std::chrono::milliseconds limit) {
    int fd = int(syscall(SYS_pidfd_open, pid, 0));
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (fd >= 0) {
            pollfd p{fd, POLLIN, 0};
            int n = poll(&p, 1, int(left.count()));
            if (n < 0 && errno == EINTR) continue;
            close(fd);
            return n > 0;
        }
        // No pidfd (an old kernel): look every few milliseconds.
        siginfo_t info{};
        if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) return true;
        usleep(5000);
    }
    if (fd >= 0) close(fd);
    return false;
}

}  // namespace

int runAndWait(const std::vector<std::string> &argv, std::string &why, std::chrono::milliseconds limit) {
    std::string file = programFile(argv, why);
    if (file.empty()) return -1;
    std::vector<std::string> args = argv;
    std::vector<char *> p = pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The X connection has us ignore SIGPIPE; the tool gets it as tools expect.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    int error = posix_spawn(&pid, file.c_str(), &actions, &attributes, p.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        why = "cannot start " + file + ": " + std::strerror(error);
        return -1;
    }
    if (!waitAtMost(pid, limit)) {
        kill(pid, SIGKILL);
        why = file + " was stopped after " + std::to_string(limit.count() / 1000) + " s";
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            why = "lost " + file + ": " + std::strerror(errno);
            return -1;
        }
    }
    if (!why.empty()) return -1;
    if (!WIFEXITED(status)) {
        why = file + " was ended by signal " + std::to_string(WTERMSIG(status));
        return -1;
    }
    return WEXITSTATUS(status);
}

bool startDetached(const std::vector<std::string> &argv, std::string &why) {
    std::string file = programFile(argv, why);
    if (file.empty()) return false;
    std::vector<std::string> args = argv;
    std::vector<char *> p = pointers(args);
    int error = spawnDetached(file, p.data());
    if (error != 0) why = "cannot start " + file + ": " + std::strerror(error);
    return error == 0;
}

}  // namespace kernel
