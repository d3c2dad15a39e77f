// A freedesktop key file (mimeapps.list, our record of claims) kept as its
// bytes, so that an edit changes one line, adds one or takes one away and
// leaves every other byte where it was.  The grammar is the key file's, not
// WIN.INI's: names are matched exactly (MIME types are written in lower
// case by everyone), "#" starts a comment and ";" ends a list, not a line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

class KeyFile {
public:
    explicit KeyFile(std::string text = "");

    const std::string &text() const { return text_; }

    // The first line a desktop's reader would refuse (not a group, a key,
    // a comment or a blank, or a key before any group), as "line N: ...";
    // empty when there is none.  A file with such a line is ignored whole
    // by the desktop, so we never write into one.
    std::string damage() const;

    // The value as written, without the blanks round it; nothing when the
    // key is missing.  Of duplicates the first counts, as for the desktop.
    std::optional<std::string> value(const std::string &group, const std::string &key) const;

    // The key names of a group in file order.
    std::vector<std::string> keys(const std::string &group) const;

    // Replaces the value in place, or adds the key after the group's last
    // key, or adds the group at the end of the file.
    void set(const std::string &group, const std::string &key, const std::string &value);

    // Takes the key's line out; nothing else moves.
    void remove(const std::string &group, const std::string &key);

    // Takes out the group's header when nothing but blank lines follow it
    // up to the next group: used for a group we added ourselves.
    void removeIfEmpty(const std::string &group);

    bool hasGroup(const std::string &group) const;

    // The group names in file order.
    std::vector<std::string> groups() const;

private:
    enum class Kind { Blank, Comment, Group, Key, Bad };
    struct Line {
        size_t start, contentEnd, end;
        Kind kind;
        std::string name;             // group or key
        size_t valueBegin, valueEnd;  // for keys
    };
    void parse();
    // The line indexes of the group's header and of its lines, up to the
    // next header; nothing when the group is missing.
    std::optional<size_t> header(const std::string &group) const;
    size_t groupEnd(size_t header) const;
    std::optional<size_t> keyLine(const std::string &group, const std::string &key) const;
    void insertAfter(std::optional<size_t> line, const std::vector<std::string> &added);
    void cut(size_t line);

    std::string text_;
    std::vector<Line> lines_;
    bool crlf_ = false;
};

// A file's bytes; empty when it is missing or unreadable.
std::string fileText(const std::string &path);

// The entries of a ";"-separated list (desktop ids), empty ones left out.
std::vector<std::string> splitList(const std::string &value);

}  // namespace shell
