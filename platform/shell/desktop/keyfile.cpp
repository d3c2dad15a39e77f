// The key file's lines and the one-line edits on them.
#include "shell/desktop/keyfile.h"

#include <fstream>
#include <sstream>

namespace shell {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

KeyFile::KeyFile(std::string text) : text_(std::move(text)) { parse(); }

void KeyFile::parse() {
    lines_.clear();
    bool sawEnding = false;
    size_t pos = 0;
    while (pos < text_.size()) {
        Line line{};
        line.start = pos;
        size_t nl = text_.find('\n', pos);
        if (nl == std::string::npos) {
            line.contentEnd = line.end = text_.size();
        } else {
            line.contentEnd = nl > pos && text_[nl - 1] == '\r' ? nl - 1 : nl;
            line.end = nl + 1;
            if (!sawEnding) crlf_ = line.contentEnd + 1 == nl;
            sawEnding = true;
        }
        size_t b = line.start, e = line.contentEnd;
        while (b < e && isBlank(text_[b])) b++;
        while (e > b && isBlank(text_[e - 1])) e--;
        std::string_view t(text_.data() + b, e - b);
        if (t.empty()) {
            line.kind = Kind::Blank;
        } else if (t.front() == '#') {
            line.kind = Kind::Comment;
        } else if (t.front() == '[') {
            size_t close = t.find(']');
            bool whole = close == t.size() - 1 && close > 1;
            line.kind = whole ? Kind::Group : Kind::Bad;
            if (whole) line.name = std::string(t.substr(1, close - 1));
            if (line.name.find('[') != std::string::npos) line.kind = Kind::Bad;
        } else if (size_t eq = t.find('='); eq != std::string_view::npos && eq > 0) {
            std::string_view name = t.substr(0, eq);
            while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
            line.kind = Kind::Key;
            line.name = std::string(name);
            line.valueBegin = b + eq + 1;
            while (line.valueBegin < e && isBlank(text_[line.valueBegin])) line.valueBegin++;
            line.valueEnd = e;
        } else {
            line.kind = Kind::Bad;
        }
        lines_.push_back(line);
        pos = line.end;
    }
}

std::string KeyFile::damage() const {
    bool inGroup = false;
    for (size_t i = 0; i < lines_.size(); i++) {
        const Line &l = lines_[i];
        if (l.kind == Kind::Group) inGroup = true;
        bool bad = l.kind == Kind::Bad || (l.kind == Kind::Key && !inGroup) ||
                   text_.find('\0', l.start) < l.end;
        if (bad)
            return "line " + std::to_string(i + 1) + " is not a group, a comment or a key under a group";
    }
    return "";
}

std::optional<size_t> KeyFile::header(const std::string &group) const {
    for (size_t i = 0; i < lines_.size(); i++)
        if (lines_[i].kind == Kind::Group && lines_[i].name == group) return i;
    return std::nullopt;
}

size_t KeyFile::groupEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Group) i++;
    return i;
}

std::vector<std::string> KeyFile::groups() const {
    std::vector<std::string> names;
    for (const Line &l : lines_)
        if (l.kind == Kind::Group) names.push_back(l.name);
    return names;
}

bool KeyFile::hasGroup(const std::string &group) const { return header(group).has_value(); }

std::optional<size_t> KeyFile::keyLine(const std::string &group, const std::string &key) const {
    auto h = header(group);
    if (!h) return std::nullopt;
    for (size_t i = *h + 1; i < groupEnd(*h); i++)
        if (lines_[i].kind == Kind::Key && lines_[i].name == key) return i;
    return std::nullopt;
}

std::optional<std::string> KeyFile::value(const std::string &group, const std::string &key) const {
    auto i = keyLine(group, key);
    if (!i) return std::nullopt;
    const Line &l = lines_[*i];
    return text_.substr(l.valueBegin, l.valueEnd - l.valueBegin);
}

std::vector<std::string> KeyFile::keys(const std::string &group) const {
    std::vector<std::string> names;
    auto h = header(group);
    if (!h) return names;
    for (size_t i = *h + 1; i < groupEnd(*h); i++)
        if (lines_[i].kind == Kind::Key) names.push_back(lines_[i].name);
    return names;
}

// Whole lines after the given one (at the start when there is none).  After
// a last line without an ending the file keeps that shape: the new lines go
// after a line break and the new last line has no ending either, so taking
// them out again (cut()) gives back the very bytes.
void KeyFile::insertAfter(std::optional<size_t> line, const std::vector<std::string> &added) {
    const char *nl = crlf_ ? "\r\n" : "\n";
    size_t at = line ? lines_[*line].end : 0;
    std::string block;
    if (line && lines_[*line].contentEnd == lines_[*line].end) {
        for (const std::string &a : added) block += nl + a;
    } else {
        for (const std::string &a : added) block += a + nl;
    }
    text_.insert(at, block);
    parse();
}

// Takes a whole line out; an unterminated last line takes the line break
// before it along, as insertAfter() added it.
void KeyFile::cut(size_t i) {
    const Line &l = lines_[i];
    if (l.contentEnd == l.end && i > 0)
        text_.erase(lines_[i - 1].contentEnd, l.end - lines_[i - 1].contentEnd);
    else
        text_.erase(l.start, l.end - l.start);
    parse();
}

void KeyFile::set(const std::string &group, const std::string &key, const std::string &value) {
    if (auto i = keyLine(group, key)) {
        const Line &l = lines_[*i];
        text_.replace(l.valueBegin, l.valueEnd - l.valueBegin, value);
        parse();
        return;
    }
    std::string keyText = key + "=" + value;
    auto h = header(group);
    if (!h) {
        std::optional<size_t> last;
        if (!lines_.empty()) last = lines_.size() - 1;
        insertAfter(last, {"[" + group + "]", keyText});
        return;
    }
    size_t after = *h;
    for (size_t i = *h + 1; i < groupEnd(*h); i++)
        if (lines_[i].kind == Kind::Key) after = i;
    insertAfter(after, {keyText});
}

void KeyFile::remove(const std::string &group, const std::string &key) {
    auto i = keyLine(group, key);
    if (i) cut(*i);
}

void KeyFile::removeIfEmpty(const std::string &group) {
    auto h = header(group);
    if (!h) return;
    size_t end = groupEnd(*h);
    for (size_t i = *h + 1; i < end; i++)
        if (lines_[i].kind != Kind::Blank) return;
    // Only the header: blank lines after it belong to whatever follows.
    cut(*h);
}

std::string fileText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> splitList(const std::string &value) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= value.size()) {
        size_t semi = value.find(';', start);
        if (semi == std::string::npos) semi = value.size();
        std::string item = value.substr(start, semi - start);
        size_t b = item.find_first_not_of(" \t"), e = item.find_last_not_of(" \t");
        if (b != std::string::npos) items.push_back(item.substr(b, e - b + 1));
        start = semi + 1;
    }
    return items;
}

}  // namespace shell
