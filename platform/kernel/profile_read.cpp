// The reads of WIN.INI: one pass over the lines, which stops where the
// first copy of the section ends or when the caller has what it wants.
#include "kernel/profile_read.h"

#include <algorithm>

#include "kernel/profile_file.h"
#include "kernel/profile_lines.h"

namespace profile {
namespace {

// The lines of a text in turn, to the key lines of the first section of
// the name.  Returns false when nothing more is to be read.
class SectionKeys {
public:
    SectionKeys(std::string_view section, const KeyVisit &visit) : section_(trim(section)), visit_(visit) {}

    bool line(std::string_view content) {
        // Before the section only a header can matter.
        if (!found_) {
            size_t first = content.find_first_not_of(" \t");
            if (first == std::string_view::npos || content[first] != '[') return true;
        }
        Line l = parseLine(content);
        if (l.kind == LineKind::Header) {
            if (found_) return false;
            found_ = sameName(l.name, section_);
            return true;
        }
        return l.kind != LineKind::Key || !found_ || visit_(l.name, valueAsRead(l.value));
    }
    bool found() const { return found_; }

private:
    std::string_view section_;
    const KeyVisit &visit_;
    bool found_ = false;
};

}  // namespace

bool readSection(const std::string &path, std::string_view section, const KeyVisit &visit, std::string &why) {
    SectionKeys keys(section, visit);
    LineSplitter::Visit line = [&](std::string_view, std::string_view content) { return keys.line(content); };
    LineSplitter lines(line);
    if (!readPieces(path, [&](std::string_view piece, bool last) { return lines.take(piece, last); }, why))
        return false;
    return keys.found();
}

bool readSection(std::string_view text, std::string_view section, const KeyVisit &visit) {
    SectionKeys keys(section, visit);
    eachLine(text, [&](std::string_view, std::string_view content) { return keys.line(content); });
    return keys.found();
}

// Puts the slot in the table, unless a slot of the same name is there.
bool FirstOfName::place(std::vector<Slot> &table, const Slot &slot) const {
    std::string_view name(names_.data() + slot.at, slot.length);
    for (size_t i = slot.hash & (table.size() - 1);; i = (i + 1) & (table.size() - 1)) {
        Slot &s = table[i];
        if (s.length == 0) {
            s = slot;
            return true;
        }
        if (s.hash == slot.hash && std::string_view(names_.data() + s.at, s.length) == name) return false;
    }
}

bool FirstOfName::operator()(std::string_view name) {
    // The store reads at most kMaxProfileSize bytes: every offset fits.
    Slot slot{0, uint32_t(names_.size()), uint32_t(name.size())};
    names_.append(name);
    for (size_t i = slot.at; i < names_.size(); i++)
        if (names_[i] >= 'A' && names_[i] <= 'Z') names_[i] = char(names_[i] - 'A' + 'a');
    slot.hash = uint32_t(std::hash<std::string_view>()(std::string_view(names_).substr(slot.at)));
    // Half full at most, so that a probe ends soon.
    if (2 * (count_ + 1) > table_.size()) {
        std::vector<Slot> larger(std::max<size_t>(256, table_.size() * 2));
        for (const Slot &s : table_)
            if (s.length != 0) place(larger, s);
        table_ = std::move(larger);
    }
    if (!place(table_, slot)) {
        names_.resize(slot.at);
        return false;
    }
    count_++;
    return true;
}

std::optional<std::string> firstValue(const SectionSource &source, std::string_view section,
                                      std::string_view key) {
    std::optional<std::string> value;
    key = trim(key);
    source(section, [&](std::string_view name, std::string_view v) {
        if (!sameName(name, key)) return true;
        value = std::string(v);
        return false;
    });
    return value;
}

std::optional<std::vector<std::pair<std::string, std::string>>> entries(const SectionSource &source,
                                                                        std::string_view section) {
    std::vector<std::pair<std::string, std::string>> found;
    FirstOfName first;
    bool there = source(section, [&](std::string_view name, std::string_view value) {
        if (first(name)) found.emplace_back(name, value);
        return true;
    });
    if (!there) return std::nullopt;
    return found;
}

SectionSource textSource(std::string_view text) {
    return [text](std::string_view section, const KeyVisit &visit) { return readSection(text, section, visit); };
}

}  // namespace profile
