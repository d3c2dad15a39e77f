// The globs files and the subclasses of the shared MIME database.
#include "shell/desktop/mime_database.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kernel/utf8.h"
#include "shell/desktop/desktop_file.h"
#include "shell/desktop/xdg.h"

namespace shell::mime {
namespace {

// The directories in their order of importance, the user's first.
std::vector<std::string> mimeDirs() {
    // The order decides conflicts in load(): an earlier directory can hide a type's globs in the
    // later ones, and its aliases win over theirs.
    std::vector<std::string> dirs{xdg::dataHome() + "/mime"};
    for (const std::string &d : xdg::dataDirs()) dirs.push_back(d + "/mime");
    return dirs;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    // The lines are views into text, so the caller's string must outlive them. A final line break
    // adds no empty line, while "a\n\nb" gives "a", "" and "b".
    while (!text.empty()) {
        size_t nl = text.find('\n');
        lines.push_back(text.substr(0, nl));
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    }
    return lines;
}

// Two names on a line, split at blanks, as subclasses and aliases hold
// them; false for any other line.
bool pairOf(std::string_view line, std::string &first, std::string &second) {
    // A line that starts with a blank gives an empty first name, and a third name leaves a blank
    // inside second; validType() turns both down. The outputs may have been written even when the
    // answer is false.
    size_t gap = line.find_first_of(" \t");
    if (gap == std::string_view::npos) return false;
    size_t b = line.find_first_not_of(" \t", gap);
    if (b == std::string_view::npos) return false;
    size_t e = line.find_last_not_of(" \t\r");
    first = std::string(line.substr(0, gap));
    second = std::string(line.substr(b, e - b + 1));
    return validType(first) && validType(second);
}

// The backslash counts as special because fnmatch(), called without flags, reads it as an escape.
bool isLiteral(const std::string &pattern) { return pattern.find_first_of("*?[\\") == std::string::npos; }

// Counted in characters, not bytes, so that typesOfName() compares pattern lengths fairly: "*.é"
// is 3 long, though it takes 4 bytes in UTF-8.
size_t characters(const std::string &text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i = kernel::utf8Next(text, i)) n++;
    return n;
}

// Covers ASCII, Latin-1, Greek and Cyrillic capitals; any other character comes back unchanged.
// U+00D7 is the multiplication sign and U+03A2 is unassigned, so both are left out of their
// ranges. The Cyrillic row from U+0400 lies 80 below its small letters: U+0401 becomes U+0451.
uint32_t lowerOf(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// The reverse of lowerOf(). The division sign U+00F7 has no case, and the final sigma U+03C2 stays
// as it is, since 32 less would be the unassigned U+03A2.
uint32_t upperOf(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F))
        return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

void encode(uint32_t c, std::string &out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string mapped(const std::string &text, uint32_t (*map)(uint32_t)) {
    std::string out;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        int n = kernel::utf8SequenceLength(p + i, text.size() - i);
        // ASCII letters are mapped here and nowhere else; a byte from 0x80 up that starts no valid
        // sequence is copied as it is, so names that aren't UTF-8 keep their bytes.
        if (n == 0) {
            out += char(p[i] < 0x80 ? map(p[i]) : p[i]);
            i++;
            continue;
        }
        uint32_t c = kernel::utf8Decode(p + i, n);
        // Only two-byte letters are mapped, to two-byte letters.
        if (n == 2)
            encode(map(c), out);
        else
            out.append(text, i, size_t(n));
        i += size_t(n);
    }
    return out;
}

}  // namespace

std::string lowerCase(const std::string &text) { return mapped(text, lowerOf); }
std::string upperCase(const std::string &text) { return mapped(text, upperOf); }

// Each half needs 1 to 127 characters and a letter or digit in front. A slash isn't among the
// allowed signs, so "text/plain" passes while "text/" and "a/b/c" fail.
bool validType(std::string_view type) {
    auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    auto part = [&](std::string_view p) {
        if (p.empty() || p.size() > 127 || !alnum(p.front())) return false;
        for (char c : p)
            if (!alnum(c) && std::string_view("!#$&-^_.+").find(c) == std::string_view::npos) return false;
        return true;
    };
    size_t slash = type.find('/');
    return slash != std::string_view::npos && part(type.substr(0, slash)) && part(type.substr(slash + 1));
}

// Reads each directory's globs, subclasses and aliases, most important directory first, and
// indexes the rules once all are in. Missing files add nothing, malformed lines are skipped, and a
// refused file leaves its message in why while loading goes on; the first message is kept.
Database Database::load(std::string &why) {
    Database db;
    std::set<std::string> hidden;
    for (const std::string &dir : mimeDirs()) {
        desktop_file::Text globs = desktop_file::read(dir + "/globs2");
        // A refused globs2 still exists, so the older globs file isn't read in its place; that
        // happens only when globs2 is missing.
        bool weighted = globs.exists;
        if (!weighted) globs = desktop_file::read(dir + "/globs");
        if (globs.refused() && why.empty()) why = globs.why;
        std::set<std::string> deleted;
        for (std::string_view raw : linesOf(globs.text)) {
            if (raw.empty() || raw[0] == '#') continue;
            std::string line(raw);
            Rule r{50, "", "", false, false, 0};
            size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            // A globs2 line such as "60:text/x-c++src:*.C:cs" gives weight 60, then the type, then
            // the pattern "*.C" with its flag cut off. A line of the old globs file starts at the
            // type and keeps the default weight of 50.
            if (weighted) {
                r.weight = std::atoi(line.substr(0, colon).c_str());
                line = line.substr(colon + 1);
                colon = line.find(':');
                if (colon == std::string::npos) continue;
            }
            r.type = line.substr(0, colon);
            r.pattern = line.substr(colon + 1);
            // The flags come after a further colon; "cs" is the only one yet.
            if (size_t flags = r.pattern.find(':'); weighted && flags != std::string::npos) {
                // The commas added at both ends let "cs" match only as a whole flag, wherever it
                // stands in the list.
                std::string list = "," + r.pattern.substr(flags + 1) + ",";
                r.caseSensitive = list.find(",cs,") != std::string::npos;
                r.pattern.resize(flags);
            }
            if (!validType(r.type)) continue;
            if (r.pattern == "__NOGLOBS__")
                deleted.insert(r.type);
            else if (!r.pattern.empty() && !hidden.count(r.type))
                db.rules_.push_back(std::move(r));
        }
        // Added only after the whole file is read, so __NOGLOBS__ hides the type's patterns in
        // later directories but not those beside it, whatever the order of the lines.
        hidden.insert(deleted.begin(), deleted.end());
        std::string child, parent;
        std::string subclasses = desktop_file::textOf(dir + "/subclasses", why);
        for (std::string_view line : linesOf(subclasses))
            if (pairOf(line, child, parent)) {
                // Parents from all directories are joined, without duplicates and in the order
                // found, which typeAndParents() keeps.
                auto &list = db.parents_[child];
                if (std::find(list.begin(), list.end(), parent) == list.end()) list.push_back(parent);
            }
        std::string alias, type;
        std::string aliases = desktop_file::textOf(dir + "/aliases", why);
        // The first directory to name an alias wins. The reverse list grows only when emplace()
        // took the alias, so the two maps agree.
        for (std::string_view line : linesOf(aliases))
            if (pairOf(line, alias, type) && db.aliases_.emplace(alias, type).second) db.aliasesOf_[type].push_back(alias);
    }
    db.index();
    return db;
}

// Sorts the rules into tables that typesOfName() can look up: "makefile" goes under its full name,
// "*.txt" under ".txt", and "*.[ch]" into the list tried with fnmatch(). The tables hold positions
// in rules_, so rules_ must not be reordered afterwards. Patterns that ignore case are keyed in
// lower case.
void Database::index() {
    for (size_t i = 0; i < rules_.size(); i++) {
        Rule &r = rules_[i];
        r.literal = isLiteral(r.pattern);
        r.characters = characters(r.pattern);
        std::string key = r.caseSensitive ? r.pattern : lowerCase(r.pattern);
        if (r.literal)
            (r.caseSensitive ? literalCs_ : literal_)[key].push_back(i);
        else if (key[0] == '*' && isLiteral(key.substr(1)))
            (r.caseSensitive ? tailCs_ : tail_)[key.substr(1)].push_back(i);
        else
            globbed_.push_back(i);
    }
}

void Database::match(std::vector<size_t> &found, const std::unordered_map<std::string, std::vector<size_t>> &table,
                     const std::string &key) const {
    if (auto it = table.find(key); it != table.end()) found.insert(found.end(), it->second.begin(), it->second.end());
}

// Collects every rule that matches, then narrows them: literal names first, then the greatest
// weight, then the longest pattern. For "a.tar.gz", "*.tar.gz" (8 characters) beats "*.gz" (4) at
// equal weight. Several types come back when rules still tie, and none when nothing matches.
std::vector<std::string> Database::typesOfName(const std::string &fileName) const {
    std::string lower = lowerCase(fileName);
    std::vector<size_t> found;
    match(found, literal_, lower);
    match(found, literalCs_, fileName);
    // Each tail of the name is looked up, the whole name included, because the star may stand for
    // nothing: ".txt" matches "*.txt".
    for (size_t i = 0; i < fileName.size(); i++) match(found, tailCs_, fileName.substr(i));
    for (size_t i = 0; i < lower.size(); i++) match(found, tail_, lower.substr(i));
    for (size_t i : globbed_) {
        const Rule &r = rules_[i];
        const std::string &name = r.caseSensitive ? fileName : lower;
        const std::string pattern = r.caseSensitive ? r.pattern : lowerCase(r.pattern);
        if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) found.push_back(i);
    }
    // In the database's order, so that the answer does not depend on how
    // the patterns were found.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // A literal match drops the patterns before weights are compared, so it wins even over a
    // heavier pattern.
    if (std::any_of(found.begin(), found.end(), [&](size_t i) { return rules_[i].literal; }))
        std::erase_if(found, [&](size_t i) { return !rules_[i].literal; });
    int weight = 0;
    size_t length = 0;
    for (size_t i : found) weight = std::max(weight, rules_[i].weight);
    std::erase_if(found, [&](size_t i) { return rules_[i].weight != weight; });
    for (size_t i : found) length = std::max(length, rules_[i].characters);
    std::vector<std::string> types;
    for (size_t i : found)
        if (rules_[i].characters == length && std::find(types.begin(), types.end(), rules_[i].type) == types.end())
            types.push_back(rules_[i].type);
    return types;
}

// Asks with a made-up file name in both cases, so that a case-sensitive pattern such as "*.C" is
// found for the suffix "c" too. The lower-case answers come first.
std::vector<std::string> Database::typesOfSuffix(const std::string &suffix) const {
    std::vector<std::string> types = typesOfName("x." + lowerCase(suffix));
    for (const std::string &t : typesOfName("x." + upperCase(suffix)))
        if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
    return types;
}

// Follows one step only; a type that is no alias is returned as it is.
std::string Database::unalias(const std::string &type) const {
    auto it = aliases_.find(type);
    return it == aliases_.end() ? type : it->second;
}

std::vector<std::string> Database::aliasesOf(const std::string &type) const {
    auto it = aliasesOf_.find(type);
    return it == aliasesOf_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> Database::typeAndParents(const std::string &type) const {
    std::vector<std::string> chain{unalias(type)};
    // The chain grows while it is walked, which gives the type, its parents, then their parents.
    // Skipping names already in it also ends the walk when subclasses form a circle.
    for (size_t i = 0; i < chain.size(); i++) {
        auto it = parents_.find(chain[i]);
        if (it == parents_.end()) continue;
        for (const std::string &p : it->second) {
            std::string parent = unalias(p);
            if (std::find(chain.begin(), chain.end(), parent) == chain.end()) chain.push_back(parent);
        }
    }
    // Every text type counts as plain text even when no subclasses file says so; it goes last,
    // behind the parents that are named.
    if (chain[0].rfind("text/", 0) == 0 && std::find(chain.begin(), chain.end(), "text/plain") == chain.end())
        chain.push_back("text/plain");
    return chain;
}

std::string typeOfContent(const std::string &path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait; the check for a regular
    // file comes only after the open.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st;
    if (fd < 0) return "application/octet-stream";
    unsigned char head[128];
    ssize_t n = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, head, sizeof head) : -1;
    close(fd);
    if (n < 0) return "application/octet-stream";
    for (ssize_t i = 0; i < n; i++) {
        unsigned char c = head[i];
        // Control characters other than tab, line feed, carriage return and form feed mean binary.
        // Bytes from 0x80 up pass, so UTF-8 counts as text, and so does an empty file, for which
        // the loop never runs.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F)
            return "application/octet-stream";
    }
    return "text/plain";
}

}  // namespace shell::mime
