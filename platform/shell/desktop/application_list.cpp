// The applications for a suffix's types, gathered as GLib gathers them for
// a type: folder by folder, most important first, each folder's added
// associations, then its removed ones, then its own applications; the
// type first, then each type it is a kind of.  An application found once
// stays found, and one removed before it was found is never found.
#include "shell/desktop/application_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>

#include "shell/desktop/applications.h"
#include "shell/desktop/desktop_entry.h"
#include "shell/desktop/desktop_file.h"
#include "shell/desktop/keyfile.h"
#include "shell/desktop/mime_database.h"
#include "shell/desktop/mime_package.h"
#include "shell/desktop/mimeapps.h"

namespace shell {
namespace {

// One folder of the lookup: its mimeapps.list files, and for an
// applications folder the types its own entries and its cache name.
struct Folder {
    std::vector<KeyFile> lists;
    std::map<std::string, std::vector<std::string>> ownTypes;  // type: ids
};

std::string folderOf(const std::string &path) { return path.substr(0, path.rfind('/')); }

bool contains(const std::vector<std::string> &ids, const std::string &id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void addOnce(std::vector<std::string> &ids, const std::string &id) {
    if (!contains(ids, id)) ids.push_back(id);
}

// The types the entries under sub (a folder of vendor entries, or the
// applications folder itself) handle, their IDs joined from the folders'
// names as the desktop makes them.  An ID belongs to the most important
// folder that has it: a copy further down is hidden by it.  A folder
// reached by a symbolic link is not entered, so a link to a folder above
// it cannot make the walk go round for ever.
void readEntries(const std::string &dir, const std::string &sub, const mime::Database &db, Folder &folder) {
    for (const std::string &name : package::entries(dir + sub)) {
        std::string path = dir + sub + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            readEntries(dir, sub + "/" + name, db, folder);
            continue;
        }
        if (!kernel::isDesktopId(name)) continue;
        std::string id = (sub + "/" + name).substr(1);
        std::replace(id.begin(), id.end(), '/', '-');
        if (mimeapps::desktopEntry(id) != path) continue;
        std::string why;
        std::optional<KeyFile> entry = readEntry(path, why);
        if (!entry) continue;
        for (const std::string &type :
             splitList(unescapeValue(entry->value("Desktop Entry", "MimeType").value_or(""))))
            addOnce(folder.ownTypes[db.unalias(type)], id);
    }
}

// What an applications folder's cache and its entries say.
void readOwnTypes(const std::string &dir, const mime::Database &db, Folder &folder) {
    std::string problem;
    KeyFile cache(desktop_file::textOf(dir + "/mimeinfo.cache", problem));
    for (const std::string &type : cache.keys("MIME Cache"))
        for (const std::string &id : splitList(cache.value("MIME Cache", type).value_or("")))
            addOnce(folder.ownTypes[db.unalias(type)], id);
    readEntries(dir, "", db, folder);
}

std::vector<Folder> readFolders(const mime::Database &db) {
    std::vector<std::string> applicationDirs = mimeapps::applicationDirs();
    std::vector<Folder> folders;
    std::string last, problem;
    for (const mimeapps::ListFile &f : mimeapps::lookupOrder()) {
        std::string dir = folderOf(f.path);
        if (folders.empty() || dir != last) {
            folders.emplace_back();
            last = dir;
            if (contains(applicationDirs, dir)) readOwnTypes(dir, db, folders.back());
        }
        // defaults.list and the desktops' own files give defaults only.
        if (!f.defaultsOnly) folders.back().lists.emplace_back(desktop_file::textOf(f.path, problem));
    }
    return folders;
}

std::vector<std::string> gather(const std::vector<std::string> &types, const mime::Database &db) {
    std::vector<Folder> folders = readFolders(db);
    std::vector<std::string> found, removed;
    auto take = [&](const std::string &id) {
        if (!contains(found, id) && !contains(removed, id)) found.push_back(id);
    };
    for (const std::string &type : types)
        for (const Folder &folder : folders) {
            for (const KeyFile &list : folder.lists) {
                for (const std::string &id :
                     splitList(mimeapps::valueFor(list, mimeapps::kAdded, type, db).value_or("")))
                    take(id);
                for (const std::string &id :
                     splitList(mimeapps::valueFor(list, mimeapps::kRemoved, type, db).value_or("")))
                    addOnce(removed, id);
            }
            if (auto it = folder.ownTypes.find(type); it != folder.ownTypes.end())
                for (const std::string &id : it->second) take(id);
        }
    return found;
}

// The application as the list shows it, or nothing when the desktop's
// choosers would not show it.
std::optional<kernel::InstalledApplication> shown(const std::string &id) {
    std::string path, why;
    std::optional<KeyFile> entry = applicationEntry(id, path, why);
    if (!entry || unescapeValue(entry->value("Desktop Entry", "NoDisplay").value_or("")) == "true" ||
        runsOpener(path))
        return std::nullopt;
    std::string name = localizedValue(*entry, "Name");
    return kernel::InstalledApplication{id, name.empty() ? id : name};
}

}  // namespace

std::vector<kernel::InstalledApplication> applicationsForSuffix(const std::string &suffix,
                                                                std::vector<std::string> &types) {
    std::string problem;
    mime::Database db = mime::Database::load(problem);
    types = db.typesOfSuffix(suffix);
    std::vector<std::string> chain;
    for (const std::string &type : types)
        for (const std::string &t : db.typeAndParents(type)) addOnce(chain, t);
    std::vector<kernel::InstalledApplication> list;
    for (const std::string &id : gather(chain, db))
        if (std::optional<kernel::InstalledApplication> a = shown(id)) list.push_back(*a);
    // By name, as the user looks for it; the same name twice keeps its IDs'
    // order, so the list reads the same each time.
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
        std::string x = mime::lowerCase(a.name), y = mime::lowerCase(b.name);
        return x != y ? x < y : a.id < b.id;
    });
    return list;
}

}  // namespace shell
