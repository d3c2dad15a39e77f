// The lookup of the default application across the mimeapps.list files.
#include "shell/desktop/mimeapps.h"

#include <sys/stat.h>

#include <algorithm>

#include "shell/desktop/desktop_entry.h"
#include "shell/desktop/desktop_file.h"
#include "shell/desktop/mime_database.h"
#include "shell/desktop/xdg.h"

namespace shell::mimeapps {
namespace {

// stat() follows links, so a link to a regular file counts, while a dangling link or a folder does
// not.
bool isFile(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The desktop-specific files go in marked defaultsOnly, so defaultFor() takes no added or removed
// associations from them.
void addDir(std::vector<ListFile> &files, const std::string &dir) {
    for (const std::string &d : xdg::desktops()) files.push_back({dir + "/" + d + "-mimeapps.list", true});
    files.push_back({dir + "/mimeapps.list", false});
}

// An applications folder may also hold the older defaults.list, which
// GLib still reads there (never in a configuration folder), after the
// folder's mimeapps.list files and for defaults only.
void addApplicationsDir(std::vector<ListFile> &files, const std::string &dir) {
    addDir(files, dir);
    files.push_back({dir + "/defaults.list", true});
}

bool contains(const std::vector<std::string> &list, const std::string &item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Lists::file() returns a reference, so a path that was not loaded needs an empty file that
// outlives the call.
const KeyFile kNone;

}  // namespace

// The order is the precedence itself: defaultFor() walks it from the front and stops at the first
// usable application.
std::vector<ListFile> lookupOrder() {
    std::vector<ListFile> files;
    addDir(files, xdg::configHome());
    for (const std::string &d : xdg::configDirs()) addDir(files, d);
    for (const std::string &d : applicationDirs()) addApplicationsDir(files, d);
    return files;
}

std::vector<std::string> applicationDirs() {
    std::vector<std::string> dirs{xdg::dataHome() + "/applications"};
    for (const std::string &d : xdg::dataDirs()) dirs.push_back(d + "/applications");
    return dirs;
}

std::string userFile() { return xdg::configHome() + "/mimeapps.list"; }

std::vector<std::string> writableFiles() {
    std::vector<std::string> files;
    for (const std::string &d : xdg::desktops()) files.push_back(xdg::configHome() + "/" + d + "-mimeapps.list");
    files.push_back(userFile());
    return files;
}

std::optional<std::string> desktopEntry(const std::string &id) {
    // An id holding a slash is refused, so that it cannot name a path of its own below or outside
    // the folder.
    if (id.empty() || id.find('/') != std::string::npos) return std::nullopt;
    for (const std::string &dir : applicationDirs()) {
        // vendor-foo.desktop may live as vendor/foo.desktop.
        std::string name = id;
        // Each pass turns one more dash into a slash, from the left, and keeps those already
        // turned: a-b-c.desktop is tried as itself, then a/b-c.desktop, then a/b/c.desktop. All
        // spellings are tried in one folder before the next, less important one.
        for (size_t dash = 0;; dash++) {
            if (isFile(dir + "/" + name)) return dir + "/" + name;
            dash = name.find('-', dash);
            if (dash == std::string::npos) break;
            name[dash] = '/';
        }
    }
    return std::nullopt;
}

std::optional<std::string> valueFor(const KeyFile &file, const std::string &group, const std::string &type,
                                    const mime::Database &db) {
    if (auto v = file.value(group, type)) return v;
    for (const std::string &alias : db.aliasesOf(type))
        if (auto v = file.value(group, alias)) return v;
    return std::nullopt;
}

Lists Lists::load(const mime::Database &db, std::string &why) {
    Lists l;
    // Only the address is kept, so the database must outlive the Lists.
    l.db_ = &db;
    l.order_ = lookupOrder();
    // A path that occurs twice in the order is read only once.
    for (const ListFile &f : l.order_)
        if (!l.files_.count(f.path)) l.files_.emplace(f.path, KeyFile(desktop_file::textOf(f.path, why)));
    // Kept in folder order, as defaultFor() takes the first match.
    for (const std::string &dir : applicationDirs())
        l.caches_.emplace_back(desktop_file::textOf(dir + "/mimeinfo.cache", why));
    return l;
}

const KeyFile &Lists::file(const std::string &path) const {
    auto it = files_.find(path);
    return it == files_.end() ? kNone : it->second;
}

// Decided from the files as loaded; changes planned since then do not show here.
std::string Lists::fileDecidingDefault(const std::string &type) const {
    for (const std::string &path : writableFiles())
        if (path != userFile() && valueFor(file(path), kDefaults, type, *db_)) return path;
    return userFile();
}

// The skip test stays outside the cache, so a remembered answer holds whatever skip a later call
// passes.
bool Lists::usable(const std::string &id, const std::string &skip) const {
    if (id == skip) return false;
    // False is a placeholder; only a newly added id costs the search of the folders and the look
    // into its entry.
    auto [it, added] = usable_.try_emplace(id, false);
    if (added) {
        auto path = desktopEntry(id);
        it->second = path && !runsOpener(*path);
    }
    return it->second;
}

// A default list with no usable id does not end the search: the next file is asked.
std::optional<std::string> Lists::defaultFor(const std::string &type, const std::string &skip) const {
    for (const ListFile &f : order_) {
        auto list = valueFor(file(f.path), kDefaults, type, *db_);
        if (!list) continue;
        for (const std::string &id : splitList(*list))
            if (usable(id, skip)) return id;
    }
    // No default set: the most preferred associated application.  A
    // removal in a file hides the association for every less important one.
    std::vector<std::string> removed;
    for (const ListFile &f : order_) {
        if (f.defaultsOnly) continue;
        const KeyFile &k = file(f.path);
        // A file's additions are read before its removals, so an id in both is still found here
        // and hidden only from later files and the caches.
        for (const std::string &id : splitList(valueFor(k, kAdded, type, *db_).value_or("")))
            if (!contains(removed, id) && usable(id, skip)) return id;
        for (const std::string &id : splitList(valueFor(k, kRemoved, type, *db_).value_or(""))) removed.push_back(id);
    }
    // The caches are asked under the type's own name only, not its aliases, and the removals of
    // every file read above apply.
    for (const KeyFile &cache : caches_)
        for (const std::string &id : splitList(cache.value("MIME Cache", type).value_or("")))
            if (!contains(removed, id) && usable(id, skip)) return id;
    return std::nullopt;
}

}  // namespace shell::mimeapps
