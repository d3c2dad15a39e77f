// WIN.INI's lines: where one ends, and what one holds.  The reads
// (profile_read.cpp) and the edits (profile_document.cpp) both see the
// file through these, so that a write finds exactly what a read finds.
//
// Callers may rely on:
//   - a line ends at LF or CR LF, or in a text without any LF at a CR; a
//     CR inside a line of any other text is part of it;
//   - a BOM at the very start of the text is no part of the first line's
//     content;
//   - names of sections and keys match with A to Z folded, blanks and tabs
//     around names and values ignored.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace profile {

enum class LineKind { Other, Header, Key };

// What one line's content holds: a header with its name, a key with its
// name and value (blanks around both left out), or anything else (blank,
// comment, noise).  The views are into the content.
struct Line {
    LineKind kind = LineKind::Other;
    std::string_view name, value;
};

Line parseLine(std::string_view content);

std::string_view trim(std::string_view s);

// Whether two names are one, A to Z folded.  Neither is trimmed here.
bool sameName(std::string_view a, std::string_view b);

// A value as a read gives it: up to any NUL byte in it, and without one
// pair of double quotes around the whole of it.
std::string_view valueAsRead(std::string_view value);

// Cuts text that arrives in pieces into lines.  visit gets each line
// whole (its ending, and the BOM of the first, included) and its content;
// it returns false when it wants no more.  Until the first LF, the text is
// held: only a text without any LF has CR endings, and that is known at
// its end.  Each line otherwise is held only while it spans two pieces.
// The views live until visit returns; when the whole text is one piece
// they are views into it.
class LineSplitter {
public:
    using Visit = std::function<bool(std::string_view line, std::string_view content)>;
    explicit LineSplitter(const Visit &visit) : visit_(visit) {}

    // The next piece of the text; last says that the text ends with it.
    // Returns false as soon as visit does.
    bool take(std::string_view piece, bool last);

private:
    bool deliver(std::string_view line, size_t ending);
    bool splitAtCR(std::string_view text);

    const Visit &visit_;
    std::string held_;
    bool first_ = true;
    bool sawLF_ = false;
};

// Every line of a whole text, as LineSplitter gives them.
void eachLine(std::string_view text, const LineSplitter::Visit &visit);

}  // namespace profile
