// WIN.INI on disk: reading it, and the atomic replacement under the lock.
// Callers may rely on:
//   - a write is all or nothing, even when the writer is killed, and two
//     programs writing at once both keep their change;
//   - a symbolic link to the file stays a link, and the file keeps its
//     mode and owner; a hard link keeps the old text (the file is replaced);
//   - nothing but a regular file is read or written, and no open blocks.
#include "kernel/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/profile_lock.h"

namespace profile {
namespace {

// A writer's new copy is "." + name + ".tmp-" and six characters that
// mkostemp picks; one that a killed writer left has the same shape.
constexpr const char kTempMark[] = ".tmp-";
constexpr size_t kTempUnique = 6;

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

const char *kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "something else";
}

std::string tooLarge(const std::string &file) {
    return "cannot write " + file + ": a profile may hold at most " +
           std::to_string(kMaxProfileSize >> 20) + " MiB";
}

std::string tooLargeToRead(const std::string &file) {
    return "cannot read " + file + ": it is larger than the " + std::to_string(kMaxProfileSize >> 20) +
           " MiB a profile may hold";
}

// Closes a descriptor however its scope is left (a read may run out of
// memory).
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// Reads to the end, but never more than limit, so a file that grows while
// it is read cannot run us out of memory.
bool readAll(int fd, std::string &out, off_t expected, off_t limit = kMaxProfileSize) {
    out.reserve(size_t(std::min<off_t>(expected, limit)));
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (out.size() + size_t(n) > size_t(limit)) {
            errno = EFBIG;
            return false;
        }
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

// Opens the path for reading, never blocking: O_NONBLOCK makes a FIFO or a
// device open at once, and the type is checked on the descriptor itself.
// -1 (errno says why) when it cannot be opened, -2 when it is no regular
// file (st says what it is).
int openRegular(const std::string &path, struct stat &st) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = errno;
        close(fd);
        errno = error;
        return -2;
    }
    return fd;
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

// Directories made for the profile are the user's alone, as configuration
// directories should be.
bool makeDirs(const std::string &dir, std::string &why) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return true;
    if (dir != "/" && dir != "." && !makeDirs(dirOf(dir), why)) return false;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        why = because("create the directory", dir);
        return false;
    }
    return true;
}

// The mode a new file gets from the process's umask, read without
// changing it (umask() would, for every thread).
mode_t newFileMode() {
    FILE *status = fopen("/proc/self/status", "re");
    if (!status) return 0644;
    unsigned long mask = 0;
    bool found = false;
    char *line = nullptr;
    size_t capacity = 0;
    while (!found && getline(&line, &capacity, status) > 0) found = sscanf(line, "Umask: %lo", &mask) == 1;
    free(line);
    fclose(status);
    return found ? 0666 & ~mode_t(mask) : 0644;
}

// Temporaries of writers that were killed before their rename.  Only the
// lock holder makes them, so under the lock every one of them is dead; one
// that is not ours, or not a regular file, is not touched.  ".new" is the
// name older versions used.
void removeLeftovers(const std::string &target) {
    std::string dir = dirOf(target), prefix = "." + baseOf(target);
    DIR *d = opendir(dir.c_str());
    if (!d) return;
    while (dirent *entry = readdir(d)) {
        std::string_view name = entry->d_name;
        std::string_view rest = name.substr(0, prefix.size()) == prefix ? name.substr(prefix.size()) : "";
        bool temporary = (rest.size() == sizeof kTempMark - 1 + kTempUnique && rest.rfind(kTempMark, 0) == 0) ||
                         rest == ".new";
        struct stat st;
        if (temporary && fstatat(dirfd(d), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == geteuid())
            unlinkat(dirfd(d), entry->d_name, 0);
    }
    closedir(d);
}

// The current text of the file under the lock; false when it exists but
// cannot be read or written (then nothing may change).
bool readCurrent(const std::string &target, std::string &text, struct stat &st, bool &exists,
                 std::string &why) {
    int fd = openRegular(target, st);
    exists = fd != -1 || errno != ENOENT;
    if (!exists) return true;
    if (fd == -1) {
        why = because("read", target);
        return false;
    }
    if (fd == -2) {
        why = "cannot write " + target + ": it is " + kindOf(st.st_mode) + ", not a regular file";
        return false;
    }
    Descriptor held{fd};
    if (st.st_size > kMaxProfileSize) {
        why = tooLarge(target);
        return false;
    }
    if (!readAll(fd, text, st.st_size)) {
        why = errno == EFBIG ? tooLarge(target) : because("read", target);
        return false;
    }
    // The rename would get round a read-only file; the owner made it
    // read-only so that it would not change.
    int probe = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) {
        why = because("write", target);
        return false;
    }
    close(probe);
    return true;
}

// Writes the text into a new file of a unique name beside the target,
// flushes it, renames it over the target and flushes the directory: a
// crash leaves the old file or the new one.
bool replace(const std::string &target, const std::string &text, const struct stat *old, std::string &why) {
    std::string dir = dirOf(target);
    std::string temp = dir + "/." + baseOf(target) + kTempMark + std::string(kTempUnique, 'X');
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        why = because("create a new copy of", target);
        return false;
    }
    if (old) {
        fchmod(fd, old->st_mode & 07777);
        if (fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Not ours to give away; the file stays usable by its writer.
        }
    } else {
        fchmod(fd, newFileMode());
    }
    bool ok = writeAll(fd, text) && fsync(fd) == 0;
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
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

}  // namespace

bool regularFileAt(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool readPieces(const std::string &path, const Piece &piece, std::string &why) {
    struct stat st;
    Descriptor fd{openRegular(path, st)};
    if (fd.fd == -1) {
        if (errno != ENOENT) why = because("read", path);
        return false;
    }
    if (fd.fd < 0) {
        why = "cannot read " + path + ": it is " + kindOf(st.st_mode) + ", not a file";
        return false;
    }
    if (st.st_size > kMaxProfileSize) {
        why = tooLargeToRead(path);
        return false;
    }
    char chunk[65536];
    // A file that grows while it is read is held to the limit all the same.
    off_t total = 0;
    for (;;) {
        ssize_t n = read(fd.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = because("read", path);
            return false;
        }
        total += n;
        if (total > kMaxProfileSize) {
            why = tooLargeToRead(path);
            return false;
        }
        if (!piece(std::string_view(chunk, size_t(n)), n == 0) || n == 0) return true;
    }
}

Found readBounded(const std::string &path, off_t limit, std::string &text, std::string &why) {
    struct stat st;
    Descriptor fd{openRegular(path, st)};
    if (fd.fd == -1 && errno == ENOENT) return Found::Missing;
    if (fd.fd == -1) {
        why = because("read", path);
        return Found::Refused;
    }
    if (fd.fd == -2) {
        why = "cannot read " + path + ": it is " + kindOf(st.st_mode) + ", not a regular file";
        return Found::Refused;
    }
    if (st.st_size > limit || !readAll(fd.fd, text, st.st_size, limit)) {
        bool big = st.st_size > limit || errno == EFBIG;
        why = big ? "cannot read " + path + ": it is larger than " + std::to_string(limit >> 20) + " MiB"
                  : because("read", path);
        text.clear();
        return Found::Refused;
    }
    return Found::Text;
}

bool replaceUnlocked(const std::string &path, const std::string &text, std::string &why) {
    std::string target;
    if (!resolve(path, target, why) || !makeDirs(dirOf(target), why)) return false;
    removeLeftovers(target);
    struct stat st;
    bool exists = lstat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        why = "cannot write " + target + ": it is " + kindOf(st.st_mode) + ", not a regular file";
        return false;
    }
    return replace(target, text, exists ? &st : nullptr, why);
}

bool rewrite(const std::string &path, const Edit &edit, std::string &why) {
    std::string target;
    if (!resolve(path, target, why) || !makeDirs(dirOf(target), why)) return false;
    struct stat st;
    mode_t lockMode = stat(target.c_str(), &st) == 0 ? (st.st_mode & 0600) | S_IRUSR : 0600;
    WriteLock lock(target, lockMode);
    if (!lock.held()) {
        why = lock.why();
        return false;
    }
    removeLeftovers(target);
    std::string text;
    bool exists = false;
    if (!readCurrent(target, text, st, exists, why)) return false;
    std::optional<std::string> next = edit(std::move(text));
    if (!next) return true;
    if (next->size() > size_t(kMaxProfileSize)) {
        why = tooLarge(target);
        return false;
    }
    return replace(target, *next, exists ? &st : nullptr, why);
}

}  // namespace profile
