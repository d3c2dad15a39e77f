// Our own MIME types, for suffixes the database does not know: one package
// file under $XDG_DATA_HOME/mime/packages, compiled into the user's
// database with update-mime-database (Debian's shared-mime-info), so that
// files of such a suffix, and only those, get a type the opener can claim.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace shell::package {

std::string file();  // $XDG_DATA_HOME/mime/packages/forkopen.xml

// The package's text for our types (type -> suffix); empty for none.
std::string text(const std::map<std::string, std::string> &types);

// The package file's text now; empty when there is none, or (with why
// set) when it cannot be read.
std::string current(std::string &why);

// Puts the text in place (no file for an empty one) and rebuilds the
// user's database, giving update-mime-database kToolLimit.  False, with
// why, when either fails.
bool install(const std::string &text, std::string &why);

// The names in a folder (none when it cannot be read), "." and ".." left
// out.
std::vector<std::string> entries(const std::string &dir);

}  // namespace shell::package
