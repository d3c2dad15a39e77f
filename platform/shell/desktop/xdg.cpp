// The XDG base directories: where a user's and the system's desktop files
// live.  A relative path in one of the variables is ignored, as desktops do.
#include "shell/desktop/xdg.h"

#include <cstdlib>

namespace shell::xdg {
namespace {

// Without an absolute HOME there is no home: never the current folder,
// which would put the desktop's files wherever the program was started.
std::string home() {
    const char *h = std::getenv("HOME");
    return h && *h == '/' ? h : "";
}

std::string variable(const char *name) {
    const char *v = std::getenv(name);
    return v && *v == '/' ? v : "";
}

std::vector<std::string> split(const std::string &text, char sep, bool absolute) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        while (part.size() > 1 && part.back() == '/') part.pop_back();
        if (!part.empty() && (!absolute || part.front() == '/')) parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

std::vector<std::string> list(const char *name, const char *fallback) {
    const char *v = std::getenv(name);
    std::vector<std::string> dirs = split(v && *v ? v : "", ':', true);
    return dirs.empty() ? split(fallback, ':', true) : dirs;
}

}  // namespace

std::string dataHome() {
    std::string v = variable("XDG_DATA_HOME");
    if (v.empty() && !home().empty()) v = home() + "/.local/share";
    return v;
}

std::vector<std::string> dataDirs() { return list("XDG_DATA_DIRS", "/usr/local/share:/usr/share"); }

std::string configHome() {
    std::string v = variable("XDG_CONFIG_HOME");
    if (v.empty() && !home().empty()) v = home() + "/.config";
    return v;
}

std::vector<std::string> configDirs() { return list("XDG_CONFIG_DIRS", "/etc/xdg"); }

std::vector<std::string> desktops() {
    const char *v = std::getenv("XDG_CURRENT_DESKTOP");
    std::vector<std::string> names = split(v ? v : "", ':', false);
    for (std::string &n : names)
        for (char &c : n)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return names;
}

}  // namespace shell::xdg
