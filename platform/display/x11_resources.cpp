// Xft.dpi from the resource text (see x11_resources.h).  Each line is
// "name: value"; a name is components joined by "."
// (tight) or "*" (loose, any number of levels between).  Of the lines that
// match, the one the resource manager would pick wins: level by level, an
// entry that names the level beats one that skips it, the name beats the
// class and the class beats "?", and a tight binding beats a loose one.
// Of two equal entries the later wins, as a later merge replaces a line.
#include "x11_resources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace display::x11 {
namespace {

struct Level {
    std::string_view name, cls;
};
constexpr Level kQuery[] = {{"Xft", "Xft"}, {"dpi", "Dpi"}};
constexpr int kLevels = 2;

struct Component {
    bool loose;
    std::string_view text;
};

// A level's precedence as one number: named at all, then how, then bound
// how.  Comparing the levels' numbers left to right orders the entries.
int rank(bool present, int quality, bool tight) { return present ? 8 + quality * 2 + tight : 0; }

int quality(std::string_view text, const Level &level) {
    if (text == level.name) return 2;
    if (text == level.cls) return 1;
    return text == "?" ? 0 : -1;
}

std::vector<Component> components(std::string_view name) {
    std::vector<Component> out;
    bool loose = false;
    size_t at = 0;
    while (at < name.size()) {
        if (name[at] == '.' || name[at] == '*') {
            loose = loose || name[at] == '*';
            at++;
            continue;
        }
        size_t end = name.find_first_of(".*", at);
        if (end == std::string_view::npos) end = name.size();
        out.push_back({loose, name.substr(at, end - at)});
        loose = false;
        at = end;
    }
    return out;
}

// Matches the components to the query's levels; false when they do not
// match, else each level's rank in ranks.
bool match(const std::vector<Component> &cs, int ranks[kLevels]) {
    if (cs.empty() || cs.size() > (size_t)kLevels) return false;
    // One component names the last level and must skip the first loosely;
    // two name both.
    int skipped = kLevels - (int)cs.size();
    if (skipped > 0 && !cs[0].loose) return false;
    for (int level = 0; level < kLevels; level++) {
        if (level < skipped) {
            ranks[level] = rank(false, 0, false);
            continue;
        }
        const Component &c = cs[(size_t)(level - skipped)];
        int q = quality(c.text, kQuery[level]);
        if (q < 0) return false;
        ranks[level] = rank(true, q, !c.loose);
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

int resourceDpi(const char *resources) {
    if (!resources) return 0;
    std::string_view text(resources);
    int best[kLevels] = {};
    std::string_view value;
    bool found = false;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        int ranks[kLevels];
        if (!match(components(trimmed(line.substr(0, colon))), ranks)) continue;
        // Not below the best so far: an equal entry later in the text wins.
        if (found && std::lexicographical_compare(ranks, ranks + kLevels, best, best + kLevels))
            continue;
        std::memcpy(best, ranks, sizeof best);
        value = trimmed(line.substr(colon + 1));
        found = true;
    }
    if (!found || value.empty() || value.size() > 31) return 0;
    char number[32] = {};
    value.copy(number, value.size());
    char *end = nullptr;
    double dpi = std::strtod(number, &end);
    // No libm for this: loading it would cost the start more than Xrm did.
    if (end == number || !(dpi > 0 && dpi < 100000)) return 0;
    return (int)(dpi + 0.5);
}

}  // namespace display::x11
