// An installed application's start, as the desktop makes it: the entry
// found by its ID, refused when hidden or when its TryExec program is
// missing, its Exec line with the file, in its Path, in a terminal when
// Terminal=true; and the applications a suffix's files may be opened
// with, which the program offers the user.
#include "shell/desktop/applications.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "kernel/exec.h"
#include "shell/desktop/application_list.h"
#include "shell/desktop/desktop_entry.h"
#include "shell/desktop/mimeapps.h"

namespace shell {
namespace {

const char kGroup[] = "Desktop Entry";

std::string plainValue(const KeyFile &entry, const char *key) {
    return unescapeValue(entry.value(kGroup, key).value_or(""));
}

bool isTrue(const KeyFile &entry, const char *key) { return plainValue(entry, key) == "true"; }

// The entry the ID names, or nothing with why.  A Hidden entry is one the
// user took away: it hides the system's entry of the same ID too, so the
// search ends at it.
std::optional<KeyFile> findEntry(const std::string &id, std::string &path, std::string &why) {
    std::optional<std::string> found = mimeapps::desktopEntry(id);
    if (!found) {
        why = id + " is not installed (no such desktop entry in the applications folders)";
        return std::nullopt;
    }
    path = *found;
    // Read as every desktop file is: bounded, and never blocked on.
    std::optional<KeyFile> entry = readEntry(path, why);
    if (!entry) return std::nullopt;
    if (isTrue(*entry, "Hidden")) {
        why = id + " is hidden (Hidden=true in " + path + ")";
        return std::nullopt;
    }
    return entry;
}

// The program may run in a folder of its own, where the file's relative
// name would name nothing.
std::string absolute(const std::string &file) {
    if (file.empty() || file[0] == '/') return file;
    char *here = getcwd(nullptr, 0);
    std::string path = here ? std::string(here) + "/" + file : file;
    free(here);
    return path;
}

bool start(const std::string &id, const std::string &file, kernel::ApplicationStart &start, std::string &why) {
    std::string path;
    std::optional<KeyFile> entry = applicationEntry(id, path, why);
    if (!entry) return false;
    start.argv = execFor(path, absolute(file), why);
    if (start.argv.empty()) return false;
    start.folder = plainValue(*entry, "Path");
    start.terminal = isTrue(*entry, "Terminal");
    return true;
}

bool inTerminal(const std::string &program) {
    std::string path, why;
    std::optional<KeyFile> entry = findEntry(program + ".desktop", path, why);
    return entry && isTrue(*entry, "Terminal");
}

std::string title(const std::string &id) {
    std::string path, why;
    std::optional<KeyFile> entry = findEntry(id, path, why);
    return entry ? localizedValue(*entry, "Name") : "";
}

std::vector<kernel::InstalledApplication> forSuffix(const std::string &suffix, std::vector<std::string> &types) {
    return applicationsForSuffix(suffix, types);
}

const kernel::Applications kApplications = {start, inTerminal, title, forSuffix};

}  // namespace

std::optional<KeyFile> applicationEntry(const std::string &id, std::string &path, std::string &why) {
    std::optional<KeyFile> entry = findEntry(id, path, why);
    if (!entry) return std::nullopt;
    std::string type = plainValue(*entry, "Type");
    if (type != "Application") {
        why = id + " is not an application (Type=" + type + ")";
        return std::nullopt;
    }
    std::string tryExec = plainValue(*entry, "TryExec"), found, spelling;
    if (!tryExec.empty() && kernel::findProgram(tryExec, found, spelling) != 0) {
        why = id + " is not usable: its program " + tryExec + " is not installed";
        return std::nullopt;
    }
    return entry;
}

void installApplications() { kernel::installApplications(&kApplications); }

}  // namespace shell
