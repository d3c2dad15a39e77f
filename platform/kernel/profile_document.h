// WIN.INI's text as a document: what a read finds in it and the text that a
// write makes of it.  Pure: no file, no lock, no environment, so every rule
// of the format is checked against a table of texts.
//
// Callers may rely on:
//   - a line ends at LF or CR LF, or in a file without any LF at a CR;
//   - names of sections and keys match with A to Z folded, blanks and tabs
//     around names and values ignored; of duplicates the first one counts;
//   - an edit changes one value, adds the lines it needs or removes the
//     lines it deletes, and leaves every other byte of the text as it was;
//   - the index costs nothing for a line that is no key or header, and a
//     few bytes for one that is; no line's text is copied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

class Document {
public:
    // Throws std::length_error for a text of 4 GiB or more, which the
    // index cannot address (the store reads far smaller files).
    explicit Document(std::string text);

    const std::string &text() const { return text_; }

    // The value of the first matching key as a read gives it: up to any NUL
    // byte in it, and without one pair of double quotes around the whole
    // of it.  Nothing when the section or the key is missing.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    // The key names of the first matching section, in file order, each name
    // once; nothing when the section is missing.
    std::optional<std::vector<std::string_view>> keys(std::string_view section) const;

    // The text with the key set to the value (which holds no line break),
    // adding the key, and the section when need be.
    std::string with(std::string_view section, std::string_view key, std::string_view value) const;

    // The text without the key's lines in the first matching section (so
    // that it reads as missing); nothing when there is no such key.
    std::optional<std::string> withoutKey(std::string_view section, std::string_view key) const;

    // The text without every copy of the section, from its header to the
    // next one; nothing when there is no such section.
    std::optional<std::string> withoutSection(std::string_view section) const;

private:
    using Offset = uint32_t;
    struct Span {
        Offset begin, end;
    };
    // A key line of a section that is read: its name and its value.
    struct Key {
        Span name, value;
    };
    // The first copy of a section: its header's name, and its key lines,
    // keys_[firstKey, endKey), duplicates included.
    struct Section {
        Span name;
        Offset firstKey, endKey;
    };

    template <typename Visit> void eachLine(Visit visit) const;
    void collect(bool counting);
    void dropLaterCopies();
    std::string_view at(Span s) const { return std::string_view(text_).substr(s.begin, s.end - s.begin); }
    void sortKeys(Section &s);
    const Section *section(std::string_view name) const;
    const Key *key(const Section &s, std::string_view name) const;
    size_t lineStart(size_t pos) const;
    size_t lineEnd(size_t pos, bool &terminated) const;
    std::string insertAfter(size_t pos, std::string_view first, std::string_view second) const;

    std::string text_;
    std::vector<Key> keys_;
    std::vector<Offset> keysByName_;  // per section, its keys sorted by folded name
    std::vector<bool> firstOfName_;   // per key: the first of its name in its section
    std::vector<Section> sections_;
    std::vector<Offset> sectionsByName_;
    char ending_ = '\n';           // the character that ends a line
    const char *newline_ = "\n";  // what a new line ends with: the first line's ending
};

// Why a write of the key in the section could not be read back as the same
// key in the same section; the empty text when it can.  A null key is a
// deletion of the section, where only the section's name counts.
std::string refusal(std::string_view section, std::optional<std::string_view> key);

}  // namespace profile
