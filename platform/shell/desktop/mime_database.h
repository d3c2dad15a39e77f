// The shared-mime-info database as far as the sync and the opener need it:
// which types a file name has by its globs, which types a type is a kind
// of, the aliases of a type, and a file's type from its first bytes when
// no glob names it.  Loaded once and then asked as often as needed, so a
// sync of thousands of suffixes reads each file of it once.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace shell::mime {

// A MIME type name as the media-type grammar has it: a type and a subtype
// of letters, digits and ! # $ & - ^ _ . +, each beginning with a letter or
// a digit and at most 127 long.  Nothing else is ever written as a type.
bool validType(std::string_view type);

class Database {
public:
    // Reads mime/globs2 (or the older mime/globs), mime/subclasses and
    // mime/aliases under $XDG_DATA_HOME and each $XDG_DATA_DIRS.  A file
    // that is there but cannot be read (a FIFO, a device, one too large)
    // sets why; lines with a name that is no MIME type are skipped.
    static Database load(std::string &why);

    // The types the database gives a file of this name by its globs: those
    // of the matching patterns that win (a literal name before any pattern,
    // then the highest weight, then the longest pattern).  More than one
    // when types share a pattern (*.ogg): the desktop then tells them apart
    // by content, so a file of the name may have any of them.  The more
    // important directory's __NOGLOBS__ hides a type's patterns in the less
    // important ones.
    std::vector<std::string> typesOfName(const std::string &fileName) const;

    // The types a file of this suffix can have: those of its lower-case and
    // its upper-case spelling (case-sensitive patterns such as *.C tell them
    // apart).  Empty when the database does not know the suffix.
    std::vector<std::string> typesOfSuffix(const std::string &suffix) const;

    // The type (unaliased) and the types it is a kind of, nearest first;
    // text types are all kinds of text/plain, as the database says.
    std::vector<std::string> typeAndParents(const std::string &type) const;

    // The type an alias stands for; the type itself when it is none.
    std::string unalias(const std::string &type) const;

    // The other names of a type, as mimeapps.list files may spell it.
    std::vector<std::string> aliasesOf(const std::string &type) const;

private:
    struct Rule {
        int weight;
        std::string type, pattern;
        bool caseSensitive, literal;
        size_t characters;
    };
    void index();
    void match(std::vector<size_t> &found, const std::unordered_map<std::string, std::vector<size_t>> &table,
               const std::string &key) const;

    std::vector<Rule> rules_;
    // Literal names and "*tail" patterns by their text (lower case unless
    // case-sensitive), the other patterns to be matched one by one.
    std::unordered_map<std::string, std::vector<size_t>> literal_, literalCs_, tail_, tailCs_;
    std::vector<size_t> globbed_;
    std::unordered_map<std::string, std::vector<std::string>> parents_;
    std::unordered_map<std::string, std::string> aliases_;
    std::unordered_map<std::string, std::vector<std::string>> aliasesOf_;
};

// text/plain for a regular file whose first bytes hold no control
// character (or an empty one), else application/octet-stream: the
// database's own rule for a file that neither a glob nor a magic rule
// names.  Never blocks on a FIFO or a device.
std::string typeOfContent(const std::string &path);

// Lower case as the database compares names: ASCII, Latin-1, Greek and
// Cyrillic letters; other bytes unchanged.
std::string lowerCase(const std::string &text);
std::string upperCase(const std::string &text);

}  // namespace shell::mime
