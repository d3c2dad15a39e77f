// The globs files and the subclasses of the shared MIME database.
#include "shell/desktop/mime_database.h"

#include <fnmatch.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "kernel/utf8.h"
#include "shell/desktop/xdg.h"

namespace shell::mime {
namespace {

struct Rule {
    int weight;
    std::string type, pattern;
    bool caseSensitive;
};

// The directories in their order of importance, the user's first.
std::vector<std::string> mimeDirs() {
    std::vector<std::string> dirs{xdg::dataHome() + "/mime"};
    for (const std::string &d : xdg::dataDirs()) dirs.push_back(d + "/mime");
    return dirs;
}

// One directory's rules, and the types whose patterns it deletes.
void readGlobs(const std::string &dir, std::vector<Rule> &rules, std::set<std::string> &deleted) {
    std::ifstream in(dir + "/globs2");
    bool weighted = bool(in);
    if (!weighted) in.open(dir + "/globs");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        Rule r{50, "", "", false};
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        if (weighted) {
            r.weight = std::atoi(line.substr(0, colon).c_str());
            line = line.substr(colon + 1);
            colon = line.find(':');
            if (colon == std::string::npos) continue;
        }
        r.type = line.substr(0, colon);
        r.pattern = line.substr(colon + 1);
        // The flags come after a further colon; "cs" is the only one yet.
        if (size_t flags = r.pattern.find(':'); weighted && flags != std::string::npos) {
            std::string list = "," + r.pattern.substr(flags + 1) + ",";
            r.caseSensitive = list.find(",cs,") != std::string::npos;
            r.pattern.resize(flags);
        }
        if (r.pattern == "__NOGLOBS__")
            deleted.insert(r.type);
        else if (!r.type.empty() && !r.pattern.empty())
            rules.push_back(r);
    }
}

std::vector<Rule> allRules() {
    std::vector<Rule> rules;
    std::set<std::string> hidden;
    for (const std::string &dir : mimeDirs()) {
        std::vector<Rule> own;
        std::set<std::string> deleted;
        readGlobs(dir, own, deleted);
        for (Rule &r : own)
            if (!hidden.count(r.type)) rules.push_back(std::move(r));
        hidden.insert(deleted.begin(), deleted.end());
    }
    return rules;
}

bool isLiteral(const std::string &pattern) { return pattern.find_first_of("*?[") == std::string::npos; }

size_t characters(const std::string &text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i = kernel::utf8Next(text, i)) n++;
    return n;
}

uint32_t lowerOf(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

uint32_t upperOf(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F))
        return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

void encode(uint32_t c, std::string &out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string mapped(const std::string &text, uint32_t (*map)(uint32_t)) {
    std::string out;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        int n = kernel::utf8SequenceLength(p + i, text.size() - i);
        if (n == 0) {
            out += char(p[i] < 0x80 ? map(p[i]) : p[i]);
            i++;
            continue;
        }
        uint32_t c = kernel::utf8Decode(p + i, n);
        // Only two-byte letters are mapped, to two-byte letters.
        if (n == 2)
            encode(map(c), out);
        else
            out.append(text, i, size_t(n));
        i += size_t(n);
    }
    return out;
}

}  // namespace

std::string lowerCase(const std::string &text) { return mapped(text, lowerOf); }
std::string upperCase(const std::string &text) { return mapped(text, upperOf); }

std::vector<std::string> typesOfName(const std::string &fileName) {
    std::string lower = lowerCase(fileName);
    std::vector<const Rule *> matched;
    std::vector<Rule> rules = allRules();
    for (const Rule &r : rules) {
        const std::string &name = r.caseSensitive ? fileName : lower;
        const std::string pattern = r.caseSensitive ? r.pattern : lowerCase(r.pattern);
        if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) matched.push_back(&r);
    }
    if (std::any_of(matched.begin(), matched.end(), [](const Rule *r) { return isLiteral(r->pattern); }))
        std::erase_if(matched, [](const Rule *r) { return !isLiteral(r->pattern); });
    int weight = 0;
    size_t length = 0;
    for (const Rule *r : matched) weight = std::max(weight, r->weight);
    std::erase_if(matched, [&](const Rule *r) { return r->weight != weight; });
    for (const Rule *r : matched) length = std::max(length, characters(r->pattern));
    std::vector<std::string> types;
    for (const Rule *r : matched)
        if (characters(r->pattern) == length && std::find(types.begin(), types.end(), r->type) == types.end())
            types.push_back(r->type);
    return types;
}

std::vector<std::string> typesOfSuffix(const std::string &suffix) {
    std::vector<std::string> types = typesOfName("x." + lowerCase(suffix));
    for (const std::string &t : typesOfName("x." + upperCase(suffix)))
        if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
    return types;
}

std::vector<std::string> typeAndParents(const std::string &type) {
    std::vector<std::pair<std::string, std::string>> links;
    for (const std::string &dir : mimeDirs()) {
        std::ifstream in(dir + "/subclasses");
        std::string child, parent;
        while (in >> child >> parent) links.emplace_back(child, parent);
    }
    std::vector<std::string> chain{type};
    for (size_t i = 0; i < chain.size(); i++)
        for (const auto &[child, parent] : links)
            if (child == chain[i] && std::find(chain.begin(), chain.end(), parent) == chain.end())
                chain.push_back(parent);
    if (type.rfind("text/", 0) == 0 && std::find(chain.begin(), chain.end(), "text/plain") == chain.end())
        chain.push_back("text/plain");
    return chain;
}

std::string typeOfContent(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    char head[128];
    in.read(head, sizeof head);
    for (std::streamsize i = 0; i < in.gcount(); i++) {
        unsigned char c = static_cast<unsigned char>(head[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F)
            return "application/octet-stream";
    }
    return "text/plain";
}

}  // namespace shell::mime
