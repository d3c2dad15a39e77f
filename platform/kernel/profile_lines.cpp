// WIN.INI's lines: the line endings, the BOM, and what a line holds.
#include "kernel/profile_lines.h"

namespace profile {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Only A to Z change, whatever the locale; a byte of a UTF-8 accented letter matches only itself.
char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

Line parseLine(std::string_view content) {
    std::string_view t = trim(content);
    Line line;
    if (t.empty() || t.front() == ';') return line;
    // A name with a NUL in it could never be asked for, nor listed.
    auto named = [&](std::string_view name) {
        line.name = trim(name);
        return line.name.find('\0') == std::string_view::npos;
    };
    if (t.front() == '[') {
        size_t close = t.find(']');
        // Text after the bracket is ignored, so "[a] x" is header "a". A line that opens with "["
        // but has no "]" stays Other even if it holds "=", and never becomes a key.
        if (close != std::string_view::npos && named(t.substr(1, close - 1))) line.kind = LineKind::Header;
        return line;
    }
    size_t eq = t.find('=');
    // The name may already be set on a line that stays Other, so callers must go by kind.
    if (eq == std::string_view::npos || !named(t.substr(0, eq)) || line.name.empty()) return line;
    line.kind = LineKind::Key;
    // The first "=" splits, so "a = b=c" gives "b=c". Blanks at the end went with the trim above.
    // An empty value still points into the content, which Document::place needs for its offsets.
    line.value = t.substr(eq + 1);
    while (!line.value.empty() && isBlank(line.value.front())) line.value.remove_prefix(1);
    return line;
}

std::string_view valueAsRead(std::string_view value) {
    // The cut comes before the quote test, so a quoted text followed by a NUL and more bytes still
    // loses its quotes.
    value = value.substr(0, value.find('\0'));
    // The size test keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

// ending: how many bytes at the line's end are its ending.
bool LineSplitter::deliver(std::string_view line, size_t ending) {
    std::string_view content = line.substr(0, line.size() - ending);
    // Only the content loses the BOM; the line keeps it, so an edit that copies lines can keep it
    // too.
    if (first_ && content.substr(0, kBom.size()) == kBom) content.remove_prefix(kBom.size());
    first_ = false;
    return visit_(line, content);
}

bool LineSplitter::splitAtCR(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t cr = text.find('\r', pos);
        size_t end = cr == std::string_view::npos ? text.size() : cr + 1;
        if (!deliver(text.substr(pos, end - pos), cr == std::string_view::npos ? 0 : 1)) return false;
        pos = end;
    }
    return true;
}

bool LineSplitter::take(std::string_view piece, bool last) {
    size_t pos = 0;
    for (size_t lf; (lf = piece.find('\n', pos)) != std::string_view::npos; pos = lf + 1) {
        sawLF_ = true;
        std::string_view line = piece.substr(pos, lf + 1 - pos);
        // The line is now a view into held_, which may be cleared only after deliver returns.
        if (!held_.empty()) line = held_.append(line);
        // Measured on the joined line, so a CR that ended the previous piece still counts with
        // this LF.
        size_t ending = line.size() >= 2 && line[line.size() - 2] == '\r' ? 2 : 1;
        bool more = deliver(line, ending);
        held_.clear();
        if (!more) return false;
    }
    std::string_view rest = piece.substr(pos);
    // A whole text given as one last piece skips this copy, and its views stay in the caller's
    // buffer, as Document::offset requires.
    if (!held_.empty() || !last) {
        held_.append(rest);
        rest = held_;
    }
    if (!last) return true;
    if (!sawLF_ && rest.find('\r') != std::string_view::npos) return splitAtCR(rest);
    // A text that ends in LF leaves nothing here, so no empty extra line is delivered.
    return rest.empty() || deliver(rest, 0);
}

void eachLine(std::string_view text, const LineSplitter::Visit &visit) {
    LineSplitter lines(visit);
    lines.take(text, true);
}

}  // namespace profile
