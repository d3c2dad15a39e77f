// Our own MIME types, for suffixes the database does not know: one package
// file under $XDG_DATA_HOME/mime/packages, compiled into the user's
// database with update-mime-database (Debian's shared-mime-info), so that
// files of such a suffix, and only those, get a type the opener can claim.
#pragma once

#include <map>
#include <string>

namespace shell::package {

std::string file();  // $XDG_DATA_HOME/mime/packages/forkopen.xml

// The package's text for our types (type -> suffix); empty for none.
std::string text(const std::map<std::string, std::string> &types);

// The package file's text now; empty when there is none.
std::string current();

// Puts the text in place (no file for an empty one) and rebuilds the
// user's database.  False, with why, when either fails.
bool install(const std::string &text, std::string &why);

}  // namespace shell::package
