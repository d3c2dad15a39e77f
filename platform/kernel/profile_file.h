// WIN.INI as a file on disk: reading it whole, and replacing it under the
// lock that every writer takes.  Nothing here knows the format; the store
// (profile.cpp) hands in the edit.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// Whether a regular file is at path (links followed).
bool regularFileAt(const std::string &path);

// The regular file at path handed to piece in pieces of at most 64 KiB,
// the last one with last set, until piece returns false: a read that
// holds no more of the file than one piece.  Returns false when it is
// missing, cannot be read, or is larger than kMaxProfileSize; why is set
// only when it is there and could not be read, and says what went wrong.
// Never blocks on a FIFO or a device put in its place.
using Piece = std::function<bool(std::string_view piece, bool last)>;
bool readPieces(const std::string &path, const Piece &piece, std::string &why);

// The new text for the current one (empty when there is no file), or
// nothing when the file is to stay as it is.
using Edit = std::function<std::optional<std::string>(std::string current)>;

// One write: follows links to the real file, makes its directory, takes
// the lock, reads the current text, and replaces the file with the edit's
// text atomically.  Returns whether it worked; why says what kept it from
// writing.  An edit that leaves the file as it is is a success.
bool rewrite(const std::string &path, const Edit &edit, std::string &why);

// The same rules for the other small files of the desktop that a program
// reads and writes (mimeapps.list, the MIME database): no open blocks,
// nothing but a regular file is read, and no more than limit bytes.
enum class Found { Text, Missing, Refused };
Found readBounded(const std::string &path, off_t limit, std::string &text, std::string &why);

// Replaces the file (links followed, mode and owner kept) with the text as
// rewrite() does, but without the lock beside it: for a caller that keeps
// its writers one at a time by a lock of its own.  Returns as rewrite
// does.
bool replaceUnlocked(const std::string &path, const std::string &text, std::string &why);

}  // namespace profile
