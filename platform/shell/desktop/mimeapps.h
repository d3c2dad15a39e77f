// The mimeapps.list files of the desktop, in the order the desktop reads
// them, and the default application they give a type.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/desktop/keyfile.h"

namespace shell::mime {
class Database;
}

namespace shell::mimeapps {

constexpr const char *kDefaults = "Default Applications";
constexpr const char *kAdded = "Added Associations";
constexpr const char *kRemoved = "Removed Associations";

struct ListFile {
    std::string path;
    bool defaultsOnly;  // $desktop-mimeapps.list or defaults.list
};

// Every place a mimeapps.list may be, most important first: the user's
// desktop-specific files, the user's file, then those of $XDG_CONFIG_DIRS,
// $XDG_DATA_HOME/applications and $XDG_DATA_DIRS/applications, each of
// these last followed by its defaults.list.
std::vector<ListFile> lookupOrder();

// $XDG_CONFIG_HOME/mimeapps.list: where a user's choices are written.
std::string userFile();

// The files the sync may write: the user's desktop-specific files and the
// user's file.  The files below those are never ours to write.
std::vector<std::string> writableFiles();

// The applications folders, most important first: $XDG_DATA_HOME's, then
// each $XDG_DATA_DIRS one's.
std::vector<std::string> applicationDirs();

// The path of an installed desktop entry by its id (foo.desktop, or
// vendor-foo.desktop as vendor/foo.desktop) under $XDG_DATA_HOME and each
// $XDG_DATA_DIRS applications folder; nothing when it is not installed.
std::optional<std::string> desktopEntry(const std::string &id);

// The value of a type's key in a group as the desktop reads it: under the
// type's own name, else under one of its aliases.
std::optional<std::string> valueFor(const KeyFile &file, const std::string &group, const std::string &type,
                                    const mime::Database &db);

// Every mimeapps.list and applications cache read once, for the many
// questions of one sync.
class Lists {
public:
    // why names the first file that is there but cannot be read.
    static Lists load(const mime::Database &db, std::string &why);

    // The file as it was read.
    const KeyFile &file(const std::string &path) const;

    // The file a default for the type must be written to so that it takes
    // effect: the first of the user's desktop-specific files that sets
    // one, else the user's file.
    std::string fileDecidingDefault(const std::string &type) const;

    // The desktop's default application for the type, as the mimeapps
    // lookup finds it: the first installed entry of a [Default
    // Applications] list in the first file that has one, else the most
    // preferred associated application (added associations, then the
    // installed entries' MimeType, less the removed associations).  The id
    // skip (our opener), and any entry whose Exec starts the opener, are
    // passed over, so that the answer is what the type would have without
    // us.
    std::optional<std::string> defaultFor(const std::string &type, const std::string &skip) const;

private:
    bool usable(const std::string &id, const std::string &skip) const;

    const mime::Database *db_ = nullptr;
    std::vector<ListFile> order_;
    std::map<std::string, KeyFile> files_;
    std::vector<KeyFile> caches_;
    mutable std::map<std::string, bool> usable_;
};

}  // namespace shell::mimeapps
