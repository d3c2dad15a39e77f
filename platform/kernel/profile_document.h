// WIN.INI's text as a document: what a read finds in it and the text that a
// write makes of it.  Pure: no file, no lock, no environment, so every rule
// of the format is checked against a table of texts.
//
// Callers may rely on:
//   - names of sections and keys match with A to Z folded, blanks and tabs
//     around names and values ignored; of duplicates the first one counts;
//   - an edit changes one value or adds the lines it needs and leaves every
//     other byte of the text as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace profile {

class Document {
public:
    explicit Document(std::string text);
    // The index holds views into the text, so a document stays where it was made.
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    const std::string &text() const { return text_; }

    // The value of the first matching key as a read gives it: up to any NUL
    // byte in it.  Nothing when the section or the key is missing.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    // The key names of the first matching section, in file order, each name
    // once; nothing when the section is missing.
    std::optional<std::vector<std::string_view>> keys(std::string_view section) const;

    // The text with the key set to the value (which holds no line break),
    // adding the key, and the section when need be.
    std::string with(std::string_view section, std::string_view key, std::string_view value) const;

private:
    enum class Kind { Blank, Comment, Header, Key, Other };

    // One line.  Offsets are into text_; [start, contentEnd) is the line
    // without its ending, [contentEnd, end) the ending itself.
    struct Line {
        size_t start, contentEnd, end;
        Kind kind;
        std::string_view name, value;  // views into text_
        size_t valueBegin, valueEnd;
    };

    struct Section {
        size_t header = 0;                              // line index
        size_t lastKeyLine = SIZE_MAX;                  // where a new key goes after
        std::vector<size_t> keyOrder;                   // first line of each name
        std::unordered_map<std::string, size_t> keyAt;  // folded name -> line
    };

    void classify(Line &line, size_t contentStart) const;
    void splitLines();
    void index();
    const Section *section(std::string_view name) const;
    const Line *key(const Section &s, std::string_view name) const;
    std::string insertLines(size_t after, const std::vector<std::string> &added) const;

    std::string text_;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> sectionAt_;  // folded name -> index
    bool crlf_ = false;
};

// Why a write of the key in the section could not be read back as the same
// key in the same section; the empty text when it can.
std::string refusal(std::string_view section, std::string_view key);

}  // namespace profile
