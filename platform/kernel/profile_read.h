// What a read finds in WIN.INI, in one pass over the file and without
// keeping it: the file is read in pieces, each line is looked at once, and
// the pass ends as soon as what was asked for is known.  Of a section's
// copies the first counts, and in it the first key of a name; a later copy
// of a section is never read, so a pass ends at the first copy's end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace profile {

// Called with each key line's name and value (as a read gives it) of the
// first section of a name, in file order, duplicates included; returns
// false when it wants no more.
using KeyVisit = std::function<bool(std::string_view name, std::string_view value)>;

// The section's keys from the file at path.  Returns whether the section
// is there; why is set only when a file that is there could not be read.
bool readSection(const std::string &path, std::string_view section, const KeyVisit &visit, std::string &why);

// The same from a text in memory.
bool readSection(std::string_view text, std::string_view section, const KeyVisit &visit);

// Tells the first key of each name from the later ones, A to Z folded.
// Keeps each name once, folded, in one text, and a table of where each
// stands: no allocation for a name, since a section may hold thousands.
class FirstOfName {
public:
    bool operator()(std::string_view name);

private:
    // A name's place in names_; length 0 is an empty slot, as no key's
    // name is empty.
    struct Slot {
        uint32_t hash = 0, at = 0, length = 0;
    };
    bool place(std::vector<Slot> &table, const Slot &slot) const;

    std::string names_;
    std::vector<Slot> table_;
    size_t count_ = 0;
};

// A read of one section from a file or a text: readSection with its
// source bound.
using SectionSource = std::function<bool(std::string_view section, const KeyVisit &visit)>;

// The value of the first key of that name in the first section of that
// name; nothing when either is missing.
std::optional<std::string> firstValue(const SectionSource &source, std::string_view section,
                                      std::string_view key);

// The names and values of the section's keys, each name once with its
// first value, in file order; nothing when the section is missing.
std::optional<std::vector<std::pair<std::string, std::string>>> entries(const SectionSource &source,
                                                                        std::string_view section);

// A text in memory as a source, for the tests and the fuzz targets.
SectionSource textSource(std::string_view text);

}  // namespace profile
