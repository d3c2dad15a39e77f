// The key file's lines and the one-line edits on them.
//
// The lines are a linked list over the text as read, each change kept in a
// string of its own, and an index finds a group's appearances and the line
// of each key that counts: a set, a remove or a lookup touches only the
// lines it is about, and the text is put together once, when it is asked
// for.
#include "shell/desktop/keyfile.h"

namespace shell {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
    return t;
}

}  // namespace

KeyFile::KeyFile(std::string text) {
    arena_.push_back(std::move(text));
    parse();
}

KeyFile &KeyFile::operator=(const KeyFile &other) {
    if (this != &other) *this = KeyFile(other.text());
    return *this;
}

std::string_view KeyFile::keep(std::string text) { return arena_.emplace_back(std::move(text)); }

// Reads one line's kind and names into line.
static void classify(std::string_view content, std::string_view &name, size_t &valueBegin, size_t &valueEnd,
                     int &kind, bool &bad) {
    // kind: 0 group, 1 key, 2 other
    std::string_view t = trimmed(content);
    bad = false;
    if (t.empty() || t.front() == '#') {
        kind = 2;
    } else if (t.front() == '[') {
        size_t close = t.find(']');
        bool whole = close == t.size() - 1 && close > 1 && t.substr(1, close - 1).find('[') == std::string_view::npos;
        kind = whole ? 0 : 2;
        bad = !whole;
        if (whole) name = t.substr(1, close - 1);
    } else if (size_t eq = t.find('='); eq != std::string_view::npos && eq > 0) {
        kind = 1;
        name = trimmed(t.substr(0, eq));
        size_t b = size_t(t.data() - content.data()) + eq + 1, e = size_t(t.data() - content.data()) + t.size();
        while (b < e && isBlank(content[b])) b++;
        valueBegin = b;
        valueEnd = e;
    } else {
        kind = 2;
        bad = true;
    }
}

void KeyFile::indexKey(It line) {
    Group &g = groups_[std::string(line->owner->header->name)];
    auto [at, added] = g.keys.try_emplace(line->name, line);
    if (!added) {
        line->hasEarlier = true;
        line->earlier = at->second;
        at->second = line;
    }
}

void KeyFile::parse() {
    std::string_view all = arena_.front();
    Instance *current = nullptr;
    bool sawEnding = false;
    size_t pos = 0, number = 0;
    while (pos < all.size()) {
        number++;
        size_t nl = all.find('\n', pos), contentEnd, end;
        if (nl == std::string_view::npos) {
            contentEnd = end = all.size();
        } else {
            contentEnd = nl > pos && all[nl - 1] == '\r' ? nl - 1 : nl;
            end = nl + 1;
            if (!sawEnding) crlf_ = contentEnd + 1 == nl;
            sawEnding = true;
        }
        std::string_view content = all.substr(pos, contentEnd - pos), ending = all.substr(contentEnd, end - contentEnd);
        std::string_view name;
        size_t vb = 0, ve = 0;
        int kind;
        bool bad;
        classify(content, name, vb, ve, kind, bad);
        bool orphan = kind == 1 && !current;
        if ((bad || orphan || content.find('\0') != std::string_view::npos || ending.find('\0') != std::string_view::npos) &&
            damage_.empty())
            damage_ = "line " + std::to_string(number) + " is not a group, a comment or a key under a group";
        if (orphan) kind = 2;
        pos = end;
        if (kind == 2) {
            bool blank = !bad && trimmed(content).empty();
            // Runs of other lines share one entry, so that a file of
            // comments costs no more than its bytes.
            if (!lines_.empty() && lines_.back().kind == Kind::Other) {
                Line &run = lines_.back();
                run.content = all.substr(size_t(run.content.data() - all.data()), contentEnd - size_t(run.content.data() - all.data()));
                run.ending = ending;
                run.onlyBlank = run.onlyBlank && blank;
                continue;
            }
            Line l{Kind::Other, content, ending, {}, 0, 0, current, blank};
            lines_.push_back(l);
            continue;
        }
        Line l{kind == 0 ? Kind::Group : Kind::Key, content, ending, name, vb, ve, current};
        It at = lines_.insert(lines_.end(), l);
        if (kind == 0) {
            current = &instances_.emplace_back(Instance{at, at});
            at->owner = current;
            auto [g, added] = groups_.try_emplace(std::string(name));
            if (added) groupOrder_.push_back(std::string(name));
            g->second.instances.push_back(current);
        } else {
            current->lastKey = at;
            indexKey(at);
        }
    }
}

const std::string &KeyFile::text() const {
    if (stale_) {
        text_.clear();
        for (const Line &l : lines_) {
            text_ += l.content;
            text_ += l.ending;
        }
        stale_ = false;
    }
    return text_;
}

std::optional<std::string> KeyFile::value(const std::string &group, const std::string &key) const {
    auto g = groups_.find(group);
    if (g == groups_.end()) return std::nullopt;
    auto k = g->second.keys.find(key);
    if (k == g->second.keys.end()) return std::nullopt;
    const Line &l = *k->second;
    return std::string(l.content.substr(l.valueBegin, l.valueEnd - l.valueBegin));
}

std::vector<std::string> KeyFile::keys(const std::string &group) const {
    std::vector<std::string> names;
    auto g = groups_.find(group);
    if (g == groups_.end()) return names;
    for (const Instance *in : g->second.instances)
        for (auto it = std::next(in->header); it != lines_.end() && it->kind != Kind::Group; ++it)
            if (it->kind == Kind::Key && !it->hasEarlier) names.emplace_back(it->name);
    return names;
}

std::vector<std::string> KeyFile::groups() const { return groupOrder_; }

// A whole line after the given one (at the start when there is none).
// After a last line without an ending the file keeps that shape: the line
// before gets a line break and the new last line has no ending, so taking
// it out again (cut()) gives back the very bytes, a last "\r" included.
KeyFile::It KeyFile::insertAfter(std::optional<It> line, std::string text, Kind kind) {
    std::string_view nl = crlf_ ? "\r\n" : "\n";
    It at = line ? std::next(*line) : lines_.begin();
    Line l{kind, keep(std::move(text)), nl};
    if (line && (*line)->ending.empty()) {
        // A last line that ends in "\r" keeps it as its own: "\r\n" after
        // it would read as a line break of two bytes.
        (*line)->ending = (*line)->content.ends_with('\r') ? "\r\n" : "\n";
        l.ending = {};
    }
    stale_ = true;
    return lines_.insert(at, l);
}

// Takes one line out; a last line without an ending takes the line break
// before it along, as insertAfter() added it.
void KeyFile::cut(It line) {
    if (line->ending.empty() && line != lines_.begin()) {
        It before = std::prev(line);
        if (before->content.ends_with('\r') && before->ending == "\r\n")
            before->ending = {};
        else if (before->ending.ends_with('\n'))
            before->ending.remove_suffix(1);
    }
    lines_.erase(line);
    stale_ = true;
}

void KeyFile::set(const std::string &group, const std::string &key, const std::string &value) {
    auto g = groups_.find(group);
    if (g != groups_.end()) {
        if (auto k = g->second.keys.find(key); k != g->second.keys.end()) {
            Line &l = *k->second;
            std::string changed(l.content);
            changed.replace(l.valueBegin, l.valueEnd - l.valueBegin, value);
            l.content = keep(std::move(changed));
            l.valueEnd = l.valueBegin + value.size();
            stale_ = true;
            return;
        }
    }
    Instance *in;
    if (g == groups_.end()) {
        std::optional<It> last;
        if (!lines_.empty()) last = std::prev(lines_.end());
        It header = insertAfter(last, "[" + group + "]", Kind::Group);
        header->name = header->content.substr(1, group.size());
        in = &instances_.emplace_back(Instance{header, header});
        header->owner = in;
        groups_[group].instances.push_back(in);
        groupOrder_.push_back(group);
    } else {
        in = g->second.instances.back();
    }
    It line = insertAfter(in->lastKey, key + "=" + value, Kind::Key);
    line->name = line->content.substr(0, key.size());
    line->valueBegin = key.size() + 1;
    line->valueEnd = line->content.size();
    line->owner = in;
    in->lastKey = line;
    indexKey(line);
}

void KeyFile::remove(const std::string &group, const std::string &key) {
    auto g = groups_.find(group);
    if (g == groups_.end()) return;
    auto k = g->second.keys.find(key);
    if (k == g->second.keys.end()) return;
    It line = k->second;
    g->second.keys.erase(k);
    for (;;) {
        Instance *in = line->owner;
        if (in->lastKey == line) {
            It back = std::prev(line);
            while (back != in->header && back->kind != Kind::Key) --back;
            in->lastKey = back;
        }
        bool more = line->hasEarlier;
        It earlier = line->earlier;
        cut(line);
        if (!more) break;
        line = earlier;
    }
}

void KeyFile::removeIfEmpty(const std::string &group) {
    auto g = groups_.find(group);
    if (g == groups_.end()) return;
    auto &instances = g->second.instances;
    for (size_t i = 0; i < instances.size();) {
        It header = instances[i]->header, next = std::next(header);
        bool empty = next == lines_.end() || next->kind == Kind::Group ||
                     (next->kind == Kind::Other && next->onlyBlank &&
                      (std::next(next) == lines_.end() || std::next(next)->kind == Kind::Group));
        if (!empty) {
            i++;
            continue;
        }
        // Only the header: blank lines after it belong to whatever follows.
        Instance *in = instances[i];
        instances.erase(instances.begin() + long(i));
        cut(header);
        instances_.remove_if([&](const Instance &x) { return &x == in; });
    }
    if (instances.empty()) {
        groups_.erase(g);
        std::erase(groupOrder_, group);
    }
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
