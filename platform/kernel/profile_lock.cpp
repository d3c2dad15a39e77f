// The writers' lock: opened without following links, owned by the writer,
// waited for a bounded time, and when the wait runs out, the holder named
// from the kernel's table of locks.
#include "kernel/profile_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "kernel/profile_file.h"

namespace profile {
namespace {

std::string because(const std::string &what, const std::string &file) {
    return "cannot " + what + " " + file + ": " + std::strerror(errno);
}

std::string userName(uid_t uid) {
    struct passwd entry, *found = nullptr;
    char buffer[1024];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found) return found->pw_name;
    return "uid " + std::to_string(uid);
}

// "process 1234 (user alice)" for the holder of a flock() on the file, from
// /proc/locks; empty when it cannot be told.
std::string holderOf(const struct stat &lock) {
    FILE *locks = fopen("/proc/locks", "re");
    if (!locks) return "";
    std::string who;
    char *line = nullptr;
    size_t capacity = 0;
    while (who.empty() && getline(&line, &capacity, locks) > 0) {
        // 1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF  (a waiter's line has "->")
        char kind[16], advisory[16], access[16];
        long pid = 0;
        unsigned devMajor = 0, devMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line, "%*s %15s %15s %15s %ld %x:%x:%llu", kind, advisory, access, &pid, &devMajor,
                        &devMinor, &inode) != 7 ||
            std::strcmp(kind, "FLOCK") != 0)
            continue;
        if (devMajor != major(lock.st_dev) || devMinor != minor(lock.st_dev) || inode != lock.st_ino) continue;
        who = "process " + std::to_string(pid);
        struct stat proc;
        if (pid > 0 && stat(("/proc/" + std::to_string(pid)).c_str(), &proc) == 0)
            who += " (user " + userName(proc.st_uid) + ")";
    }
    free(line);
    fclose(locks);
    return who;
}

}  // namespace

WriteLock::WriteLock(const std::string &target, mode_t mode) {
    std::string name = target + ".lock";
    // Read-only is enough for flock(), and lets the lock be as narrow as a
    // read-only profile.  O_NONBLOCK: a FIFO planted here must not hang us.
    fd_ = open(name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd_ < 0) {
        why_ = errno == ELOOP ? "cannot lock " + name + ": it is a symbolic link; remove it"
                              : because("create the lock", name);
        return;
    }
    struct stat st;
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        why_ = "cannot lock " + name + ": it is not a regular file of this user's; remove it";
        close(fd_);
        fd_ = -1;
        return;
    }
    // A lock left wider by an older writer is narrowed: whoever can open
    // it can hold it.
    if ((st.st_mode & 07777 & ~mode) != 0 && fchmod(fd_, st.st_mode & mode & 07777) != 0) {
        // Ours, so this does not fail; if it did, the write still may go on.
    }

    auto deadline = std::chrono::steady_clock::now() + kLockWait;
    auto pause = std::chrono::milliseconds(1);
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            why_ = because("lock", name);
        } else if (std::chrono::steady_clock::now() >= deadline) {
            std::string who = holderOf(st);
            why_ = "cannot lock " + name + ": held for " + std::to_string(kLockWait.count() / 1000) + " s by " +
                   (who.empty() ? "another program" : who);
        } else {
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(16));
            continue;
        }
        close(fd_);
        fd_ = -1;
        return;
    }
}

WriteLock::~WriteLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace profile
