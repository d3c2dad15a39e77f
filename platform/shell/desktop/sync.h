// The desktop sync: the suffixes of WIN.INI [Extensions] routed to the
// opener through the freedesktop MIME database and mimeapps.list, and
// given back when their association goes.
//
// For each suffix with a command, the types a file of it can have (its own
// type of ours when the database has none) get winopen.desktop as their
// default and as an added association; the default each had before is
// recorded, so that a type no suffix needs any more gets exactly its old
// lines back.  Types that make a file run are never claimed.  One sync runs
// at a time, a sync that fails changes nothing, and a sync killed at any
// point is finished by the next.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell::mime {
class Database;
}

namespace shell::sync {

constexpr const char *kOpener = "winopen.desktop";

struct Outcome {
    bool ok = true;
    std::string why;                   // when not ok: what failed, nothing changed
    std::vector<std::string> notes;    // suffixes left alone, and why
    std::vector<std::string> newlyLeftAlone;  // of those, the ones not told of before
    std::vector<std::string> claimed;  // types newly routed to the opener
    std::vector<std::string> released; // types given back
};

// Brings the desktop in line with [Extensions].
Outcome run();

// Gives every claimed type back and removes our own types.  Both find
// what a killed sync or release left half-way and finish it.  One that
// finds another sync waiting leaves the work to it (ok, with a note).
Outcome release();

// Whether the sync is on: WIN.INI [windows] DesktopSync set to 0, no, off
// or false turns it off.
bool enabled();

// Whether files of the type are run by the desktop (executables, scripts,
// desktop entries, AppImages, and every kind of those).
bool launchable(const mime::Database &db, const std::string &type);

// The suffix's types that make a file run; the sync leaves such a suffix
// alone.  Empty when none of them does.
std::vector<std::string> launchableTypes(const mime::Database &db, const std::vector<std::string> &types);

// Our own type for a suffix the database does not know:
// application/x-forkopen-SUFFIX in lower case, bytes outside a MIME type
// name's letters as _XX.
std::string ownType(const std::string &suffix);

// The default the type had before we claimed it, as recorded; nothing when
// it is not claimed or had none, or (with why) when the record cannot be
// read.
std::optional<std::string> previousDefault(const std::string &type, std::string &why);


// Where the record of claims is kept.
std::string recordFile();

}  // namespace shell::sync
