// The mimeapps.list files of the desktop, in the order the desktop reads
// them, and the default application they give a type.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell::mimeapps {

constexpr const char *kDefaults = "Default Applications";
constexpr const char *kAdded = "Added Associations";
constexpr const char *kRemoved = "Removed Associations";

struct ListFile {
    std::string path;
    bool desktopSpecific;  // $desktop-mimeapps.list: defaults only
};

// Every place a mimeapps.list may be, most important first: the user's
// desktop-specific files, the user's file, then those of $XDG_CONFIG_DIRS,
// $XDG_DATA_HOME/applications and $XDG_DATA_DIRS/applications.
std::vector<ListFile> lookupOrder();

// $XDG_CONFIG_HOME/mimeapps.list: where a user's choices are written.
std::string userFile();

// The file a default for the type must be written to so that it takes
// effect: the first of the user's desktop-specific files that sets one,
// else the user's file.  The files below those two are never ours to write
// and never outrank the user's file.
std::string fileDecidingDefault(const std::string &type);

// The path of an installed desktop entry by its id (foo.desktop, or
// vendor-foo.desktop as vendor/foo.desktop) under $XDG_DATA_HOME and each
// $XDG_DATA_DIRS applications folder; nothing when it is not installed.
std::optional<std::string> desktopEntry(const std::string &id);

// The desktop's default application for the type, as the mimeapps lookup
// finds it: the first installed entry of a [Default Applications] list in
// the first file that has one, else the most preferred associated
// application (added associations, then the installed entries' MimeType,
// less the removed associations).  The id skip (our opener) is passed
// over, so that the answer is what the type would have without us.
std::optional<std::string> defaultFor(const std::string &type, const std::string &skip);

}  // namespace shell::mimeapps
