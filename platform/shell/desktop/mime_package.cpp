// The package of our own types and its compilation.
#include "shell/desktop/mime_package.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <unordered_set>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kernel/exec.h"
#include "shell/desktop/desktop_file.h"
#include "shell/desktop/mime_database.h"
#include "shell/desktop/xdg.h"

namespace shell::package {
namespace {

std::string escaped(const std::string &text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Whether the database now has every pattern of the package.
bool compiled(const std::string &text) {
    std::string problem;
    std::string globs = desktop_file::textOf(xdg::dataHome() + "/mime/globs2", problem);
    // The patterns globs2 holds: each line's text after its weight and
    // type (ours have no flags after it).
    std::unordered_set<std::string_view> patterns;
    for (size_t at = 0; at < globs.size();) {
        size_t nl = globs.find('\n', at);
        if (nl == std::string::npos) nl = globs.size();
        std::string_view line(globs.data() + at, nl - at);
        size_t first = line.find(':'), second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second != std::string_view::npos) patterns.insert(line.substr(second + 1));
        at = nl + 1;
    }
    for (size_t at = text.find("<glob pattern=\""); at != std::string::npos;
         at = text.find("<glob pattern=\"", at + 1)) {
        size_t b = at + 15, e = text.find('"', b);
        // globs2 has the pattern as it is meant, not as XML spells it.
        std::string pattern = text.substr(b, e - b);
        for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
            for (size_t p = pattern.find(from); p != std::string::npos; p = pattern.find(from, p + 1))
                pattern.replace(p, std::strlen(from), to);
        if (!patterns.count(pattern)) return false;
    }
    return true;
}

// The suffix as a glob's literal text: a suffix of "*" is the files named
// "x.*", not every file with a dot.
std::string globLiteral(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '*' || c == '?' || c == '[' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::string file() { return xdg::dataHome() + "/mime/packages/forkopen.xml"; }

std::string text(const std::map<std::string, std::string> &types) {
    if (types.empty()) return "";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- Written by the opener's desktop sync for the suffixes associated\n"
        "     in WIN.INI [Extensions] that the MIME database does not know. -->\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const auto &[type, suffix] : types) {
        xml += "  <mime-type type=\"" + escaped(type) + "\">\n";
        xml += "    <comment>." + escaped(suffix) + " file</comment>\n";
        // Matched without regard to case, as the opener matches suffixes.
        xml += "    <glob pattern=\"*." + escaped(globLiteral(mime::lowerCase(suffix))) + "\"/>\n";
        xml += "  </mime-type>\n";
    }
    return xml + "</mime-info>\n";
}

std::string current(std::string &why) { return desktop_file::textOf(file(), why); }

std::vector<std::string> entries(const std::string &dir) {
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent *e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
    return names;
}

bool install(const std::string &text, std::string &why) {
    if (text.empty()) {
        if (unlink(file().c_str()) != 0 && errno != ENOENT) {
            why = "cannot remove " + file() + ": " + std::strerror(errno);
            return false;
        }
    } else if (!desktop_file::write(file(), text, true, why)) {
        return false;
    }
    std::string dir = xdg::dataHome() + "/mime";
    // The compiled database is ours alone and made again from the package
    // whenever it is wrong, so it need not be flushed file by file: that
    // flush is most of the tool's time for a few thousand types.
    setenv("PKGSYSTEM_ENABLE_FSYNC", "0", 0);
    // It reads every package there; one it cannot get through must not
    // hold the sync (and every sync after it) for ever.
    int status = kernel::runAndWait({"update-mime-database", dir}, why, std::chrono::seconds(15));
    // It says a package it cannot read is bad, but still ends with 0.
    if (status == 0 && compiled(text)) return true;
    if (status >= 0) why = "update-mime-database " + dir + " did not take " + file();
    why += " (the MIME database comes with Debian's shared-mime-info)";
    return false;
}

}  // namespace shell::package
