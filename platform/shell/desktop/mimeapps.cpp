// The lookup of the default application across the mimeapps.list files.
#include "shell/desktop/mimeapps.h"

#include <sys/stat.h>

#include <algorithm>

#include "shell/desktop/keyfile.h"
#include "shell/desktop/xdg.h"

namespace shell::mimeapps {
namespace {

bool isFile(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

KeyFile readKeyFile(const std::string &path) { return KeyFile(fileText(path)); }

void addDir(std::vector<ListFile> &files, const std::string &dir) {
    for (const std::string &d : xdg::desktops()) files.push_back({dir + "/" + d + "-mimeapps.list", true});
    files.push_back({dir + "/mimeapps.list", false});
}

std::vector<std::string> applicationDirs() {
    std::vector<std::string> dirs{xdg::dataHome() + "/applications"};
    for (const std::string &d : xdg::dataDirs()) dirs.push_back(d + "/applications");
    return dirs;
}

bool contains(const std::vector<std::string> &list, const std::string &item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::vector<ListFile> lookupOrder() {
    std::vector<ListFile> files;
    addDir(files, xdg::configHome());
    for (const std::string &d : xdg::configDirs()) addDir(files, d);
    addDir(files, xdg::dataHome() + "/applications");
    for (const std::string &d : xdg::dataDirs()) addDir(files, d + "/applications");
    return files;
}

std::string userFile() { return xdg::configHome() + "/mimeapps.list"; }

std::string fileDecidingDefault(const std::string &type) {
    for (const std::string &d : xdg::desktops()) {
        std::string path = xdg::configHome() + "/" + d + "-mimeapps.list";
        if (isFile(path) && readKeyFile(path).value(kDefaults, type)) return path;
    }
    return userFile();
}

std::optional<std::string> desktopEntry(const std::string &id) {
    if (id.empty() || id.find('/') != std::string::npos) return std::nullopt;
    for (const std::string &dir : applicationDirs()) {
        // vendor-foo.desktop may live as vendor/foo.desktop.
        std::string name = id;
        for (size_t dash = 0;; dash++) {
            if (isFile(dir + "/" + name)) return dir + "/" + name;
            dash = name.find('-', dash);
            if (dash == std::string::npos) break;
            name[dash] = '/';
        }
    }
    return std::nullopt;
}

std::optional<std::string> defaultFor(const std::string &type, const std::string &skip) {
    std::vector<ListFile> files = lookupOrder();
    auto usable = [&](const std::string &id) { return id != skip && desktopEntry(id); };
    for (const ListFile &f : files) {
        auto list = readKeyFile(f.path).value(kDefaults, type);
        if (!list) continue;
        for (const std::string &id : splitList(*list))
            if (usable(id)) return id;
    }
    // No default set: the most preferred associated application.  A
    // removal in a file hides the association for every less important one.
    std::vector<std::string> removed;
    for (const ListFile &f : files) {
        if (f.desktopSpecific) continue;
        KeyFile k = readKeyFile(f.path);
        for (const std::string &id : splitList(k.value(kAdded, type).value_or("")))
            if (!contains(removed, id) && usable(id)) return id;
        for (const std::string &id : splitList(k.value(kRemoved, type).value_or(""))) removed.push_back(id);
    }
    for (const std::string &dir : applicationDirs()) {
        KeyFile cache = readKeyFile(dir + "/mimeinfo.cache");
        for (const std::string &id : splitList(cache.value("MIME Cache", type).value_or("")))
            if (!contains(removed, id) && usable(id)) return id;
    }
    return std::nullopt;
}

}  // namespace shell::mimeapps
