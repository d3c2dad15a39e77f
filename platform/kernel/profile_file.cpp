// WIN.INI on disk: reading it, the lock beside it, and the atomic
// replacement.  Callers may rely on:
//   - a write is all or nothing, even when the writer is killed, and two
//     programs writing at once both keep their change;
//   - a symbolic link to the file stays a link, and the file keeps its
//     mode and owner.
#include "kernel/profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace profile {
namespace {

std::string dirOf(const std::string &p) {
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string baseOf(const std::string &p) {
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string because(const std::string &what, const std::string &file) {
    return "cannot " + what + " " + file + ": " + std::strerror(errno);
}

bool readAll(int fd, std::string &out) {
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(chunk, size_t(n));
    }
}

bool writeAll(int fd, const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Follows symbolic links to the file that is really replaced, so that the
// link itself stays a link.
bool resolve(std::string file, std::string &target, std::string &why) {
    for (int depth = 0; depth < 40; depth++) {
        struct stat st;
        if (lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = file;
            return true;
        }
        std::string link(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        ssize_t n = readlink(file.c_str(), link.data(), link.size());
        if (n < 0) {
            why = because("follow the link", file);
            return false;
        }
        link.resize(size_t(n));
        file = link.front() == '/' ? link : dirOf(file) + "/" + link;
    }
    why = "too many levels of symbolic links at " + file;
    return false;
}

bool makeDirs(const std::string &dir, std::string &why) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return true;
    if (dir != "/" && dir != "." && !makeDirs(dirOf(dir), why)) return false;
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        why = because("create the directory", dir);
        return false;
    }
    return true;
}

// The current text of the file under the lock; false when it exists but
// cannot be read or written (then nothing may change).
bool readCurrent(const std::string &target, std::string &text, struct stat &st, bool &exists,
                 std::string &why) {
    int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    exists = fd >= 0;
    if (!exists) {
        if (errno == ENOENT) return true;
        why = because("read", target);
        return false;
    }
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAll(fd, text);
    close(fd);
    if (!ok) {
        why = "cannot read " + target + ": not a readable regular file";
        return false;
    }
    // The rename would get round a read-only file; the owner made it
    // read-only so that it would not change.
    int probe = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) {
        why = because("write", target);
        return false;
    }
    close(probe);
    return true;
}

// Writes the text beside the target, flushes it, renames it over the target
// and flushes the directory: a crash leaves the old file or the new one.
bool replace(const std::string &target, const std::string &text, const struct stat *old,
             Stamp &stamp, std::string &why) {
    std::string dir = dirOf(target);
    // Only the lock holder makes this file, so one left here is a dead
    // writer's and may go.
    std::string temp = dir + "/." + baseOf(target) + ".new";
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  old ? 0600 : 0666);
    if (fd < 0) {
        why = because("create", temp);
        return false;
    }
    if (old) {
        fchmod(fd, old->st_mode & 07777);
        if (fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Not ours to give away; the file stays usable by its writer.
        }
    }
    struct stat st;
    bool ok = writeAll(fd, text) && fsync(fd) == 0 && fstat(fd, &st) == 0;
    if (!ok) why = because("write", temp);
    if (close(fd) != 0 && ok) {
        ok = false;
        why = because("write", temp);
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        why = because("replace", target);
    }
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    stamp = stampOf(st);
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

// Holds the advisory lock beside the target for one write.  The lock file is
// never removed: removing it would let two writers lock different files.
class WriteLock {
public:
    explicit WriteLock(const std::string &target) {
        std::string name = target + ".lock";
        fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            why_ = because("create the lock", name);
            return;
        }
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                why_ = because("lock", name);
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~WriteLock() {
        if (fd_ >= 0) close(fd_);
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
    bool held() const { return fd_ >= 0; }
    const std::string &why() const { return why_; }

private:
    int fd_ = -1;
    std::string why_;
};

}  // namespace

Stamp stampOf(const struct stat &st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

std::optional<Stamp> stampAt(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return stampOf(st);
}

// The stamp is taken from the descriptor that was read, so a file replaced
// between a stat and the open is simply read again next time.
std::optional<std::string> readText(const std::string &path, Stamp &stamp) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAll(fd, text);
    close(fd);
    if (!ok) return std::nullopt;
    stamp = stampOf(st);
    return text;
}

std::string rewrite(const std::string &path, const Edit &edit, std::string &written, Stamp &stamp,
                    bool &changed) {
    changed = false;
    std::string target, why;
    if (!resolve(path, target, why) || !makeDirs(dirOf(target), why)) return why;
    WriteLock lock(target);
    if (!lock.held()) return lock.why();
    std::string text;
    struct stat st;
    bool exists = false;
    if (!readCurrent(target, text, st, exists, why)) return why;
    std::optional<std::string> next = edit(std::move(text));
    if (!next) return "";
    if (!replace(target, *next, exists ? &st : nullptr, stamp, why)) return why;
    written = std::move(*next);
    changed = true;
    return "";
}

}  // namespace profile
