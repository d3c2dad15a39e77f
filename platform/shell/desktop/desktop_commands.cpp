// winopen's desktop commands and its fallback.
#include "shell/desktop/desktop_commands.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/exec.h"
#include "kernel/profile.h"
#include "shell/desktop/desktop_caches.h"
#include "shell/desktop/desktop_entry.h"
#include "shell/desktop/mime_database.h"
#include "shell/desktop/mimeapps.h"
#include "shell/desktop/sync.h"
#include "shell/desktop/sync_process.h"
#include "shell/desktop/xdg.h"

namespace shell {
namespace {

// Everything on standard error, where a terminal shows it; a sync started
// by the dialog also shows, in one box, the suffixes just left alone.
void report(const sync::Outcome &o, bool fromDialog, void (*tell)(const std::string &)) {
    for (const std::string &t : o.claimed) std::fprintf(stderr, "winopen: claimed %s\n", t.c_str());
    for (const std::string &t : o.released) std::fprintf(stderr, "winopen: released %s\n", t.c_str());
    for (const std::string &n : o.notes) std::fprintf(stderr, "winopen: %s\n", n.c_str());
    if (!o.ok) std::fprintf(stderr, "winopen: the desktop sync changed nothing: %s\n", o.why.c_str());
    if (!fromDialog || o.newlyLeftAlone.empty()) return;
    // The user who just associated such a suffix hears it beside the
    // dialog; WIN.INI has the association all the same.
    std::string names;
    for (const std::string &suffix : o.newlyLeftAlone) names += (names.empty() ? "\"." : ", \".") + suffix + "\"";
    bool one = o.newlyLeftAlone.size() == 1;
    tell("The association" + std::string(one ? " of " : "s of ") + names + (one ? " is" : " are") +
         " in WIN.INI, but the desktop was left alone: " + (one ? "its" : "their") +
         " files are programs, and opening one would run it.");
}

// A desktop that keeps the associations in a cache sees the change only
// when the cache is built again.
void refreshAfterChange(const sync::Outcome &o) {
    if (!o.ok || (o.claimed.empty() && o.released.empty())) return;
    std::string builder = refreshDesktopCaches();
    if (!builder.empty()) std::fprintf(stderr, "winopen: %s rebuilds the desktop's cache\n", builder.c_str());
}

std::string baseName(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// The file's types: by its name, else by its first bytes.
std::vector<std::string> typesOfFile(const mime::Database &db, const std::string &file) {
    std::vector<std::string> types = db.typesOfName(baseName(file));
    if (types.empty()) types.push_back(mime::typeOfContent(file));
    return types;
}

}  // namespace

bool followsThisProfile() {
    const char *set = std::getenv("WININI");
    if (!set || !*set) return true;
    std::string config = xdg::configHome();
    if (config.empty()) return false;
    std::string ours = profile::path(), usual = config + "/win.ini";
    if (ours == usual) return true;
    struct stat a, b;
    return stat(ours.c_str(), &a) == 0 && stat(usual.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::optional<int> desktopCommand(int argc, char **argv, void (*tell)(const std::string &)) {
    // A sync started after a change carries its start's mark (sync_process.h).
    bool fromDialog = argc == 3 && std::strcmp(argv[2], kFromDialog) == 0;
    bool afterChange = fromDialog || (argc == 3 && std::strcmp(argv[2], kFromTool) == 0);
    if (argc != 2 && !afterChange) return std::nullopt;
    if (std::strcmp(argv[1], "--sync") == 0) {
        // Another profile (a test's, a copy being edited) is no reason to
        // change the user's desktop; asked by hand, the sync follows it.
        if (afterChange && !followsThisProfile()) return 0;
        if (!sync::enabled()) {
            // Off means off for what was claimed before, too.
            sync::Outcome o = sync::release();
            report(o, false, tell);
            refreshAfterChange(o);
            std::fprintf(stderr, "winopen: the desktop sync is off (DesktopSync in WIN.INI [windows])%s\n",
                         o.ok && !o.released.empty() ? ": every type it had claimed was given back" : "");
            return o.ok ? 0 : 1;
        }
        sync::Outcome o = sync::run();
        report(o, fromDialog, tell);
        refreshAfterChange(o);
        return o.ok ? 0 : 1;
    }
    if (std::strcmp(argv[1], "--release") == 0 && !afterChange) {
        sync::Outcome o = sync::release();
        report(o, false, tell);
        refreshAfterChange(o);
        return o.ok ? 0 : 1;
    }
    return std::nullopt;
}

bool mustNotRun(const std::string &file) {
    std::string problem;
    mime::Database db = mime::Database::load(problem);
    for (const std::string &type : typesOfFile(db, file))
        if (sync::launchable(db, type)) return true;
    return false;
}

bool openWithPreviousDefault(const std::string &file, std::string &why) {
    if (xdg::dataHome().empty()) return false;
    std::string problem;
    mime::Database db = mime::Database::load(problem);
    for (const std::string &type : typesOfFile(db, file)) {
        for (const std::string &t : db.typeAndParents(type)) {
            auto previous = sync::previousDefault(t, why);
            if (!why.empty()) return false;
            if (!previous) continue;
            // Only an ID names an entry to start: any other name would be
            // started as a plain program.
            auto entry = mimeapps::desktopEntry(*previous);
            if (!entry || !kernel::isDesktopId(*previous)) {
                why = *previous + ", the desktop's application for " + t + " files, is not installed";
                return false;
            }
            // An entry that starts the opener would start us again, and
            // again: the chain ends here.
            if (runsOpener(*entry)) {
                why = *previous + ", the desktop's application for " + t + " files, starts winopen itself";
                return false;
            }
            // Started as the button menu starts an application: its Exec
            // line's field codes, its Path, its terminal.
            if (kernel::startProgram({*previous, file}, why) > 32) return true;
            if (why.empty()) why = *previous + ", the desktop's application for " + t + " files, could not be started";
            return false;
        }
    }
    return false;
}

}  // namespace shell
