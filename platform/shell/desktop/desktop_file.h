// The one way the desktop sync and the opener read and write the desktop's
// files (mimeapps.list, the MIME database, the applications' cache, our
// record of claims), with the profile store's rules: no open blocks, a
// FIFO, a device or a directory in a file's place is refused with a
// message, no file larger than kLimit is read, and a write replaces the
// file atomically.  The sync keeps its writers one at a time with a lock of
// its own, so no lock file is left beside the desktop's files.
#pragma once

#include <sys/types.h>

#include <string>

namespace shell::desktop_file {

// Far beyond any real mimeapps.list or MIME database file (a few hundred
// kilobytes at most), and small enough that a hostile one costs the sync
// no more than a few hundred megabytes.
constexpr off_t kLimit = 4 << 20;

// What a read found.
struct Text {
    bool exists = false;  // a file of this name was there
    std::string text;     // its bytes; empty when missing or refused
    std::string why;      // when it was there but refused
    bool refused() const { return !why.empty(); }
};

Text read(const std::string &path);

// Reads the file for a caller that gathers the problems of many: the
// text, or the empty text with why set (the first one kept) when the
// file is refused.  A missing file is empty and leaves why alone.
std::string textOf(const std::string &path, std::string &why);

// Puts the text in place.  When existed is false and the text is empty
// the file is removed instead, so that a file we made and emptied again
// does not stay behind.  False, with why, when it could not.
bool write(const std::string &path, const std::string &text, bool existed, std::string &why);

}  // namespace shell::desktop_file
