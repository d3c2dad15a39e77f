// WIN.INI's text and the edits a write makes: each edit finds its place in
// one pass over the lines, as a read finds its key, and copies the rest of
// the text round it.
#include "kernel/profile_document.h"

#include <vector>

#include "kernel/profile_lines.h"

namespace profile {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool holdsLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

// Where an edit of a key in a section acts: the first copy of the section,
// the first key of the name in it, and the lines of all its keys of that
// name.
struct Document::Place {
    bool section = false;
    size_t after = 0;  // in the line a new key goes after: the section's last key line, else its header
    bool key = false;
    size_t nameEnd = 0, valueBegin = 0, valueEnd = 0;  // of the first key
    std::vector<std::pair<size_t, size_t>> lines;      // every key line of the name, ending included
};

Document::Document(std::string text) : text_(std::move(text)) {
    // Lines end at LF (or CR LF); a text with no LF at all has CR endings.
    size_t lf = text_.find('\n');
    if (lf == std::string::npos && text_.find('\r') != std::string::npos) {
        ending_ = '\r';
        newline_ = "\r";
    } else if (lf != std::string::npos && lf > 0 && text_[lf - 1] == '\r') {
        newline_ = "\r\n";
    }
}

Document::Place Document::place(std::string_view section, std::string_view key) const {
    Place p;
    section = trim(section);
    key = trim(key);
    bool inside = false;
    eachLine(text_, [&](std::string_view line, std::string_view content) {
        Line l = parseLine(content);
        if (l.kind == LineKind::Header) {
            if (inside) return false;
            inside = p.section = sameName(l.name, section);
            p.after = offset(l.name) + l.name.size();
        } else if (l.kind == LineKind::Key && inside) {
            p.after = offset(l.value) + l.value.size();
            if (!sameName(l.name, key)) return true;
            if (!p.key) {
                p.key = true;
                p.nameEnd = offset(l.name) + l.name.size();
                p.valueBegin = offset(l.value);
                p.valueEnd = p.valueBegin + l.value.size();
            }
            p.lines.emplace_back(offset(line), offset(line) + line.size());
        }
        return true;
    });
    return p;
}

// The end of the line that holds pos, its ending included.
size_t Document::lineEnd(size_t pos, bool &terminated) const {
    size_t e = text_.find(ending_, pos);
    terminated = e != std::string::npos;
    return terminated ? e + 1 : text_.size();
}

// Inserts one or two whole lines after the line that holds pos (pos may be
// the text's size: after the last line).  A last line without an ending
// keeps that shape: the new lines go after it and the new last line has no
// ending either.
std::string Document::insertAfter(size_t pos, std::string_view first, std::string_view second) const {
    size_t at = 0;
    bool terminated = true;
    if (!text_.empty()) at = lineEnd(std::min(pos, text_.size() - 1), terminated);
    std::string out;
    out.reserve(text_.size() + first.size() + second.size() + 4);
    out.append(text_, 0, at);
    if (!terminated && text_ != kBom) {
        out.append(newline_).append(first);
        if (!second.empty()) out.append(newline_).append(second);
    } else {
        out.append(first).append(newline_);
        if (!second.empty()) out.append(second).append(newline_);
    }
    out.append(text_, at);
    return out;
}

std::string Document::with(std::string_view section, std::string_view key, std::string_view value) const {
    std::string keyLine;
    keyLine.reserve(key.size() + 1 + value.size());
    keyLine.append(trim(key)).append("=").append(value);
    Place p = place(section, key);
    if (!p.section) {
        std::string header = "[" + std::string(trim(section)) + "]";
        return insertAfter(text_.size(), header, keyLine);
    }
    if (p.key) {
        // The value goes where the old one stood, the blanks around it
        // kept as the user wrote them; but a value that has blanks of its
        // own at an end takes the place of those, or each write of it
        // would add its blanks to the ones before.
        size_t begin = p.valueBegin, end = p.valueEnd;
        if (!value.empty() && isBlank(value.front()))
            while (begin > p.nameEnd && text_[begin - 1] != '=') begin--;
        if (!value.empty() && isBlank(value.back()))
            while (end < text_.size() && isBlank(text_[end])) end++;
        std::string out;
        out.reserve(text_.size() + value.size());
        out.append(text_, 0, begin).append(value).append(text_, end);
        return out;
    }
    return insertAfter(p.after, keyLine, {});
}

std::optional<std::string> Document::withoutKey(std::string_view section, std::string_view key) const {
    Place p = place(section, key);
    if (!p.key) return std::nullopt;
    std::string out;
    out.reserve(text_.size());
    size_t copied = 0;
    for (auto [start, end] : p.lines) {
        out.append(text_, copied, start - copied);
        copied = end;
    }
    out.append(text_, copied);
    return out;
}

std::optional<std::string> Document::withoutSection(std::string_view section) const {
    section = trim(section);
    if (!place(section, {}).section) return std::nullopt;
    std::string out;
    out.reserve(text_.size());
    bool removing = false;
    eachLine(text_, [&](std::string_view line, std::string_view content) {
        Line l = parseLine(content);
        if (l.kind == LineKind::Header) {
            removing = sameName(l.name, section);
            // A BOM before the first header belongs to the file.
            if (removing) out.append(line.substr(0, offset(content) - offset(line)));
        }
        if (!removing) out.append(line);
        return true;
    });
    return out;
}

std::string refusal(std::string_view section, std::optional<std::string_view> key) {
    std::string_view s = trim(section);
    if (s.empty()) return "the section name is empty";
    if (s.find(']') != std::string_view::npos || holdsLineBreak(s))
        return "the section name holds \"]\" or a line break";
    if (!key) return "";
    std::string_view k = trim(*key);
    if (k.empty()) return "the key name is empty";
    if (k.find('=') != std::string_view::npos) return "the key name holds \"=\"";
    if (k.front() == '[' || k.front() == ';') return "the key name begins with \"[\" or \";\"";
    if (holdsLineBreak(k)) return "the key name holds a line break";
    return "";
}

}  // namespace profile
