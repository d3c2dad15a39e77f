// WIN.INI's text as a document: the text that a write makes of it.  Pure:
// no file, no lock, no environment, so every rule of the format is checked
// against a table of texts.
//
// Callers may rely on:
//   - the lines and names are read as a read reads them (profile_lines.h):
//     of duplicates the first section and in it the first key counts;
//   - an edit changes one value, adds the lines it needs or removes the
//     lines it deletes, and leaves every other byte of the text as it was;
//   - an edit is one pass over the lines, with no index of the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace profile {

class Document {
public:
    explicit Document(std::string text);

    const std::string &text() const { return text_; }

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
    struct Place;
    Place place(std::string_view section, std::string_view key) const;
    size_t offset(std::string_view part) const { return size_t(part.data() - text_.data()); }
    size_t lineEnd(size_t pos, bool &terminated) const;
    std::string insertAfter(size_t pos, std::string_view first, std::string_view second) const;

    std::string text_;
    char ending_ = '\n';           // the character that ends a line
    const char *newline_ = "\n";  // what a new line ends with: the first line's ending
};

// Why a write of the key in the section could not be read back as the same
// key in the same section; the empty text when it can.  A null key is a
// deletion of the section, where only the section's name counts.
std::string refusal(std::string_view section, std::optional<std::string_view> key);

}  // namespace profile
