// WIN.INI's text: its lines, their kinds, the index of sections and keys,
// and the edits a write makes.
//
// The document is kept as its bytes plus an index of its lines, so a write
// can change one value or add one line and leave every other byte as the
// user (or another program) left it.
#include "kernel/profile_document.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace profile {
namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string folded(std::string_view s) {
    std::string out(s);
    for (char &c : out) c = fold(c);
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool holdsLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

std::string joined(std::string_view a, std::string_view b, std::string_view c) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out.append(a).append(b).append(c);
    return out;
}

}  // namespace

Document::Document(std::string text) : text_(std::move(text)) {
    splitLines();
    index();
}

void Document::classify(Line &line, size_t contentStart) const {
    std::string_view text = text_;
    std::string_view content = text.substr(contentStart, line.contentEnd - contentStart);
    std::string_view t = trim(content);
    line.kind = Kind::Other;
    if (t.empty()) {
        line.kind = Kind::Blank;
    } else if (t.front() == ';') {
        line.kind = Kind::Comment;
    } else if (t.front() == '[') {
        size_t close = t.find(']');
        if (close == std::string_view::npos) return;
        std::string_view name = trim(t.substr(1, close - 1));
        if (name.find('\0') != std::string_view::npos) return;
        line.kind = Kind::Header;
        line.name = name;
    } else if (size_t eq = t.find('='); eq != std::string_view::npos) {
        std::string_view name = trim(t.substr(0, eq));
        // A name with a NUL in it could never be asked for, nor listed.
        if (name.empty() || name.find('\0') != std::string_view::npos) return;
        size_t afterEq = size_t(t.data() - text.data()) + eq + 1;
        size_t vb = afterEq, ve = line.contentEnd;
        while (vb < ve && isBlank(text[vb])) vb++;
        while (ve > vb && isBlank(text[ve - 1])) ve--;
        line.kind = Kind::Key;
        line.name = name;
        line.valueBegin = vb;
        line.valueEnd = ve;
        line.value = text.substr(vb, ve - vb);
    }
}

void Document::splitLines() {
    std::string_view text = text_;
    bool sawEnding = false;
    size_t pos = 0;
    while (pos < text.size()) {
        Line line{};
        line.start = pos;
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            line.contentEnd = line.end = text.size();
        } else {
            line.contentEnd = nl > pos && text[nl - 1] == '\r' ? nl - 1 : nl;
            line.end = nl + 1;
            if (!sawEnding) crlf_ = line.contentEnd + 1 == nl;
            sawEnding = true;
        }
        size_t contentStart = pos;
        if (pos == 0 && text.substr(0, 3) == "\xEF\xBB\xBF")
            contentStart = std::min<size_t>(3, line.contentEnd);
        classify(line, contentStart);
        lines_.push_back(line);
        pos = line.end;
    }
}

void Document::index() {
    Section *current = nullptr;
    for (size_t i = 0; i < lines_.size(); i++) {
        const Line &line = lines_[i];
        if (line.kind == Kind::Header) {
            auto [it, fresh] = sectionAt_.emplace(folded(line.name), sections_.size());
            current = nullptr;
            // A later copy of a section is kept as text but never read.
            if (fresh) {
                current = &sections_.emplace_back();
                current->header = i;
            }
        } else if (line.kind == Kind::Key && current) {
            current->lastKeyLine = i;
            if (current->keyAt.emplace(folded(line.name), i).second) current->keyOrder.push_back(i);
        }
    }
}

const Document::Section *Document::section(std::string_view name) const {
    auto it = sectionAt_.find(folded(trim(name)));
    return it == sectionAt_.end() ? nullptr : &sections_[it->second];
}

const Document::Line *Document::key(const Section &s, std::string_view name) const {
    auto it = s.keyAt.find(folded(trim(name)));
    return it == s.keyAt.end() ? nullptr : &lines_[it->second];
}

std::optional<std::string_view> Document::value(std::string_view section, std::string_view key) const {
    const Section *s = this->section(section);
    const Line *line = s ? this->key(*s, key) : nullptr;
    if (!line) return std::nullopt;
    return line->value.substr(0, line->value.find('\0'));
}

std::optional<std::vector<std::string_view>> Document::keys(std::string_view section) const {
    const Section *s = this->section(section);
    if (!s) return std::nullopt;
    std::vector<std::string_view> names;
    names.reserve(s->keyOrder.size());
    for (size_t i : s->keyOrder) names.push_back(lines_[i].name);
    return names;
}

// Inserts whole lines at the end of line `after` (or at the start of the
// text when there are no lines).  A last line without an ending keeps that
// shape: the new lines go after it and the new last line has no ending
// either.
std::string Document::insertLines(size_t after, const std::vector<std::string> &added) const {
    const char *nl = crlf_ ? "\r\n" : "\n";
    std::string block;
    size_t at = 0;
    if (after != SIZE_MAX) {
        const Line &line = lines_[after];
        at = line.end;
        bool unterminated = line.contentEnd == line.end;
        bool onlyBom = line.end <= 3 && line.start == 0 && text_.substr(0, line.end) == "\xEF\xBB\xBF";
        if (unterminated && !onlyBom) {
            for (const std::string &a : added) block += nl + a;
            return text_.substr(0, at) + block + text_.substr(at);
        }
    }
    for (const std::string &a : added) block += a + nl;
    return text_.substr(0, at) + block + text_.substr(at);
}

std::string Document::with(std::string_view section, std::string_view key, std::string_view value) const {
    std::string keyLine = joined(trim(key), "=", value);
    const Section *s = this->section(section);
    if (!s) {
        size_t last = lines_.empty() ? SIZE_MAX : lines_.size() - 1;
        return insertLines(last, {joined("[", trim(section), "]"), keyLine});
    }
    if (const Line *line = this->key(*s, key)) {
        std::string_view text = text_;
        return joined(text.substr(0, line->valueBegin), value, text.substr(line->valueEnd));
    }
    size_t after = s->lastKeyLine != SIZE_MAX ? s->lastKeyLine : s->header;
    return insertLines(after, {keyLine});
}

std::string refusal(std::string_view section, std::string_view key) {
    std::string_view s = trim(section), k = trim(key);
    if (s.empty()) return "the section name is empty";
    if (s.find(']') != std::string_view::npos || holdsLineBreak(s))
        return "the section name holds \"]\" or a line break";
    if (k.empty()) return "the key name is empty";
    if (k.find('=') != std::string_view::npos) return "the key name holds \"=\"";
    if (k.front() == '[' || k.front() == ';') return "the key name begins with \"[\" or \";\"";
    if (holdsLineBreak(k)) return "the key name holds a line break";
    return "";
}

}  // namespace profile
