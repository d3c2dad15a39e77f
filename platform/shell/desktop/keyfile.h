// A freedesktop key file (mimeapps.list, our record of claims) kept as its
// bytes, so that an edit changes one line, adds one or takes one away and
// leaves every other byte where it was.  The grammar is the key file's, not
// WIN.INI's: names are matched exactly (MIME types are written in lower
// case by everyone), "#" starts a comment and ";" ends a list, not a line.
//
// It reads as GLib reads: a group that appears twice is one group, and of
// a key that appears twice in it the last counts.  Every edit costs about
// the same however long the file is, so a sync of thousands of types stays
// linear.
#pragma once

#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace shell {

class KeyFile {
public:
    explicit KeyFile(std::string text = "");
    // A copy reads the text again; a move keeps every line where it is
    // (the lines point into strings that stay put).
    KeyFile(const KeyFile &other) : KeyFile(other.text()) {}
    KeyFile(KeyFile &&) = default;
    KeyFile &operator=(const KeyFile &other);
    KeyFile &operator=(KeyFile &&) = default;

    // The bytes as they now are.
    const std::string &text() const;

    // The first line a desktop's reader would refuse (not a group, a key,
    // a comment or a blank, or a key before any group), as "line N: ...";
    // empty when there is none.  A file with such a line is ignored whole
    // by the desktop, so we never write into one.
    const std::string &damage() const { return damage_; }

    // The value as written, without the blanks round it; nothing when the
    // key is missing.  Of duplicates the last counts, as for the desktop.
    std::optional<std::string> value(const std::string &group, const std::string &key) const;

    // The key names of a group (all of its appearances) in file order,
    // each once.
    std::vector<std::string> keys(const std::string &group) const;

    // Replaces the value that counts in place, or adds the key after the
    // group's last key, or adds the group at the end of the file.
    void set(const std::string &group, const std::string &key, const std::string &value);

    // Takes out every line of the key in the group; nothing else moves.
    void remove(const std::string &group, const std::string &key);

    // Takes out the group's header when nothing but blank lines follow it
    // up to the next group: used for a group we added ourselves.
    void removeIfEmpty(const std::string &group);

    bool hasGroup(const std::string &group) const { return groups_.count(group) != 0; }

    // The group names in file order, each once.
    std::vector<std::string> groups() const;

private:
    // A group's header, a key, or a run of the other lines (blanks,
    // comments, and the lines the desktop refuses) between them.
    enum class Kind { Group, Key, Other };
    struct Instance;
    struct Line;
    using Lines = std::list<Line>;
    using It = Lines::iterator;
    struct Line {
        Kind kind;
        std::string_view content{};  // without the last line's ending
        std::string_view ending{};   // "\n", "\r\n" or nothing at the end of the file
        std::string_view name{};     // group or key
        size_t valueBegin = 0, valueEnd = 0;  // in content, for keys
        Instance *owner = nullptr;  // the group appearance a key is in
        bool onlyBlank = false;     // for Other: nothing but blank lines
        bool hasEarlier = false;    // an earlier line of the same key
        It earlier{};
    };
    // One appearance of a group: its header and its last key (the header
    // when it has none), where a key added to it goes.
    struct Instance {
        It header, lastKey;
    };
    struct Group {
        std::vector<Instance *> instances;
        std::unordered_map<std::string_view, It> keys;  // the line that counts
    };

    void parse();
    std::string_view keep(std::string text);
    It insertAfter(std::optional<It> line, std::string text, Kind kind);
    void cut(It line);
    void indexKey(It line);

    // The text as read, then that of every line made or changed since.
    std::list<std::string> arena_;
    Lines lines_;
    std::list<Instance> instances_;
    std::unordered_map<std::string, Group> groups_;
    std::vector<std::string> groupOrder_;
    std::string damage_;
    bool crlf_ = false;
    mutable std::string text_;
    mutable bool stale_ = true;
};

// The entries of a ";"-separated list (desktop ids), empty ones left out.
std::vector<std::string> splitList(const std::string &value);

}  // namespace shell
