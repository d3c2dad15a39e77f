// The reads of WIN.INI: one pass over the lines, which stops where the
// first copy of the section ends or when the caller has what it wants.
#include "kernel/profile_read.h"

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

bool FirstOfName::operator()(std::string_view name) {
    std::string folded(name);
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return seen_.insert(std::move(folded)).second;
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
