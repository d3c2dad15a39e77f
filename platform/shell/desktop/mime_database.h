// The shared-mime-info database as far as the sync and the opener need it:
// which types a file name has by its globs, which types a type is a kind
// of, and a file's type from its first bytes when no glob names it.
#pragma once

#include <string>
#include <vector>

namespace shell::mime {

// The types the database gives a file of this name by its globs: those of
// the matching patterns that win (a literal name before any pattern, then
// the highest weight, then the longest pattern).  More than one when types
// share a pattern (*.ogg): the desktop then tells them apart by content,
// so a file of the name may have any of them.  Read from mime/globs2 (or
// the older mime/globs) under $XDG_DATA_HOME and each $XDG_DATA_DIRS, the
// more important directory's __NOGLOBS__ hiding a type's patterns in the
// less important ones.
std::vector<std::string> typesOfName(const std::string &fileName);

// The types a file of this suffix can have: those of its lower-case and
// its upper-case spelling (case-sensitive patterns such as *.C tell them
// apart).  Empty when the database does not know the suffix.
std::vector<std::string> typesOfSuffix(const std::string &suffix);

// The type and the types it is a kind of (mime/subclasses), nearest first;
// text types are all kinds of text/plain, as the database says.
std::vector<std::string> typeAndParents(const std::string &type);

// text/plain for a file whose first bytes hold no control character (or
// an empty one), else application/octet-stream: the database's own rule
// for a file that neither a glob nor a magic rule names.
std::string typeOfContent(const std::string &path);

// Lower case as the database compares names: ASCII, Latin-1, Greek and
// Cyrillic letters; other bytes unchanged.
std::string lowerCase(const std::string &text);
std::string upperCase(const std::string &text);

}  // namespace shell::mime
