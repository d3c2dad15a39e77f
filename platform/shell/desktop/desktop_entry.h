// A desktop entry's Exec line turned into the argument vector that opens
// one file, with its field codes as file managers expand them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/desktop/keyfile.h"

namespace shell {

// The entry's key file, read as every desktop file is read; nothing, with
// why, when it is missing or refused.
std::optional<KeyFile> readEntry(const std::string &entryPath, std::string &why);

// Whether the entry's Exec starts the opener itself (winopen, by any path),
// so that falling back to it would only start us again.
bool runsOpener(const std::string &entryPath);

// The arguments of the entry's Exec for the file (an absolute path): %f
// and %F give the path, %u and %U a file: URL, %i the icon option, %c the
// name, %k the entry's own path, %% a percent; the deprecated codes give
// nothing.  An Exec without a file code gets the path as its last
// argument, so the program still opens the file.  Empty, with why, when the
// entry has no usable Exec.
std::vector<std::string> execFor(const std::string &entryPath, const std::string &file,
                                 std::string &why);

// A value's string escapes (\s, \n, \t, \r, \\) undone.
std::string unescapeValue(const std::string &v);

// The keys that hold a localized value for the locale
// (lang_COUNTRY.ENCODING@MODIFIER), in the order the desktop tries them:
// lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang, then the key
// itself.
std::vector<std::string> localeKeys(const std::string &key, const std::string &locale);

// The [Desktop Entry] value in the user's language (LC_ALL, LC_MESSAGES,
// LANG), unescaped; empty when the key is missing.
std::string localizedValue(const KeyFile &entry, const std::string &key);

// A file: URL of an absolute path, every byte but the unreserved ones and
// "/" percent-encoded.
std::string fileUrl(const std::string &path);

}  // namespace shell
