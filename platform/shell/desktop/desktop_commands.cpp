// winopen's desktop commands and its fallback.
#include "shell/desktop/desktop_commands.h"

#include <cstdio>
#include <cstring>

#include "kernel/exec.h"
#include "shell/desktop/desktop_entry.h"
#include "shell/desktop/mime_database.h"
#include "shell/desktop/mimeapps.h"
#include "shell/desktop/sync.h"

namespace shell {
namespace {

void report(const sync::Outcome &o, void (*tell)(const std::string &)) {
    for (const std::string &t : o.claimed) std::printf("claimed %s\n", t.c_str());
    for (const std::string &t : o.released) std::printf("released %s\n", t.c_str());
    for (const std::string &n : o.notes) std::fprintf(stderr, "winopen: %s\n", n.c_str());
    // The user who just associated such a suffix hears it beside the
    // dialog; WIN.INI has the association all the same.
    for (const std::string &suffix : o.newlyLeftAlone)
        tell("The association of \"." + suffix +
             "\" is in WIN.INI, but the desktop was left alone: its files are programs, and "
             "opening one would run it.");
    if (!o.ok) std::fprintf(stderr, "winopen: the desktop sync changed nothing: %s\n", o.why.c_str());
}

std::string baseName(const std::string &path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

std::optional<int> desktopCommand(int argc, char **argv, void (*tell)(const std::string &)) {
    if (argc != 2) return std::nullopt;
    if (std::strcmp(argv[1], "--sync") == 0) {
        if (!sync::enabled()) {
            std::fprintf(stderr, "winopen: the desktop sync is off (DesktopSync in WIN.INI [windows])\n");
            return 0;
        }
        sync::Outcome o = sync::run();
        report(o, tell);
        return o.ok ? 0 : 1;
    }
    if (std::strcmp(argv[1], "--release") == 0) {
        sync::Outcome o = sync::release();
        report(o, tell);
        return o.ok ? 0 : 1;
    }
    return std::nullopt;
}

bool openWithPreviousDefault(const std::string &file, std::string &why) {
    std::vector<std::string> types = mime::typesOfName(baseName(file));
    if (types.empty()) types.push_back(mime::typeOfContent(file));
    for (const std::string &type : types) {
        for (const std::string &t : mime::typeAndParents(type)) {
            auto previous = sync::previousDefault(t);
            if (!previous) continue;
            auto entry = mimeapps::desktopEntry(*previous);
            if (!entry) {
                why = *previous + ", the desktop's application for " + t + " files, is not installed";
                return false;
            }
            std::vector<std::string> argv = execFor(*entry, file, why);
            return !argv.empty() && kernel::startDetached(argv, why);
        }
    }
    return false;
}

}  // namespace shell
