// The profile store behind GetProfileString and WriteProfileString, for the
// layer's own tools (the winini command) that need more than the two calls
// say: whether a key exists, and why a write failed.
//
// The file is shared by every program on the machine.  A read is one pass
// over the file as it is now, which ends once what it asks for is known and
// keeps nothing of the file; writes take the lock, re-read, change what
// they must and replace the whole file atomically.  No call throws: a failed allocation reads as
// a missing file and fails a write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace profile {

// Where WIN.INI lives: $WININI, else win.ini in $XDG_CONFIG_HOME when that
// is an absolute path, else in ~/.config.  Read from the environment on
// every call.
std::string path();

// The value of the first matching key as GetProfileString gives it; nothing
// when the file, the section or the key is missing.
std::optional<std::string> find(std::string_view section, std::string_view key);

// The key names of the first matching section, in file order, each name once;
// nothing when the file or the section is missing.
std::optional<std::vector<std::string>> keys(std::string_view section);

// The key names of the first matching section with their values, in file
// order, each name once with the value a read of it gives; nothing when the
// file or the section is missing.  One read of the file, where keys and a
// find of each would be one for every key.
std::optional<std::vector<std::pair<std::string, std::string>>> section(std::string_view name);

// Stores the value (a CR or LF in it becomes a blank).  Returns whether it
// was written; why says what kept it from being written.
bool write(std::string_view section, std::string_view key, std::string_view value, std::string &why);

// Deletes the key, or with no key the whole section; nothing to delete is
// a success that leaves the file untouched.  Returns as write does.
bool remove(std::string_view section, std::optional<std::string_view> key, std::string &why);

}  // namespace profile
