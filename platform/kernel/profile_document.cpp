// WIN.INI's text: its lines, the index of its sections and keys, and the
// edits a write makes.
//
// The document is the file's bytes and an index of offsets into them: one
// record for each key line and header of a section that is read, and none
// for anything else, so memory stays a small multiple of the file however
// its lines are made.  The index is sorted by folded name, so a lookup is a
// binary search and no name is copied.
#include "kernel/profile_document.h"

#include <algorithm>
#include <stdexcept>

namespace profile {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Names in the order of their folded bytes.
int compareFolded(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        unsigned char x = (unsigned char)fold(a[i]), y = (unsigned char)fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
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

enum class Kind { Other, Header, Key };

// What one line's content [begin, end) is: a header with its name, a key
// with its name and value, or anything else (blank, comment, noise).
struct Parsed {
    Kind kind = Kind::Other;
    size_t nameBegin = 0, nameEnd = 0, valueBegin = 0, valueEnd = 0;
};

Parsed parseLine(std::string_view text, size_t begin, size_t end) {
    while (begin < end && isBlank(text[begin])) begin++;
    while (end > begin && isBlank(text[end - 1])) end--;
    Parsed p;
    if (begin == end || text[begin] == ';') return p;
    std::string_view t = text.substr(begin, end - begin);
    auto name = [&](size_t from, size_t to) {
        while (from < to && isBlank(text[from])) from++;
        while (to > from && isBlank(text[to - 1])) to--;
        p.nameBegin = from;
        p.nameEnd = to;
        // A name with a NUL in it could never be asked for, nor listed.
        return text.substr(from, to - from).find('\0') == std::string_view::npos;
    };
    if (t.front() == '[') {
        size_t close = t.find(']');
        if (close != std::string_view::npos && name(begin + 1, begin + close)) p.kind = Kind::Header;
        return p;
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos || !name(begin, begin + eq) || p.nameBegin == p.nameEnd) return p;
    p.kind = Kind::Key;
    p.valueBegin = begin + eq + 1;
    p.valueEnd = end;
    while (p.valueBegin < p.valueEnd && isBlank(text[p.valueBegin])) p.valueBegin++;
    return p;
}

// One pair of double quotes around the whole value is the value's quoting,
// not its text.
std::string_view unquoted(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

// Calls visit(start, contentStart, contentEnd, end) for each line: the
// content leaves out a BOM at the very start and the line's ending.
template <typename Visit> void Document::eachLine(Visit visit) const {
    std::string_view text = text_;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t contentStart = pos == 0 && text.substr(0, 3) == kBom ? 3 : pos;
        size_t at = text.find(ending_, contentStart);
        size_t contentEnd = at, end = at + 1;
        if (at == std::string_view::npos)
            contentEnd = end = text.size();
        else if (ending_ == '\n' && at > contentStart && text[at - 1] == '\r')
            contentEnd = at - 1;
        visit(pos, contentStart, contentEnd, end);
        pos = end;
    }
}

Document::Document(std::string text) : text_(std::move(text)) {
    if (text_.size() >= UINT32_MAX) throw std::length_error("a profile text of 4 GiB or more");
    // Lines end at LF (or CR LF); a file with no LF at all has CR endings.
    // A CR inside a line of any other file is text, as it always was.
    if (text_.find('\n') == std::string::npos && text_.find('\r') != std::string::npos) ending_ = '\r';
    // Counted first, so the index is allocated once at its size.
    collect(true);
    collect(false);
    dropLaterCopies();
    sectionsByName_.resize(sections_.size());
    for (size_t i = 0; i < sections_.size(); i++) sectionsByName_[i] = Offset(i);
    std::sort(sectionsByName_.begin(), sectionsByName_.end(),
              [&](Offset a, Offset b) { return compareFolded(at(sections_[a].name), at(sections_[b].name)) < 0; });
    keysByName_.resize(keys_.size());
    firstOfName_.assign(keys_.size(), false);
    for (Section &s : sections_) sortKeys(s);
}

// Every header and every key line under one, in file order; or, counting,
// only how many there are.
void Document::collect(bool counting) {
    size_t headers = 0, keys = 0;
    bool sawEnding = false;
    eachLine([&](size_t, size_t contentStart, size_t contentEnd, size_t end) {
        if (!sawEnding && end > contentEnd) {
            std::string_view ending = std::string_view(text_).substr(contentEnd, end - contentEnd);
            newline_ = ending == "\r\n" ? "\r\n" : ending == "\r" ? "\r" : "\n";
            sawEnding = true;
        }
        Parsed p = parseLine(text_, contentStart, contentEnd);
        if (p.kind == Kind::Header) {
            headers++;
            if (counting) return;
            if (!sections_.empty()) sections_.back().endKey = Offset(keys_.size());
            Span name{Offset(p.nameBegin), Offset(p.nameEnd)};
            sections_.push_back({name, Offset(keys_.size()), Offset(keys_.size())});
        } else if (p.kind == Kind::Key && (counting ? headers > 0 : !sections_.empty())) {
            keys++;
            if (counting) return;
            keys_.push_back({{Offset(p.nameBegin), Offset(p.nameEnd)}, {Offset(p.valueBegin), Offset(p.valueEnd)}});
        }
    });
    if (counting) {
        sections_.reserve(headers);
        keys_.reserve(keys);
        return;
    }
    if (!sections_.empty()) sections_.back().endKey = Offset(keys_.size());
}

// A later copy of a section is kept as text but never read: it and its
// keys leave the index.
void Document::dropLaterCopies() {
    std::vector<Offset> order(sections_.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = Offset(i);
    auto byName = [&](Offset a, Offset b) {
        int c = compareFolded(at(sections_[a].name), at(sections_[b].name));
        return c != 0 ? c < 0 : a < b;
    };
    std::sort(order.begin(), order.end(), byName);
    std::vector<bool> read(sections_.size(), false);
    for (size_t i = 0; i < order.size(); i++)
        read[order[i]] = i == 0 || compareFolded(at(sections_[order[i - 1]].name), at(sections_[order[i]].name)) != 0;
    size_t keptSections = 0, keptKeys = 0;
    for (size_t i = 0; i < sections_.size(); i++) {
        if (!read[i]) continue;
        Section s = sections_[i];
        Offset first = Offset(keptKeys);
        for (Offset k = s.firstKey; k < s.endKey; k++) keys_[keptKeys++] = keys_[k];
        s.firstKey = first;
        s.endKey = Offset(keptKeys);
        sections_[keptSections++] = s;
    }
    sections_.resize(keptSections);
    keys_.resize(keptKeys);
}

// The section's slice of keysByName_ in the order of folded names, equal
// names in file order; the first of each name is the one a read finds.
void Document::sortKeys(Section &s) {
    auto begin = keysByName_.begin() + s.firstKey, end = keysByName_.begin() + s.endKey;
    for (Offset k = s.firstKey; k < s.endKey; k++) keysByName_[k] = k;
    std::sort(begin, end, [&](Offset a, Offset b) {
        int c = compareFolded(at(keys_[a].name), at(keys_[b].name));
        return c != 0 ? c < 0 : a < b;
    });
    for (auto it = begin; it != end; ++it)
        firstOfName_[*it] = it == begin || compareFolded(at(keys_[*(it - 1)].name), at(keys_[*it].name)) != 0;
}

const Document::Section *Document::section(std::string_view name) const {
    name = trim(name);
    auto it = std::lower_bound(sectionsByName_.begin(), sectionsByName_.end(), name,
                               [&](Offset s, std::string_view n) { return compareFolded(at(sections_[s].name), n) < 0; });
    if (it == sectionsByName_.end() || compareFolded(at(sections_[*it].name), name) != 0) return nullptr;
    return &sections_[*it];
}

const Document::Key *Document::key(const Section &s, std::string_view name) const {
    name = trim(name);
    auto begin = keysByName_.begin() + s.firstKey, end = keysByName_.begin() + s.endKey;
    auto it = std::lower_bound(begin, end, name,
                               [&](Offset k, std::string_view n) { return compareFolded(at(keys_[k].name), n) < 0; });
    if (it == end || compareFolded(at(keys_[*it].name), name) != 0) return nullptr;
    return &keys_[*it];
}

std::optional<std::string_view> Document::value(std::string_view section, std::string_view key) const {
    const Section *s = this->section(section);
    const Key *k = s ? this->key(*s, key) : nullptr;
    if (!k) return std::nullopt;
    std::string_view v = at(k->value);
    return unquoted(v.substr(0, v.find('\0')));
}

std::optional<std::vector<std::string_view>> Document::keys(std::string_view section) const {
    const Section *s = this->section(section);
    if (!s) return std::nullopt;
    std::vector<std::string_view> names;
    for (Offset k = s->firstKey; k < s->endKey; k++)
        if (firstOfName_[k]) names.push_back(at(keys_[k].name));
    return names;
}

size_t Document::lineStart(size_t pos) const {
    while (pos > 0 && text_[pos - 1] != ending_) pos--;
    return pos;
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
    const Section *s = this->section(section);
    if (!s) {
        std::string header = "[" + std::string(trim(section)) + "]";
        return insertAfter(text_.size(), header, keyLine);
    }
    if (const Key *k = this->key(*s, key)) {
        // The value goes where the old one stood, the blanks around it
        // kept as the user wrote them; but a value that has blanks of its
        // own at an end takes the place of those, or each write of it
        // would add its blanks to the ones before.
        size_t begin = k->value.begin, end = k->value.end;
        if (!value.empty() && isBlank(value.front()))
            while (begin > k->name.end && text_[begin - 1] != '=') begin--;
        if (!value.empty() && isBlank(value.back()))
            while (end < text_.size() && isBlank(text_[end])) end++;
        std::string out;
        out.reserve(text_.size() + value.size());
        out.append(text_, 0, begin).append(value).append(text_, end);
        return out;
    }
    size_t after = s->endKey > s->firstKey ? keys_[s->endKey - 1].value.end : s->name.end;
    return insertAfter(after, keyLine, {});
}

std::optional<std::string> Document::withoutKey(std::string_view section, std::string_view key) const {
    const Section *s = this->section(section);
    const Key *first = s ? this->key(*s, key) : nullptr;
    if (!first) return std::nullopt;
    std::string out;
    out.reserve(text_.size());
    size_t copied = 0;
    for (Offset k = s->firstKey; k < s->endKey; k++) {
        if (compareFolded(at(keys_[k].name), trim(key)) != 0) continue;
        size_t start = lineStart(keys_[k].name.begin);
        bool terminated;
        out.append(text_, copied, start - copied);
        copied = lineEnd(keys_[k].value.end, terminated);
    }
    out.append(text_, copied);
    return out;
}

std::optional<std::string> Document::withoutSection(std::string_view section) const {
    if (!this->section(section)) return std::nullopt;
    std::string out;
    out.reserve(text_.size());
    bool removing = false;
    eachLine([&](size_t start, size_t contentStart, size_t contentEnd, size_t end) {
        Parsed p = parseLine(text_, contentStart, contentEnd);
        if (p.kind == Kind::Header) {
            removing = compareFolded(at({Offset(p.nameBegin), Offset(p.nameEnd)}), trim(section)) == 0;
            // A BOM before the first header belongs to the file.
            if (removing) out.append(text_, start, contentStart - start);
        }
        if (!removing) out.append(text_, start, end - start);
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
