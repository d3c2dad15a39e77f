// WIN.INI as a file on disk: reading it whole, and replacing it under the
// lock that every writer takes.  Nothing here knows the format; the store
// (profile.cpp) hands in the edit.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace profile {

// The largest profile the store reads or writes.  The original platform
// stopped at 64 KB, and a real WIN.INI holds a few kilobytes; 4 MiB is far
// beyond any of them, while a hostile file of that size still costs a
// program only tens of megabytes (the index is a few bytes a line).  A
// larger file reads as missing and refuses every write.
constexpr off_t kMaxProfileSize = 4 << 20;

// How long a write waits for another writer's lock before it fails.  A
// write holds the lock for milliseconds; a holder that keeps it for
// seconds is stuck or hostile, and the dialog must not freeze behind it.
constexpr std::chrono::milliseconds kLockWait{3000};

// What tells one version of the file from another without reading it.
struct Stamp {
    dev_t dev;
    ino_t ino;
    off_t size;
    timespec mtime;
    bool operator==(const Stamp &o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

Stamp stampOf(const struct stat &st);

// The stamp of the regular file at path (links followed); nothing when it
// is missing or not a regular file.
std::optional<Stamp> stampAt(const std::string &path);

// The whole text of the regular file at path and the stamp of what was
// read; nothing when it is missing, cannot be read, or is larger than
// kMaxProfileSize, and then why is empty for a missing file and says what
// went wrong otherwise.  Never blocks on a FIFO or a device put in its place.
std::optional<std::string> readText(const std::string &path, Stamp &stamp, std::string &why);

// The new text for the current one (empty when there is no file), or
// nothing when the file is to stay as it is.
using Edit = std::function<std::optional<std::string>(std::string current)>;

// One write: follows links to the real file, makes its directory, takes
// the lock, reads the current text, and replaces the file with the edit's
// text atomically.  Returns the empty text on success, else why nothing was
// written; on a change, `written` and `stamp` are the new file's.
std::string rewrite(const std::string &path, const Edit &edit, std::string &written, Stamp &stamp,
                    bool &changed);

// The same rules for the other small files of the desktop that a program
// reads and writes (mimeapps.list, the MIME database): no open blocks,
// nothing but a regular file is read, and no more than limit bytes.
enum class Found { Text, Missing, Refused };
Found readBounded(const std::string &path, off_t limit, std::string &text, std::string &why);

// Replaces the file (links followed, mode and owner kept) with the text as
// rewrite() does, but without the lock beside it: for a caller that keeps
// its writers one at a time by a lock of its own.  Returns the empty text
// on success, else why nothing was written.
std::string replaceUnlocked(const std::string &path, const std::string &text);

}  // namespace profile
