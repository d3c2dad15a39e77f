// winini: reads and writes the profile from scripts and by hand, through the
// same store the programs use, so the file keeps its shape and its lock.
//
//   winini get SECTION KEY [DEFAULT]   the value; a missing key prints DEFAULT, exit 1
//   winini set SECTION KEY VALUE       stores the value; a change of
//                                      [Extensions] starts the desktop sync
//   winini keys SECTION                the key names, one a line; a missing section exits 1
//   winini delete SECTION [KEY]        removes the key, or the whole section (nothing
//                                      to remove is no error); as set for [Extensions]
#include "kernel/profile.h"
#include "shell/options.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "shell/desktop/sync_process.h"

namespace {

const shell::Tool kTool = {
    "winini",
    "usage: winini get SECTION KEY [DEFAULT]\n"
    "       winini set SECTION KEY VALUE\n"
    "       winini keys SECTION\n"
    "       winini delete SECTION [KEY]\n",
    "Reads and writes WIN.INI, the file named by $WININI, else win.ini in\n"
    "$XDG_CONFIG_HOME or ~/.config.  Section and key names match in any case.\n"
    "  get     prints the value; a missing key prints DEFAULT and exits 1\n"
    "  set     stores the value, keeping every other line of the file\n"
    "  keys    prints the section's key names, one a line; a missing section exits 1\n"
    "  delete  removes the key, or without KEY the whole section\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "  --         ends the options\n",
};

// A change of [Extensions] reaches the desktop as the dialog's does: the
// sync starts beside us, and we do not wait for it; it sees for itself
// whether it is on.
void followExtensions(const char *section) {
    if (lstrcmpi(section, "Extensions") != 0) return;
    std::string why;
    if (!shell::startSync(shell::winopenPath(), why)) std::fprintf(stderr, "winini: the desktop sync: %s\n", why.c_str());
}

void printLine(const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

int get(const char *section, const char *key, const char *fallback) {
    auto value = profile::find(section, key);
    printLine(value ? *value : fallback);
    return value ? 0 : 1;
}

// The exit code of a change, and its reason on the error output; a change
// that went through reaches the desktop when it was of [Extensions].
int said(const char *section, bool changed, const std::string &why) {
    if (changed) {
        followExtensions(section);
        return 0;
    }
    std::fprintf(stderr, "winini: %s\n", why.c_str());
    return 1;
}

int set(const char *section, const char *key, const char *value) {
    std::string why;
    bool changed = profile::write(section, key, value, why);
    return said(section, changed, why);
}

int erase(const char *section, const char *key) {
    std::string why;
    bool changed = profile::remove(section, key ? std::optional<std::string_view>(key) : std::nullopt, why);
    return said(section, changed, why);
}

int keys(const char *section) {
    auto names = profile::keys(section);
    if (!names) return 1;
    for (const std::string &name : *names) printLine(name);
    return 0;
}

// words: the command and its names and values, after the options.
int run(const std::vector<const char *> &words) {
    std::string command = words[0];
    size_t count = words.size();
    if (command == "get" && (count == 3 || count == 4)) return get(words[1], words[2], count == 4 ? words[3] : "");
    if (command == "set" && count == 4) return set(words[1], words[2], words[3]);
    if (command == "keys" && count == 2) return keys(words[1]);
    if (command == "delete" && (count == 2 || count == 3)) return erase(words[1], count == 3 ? words[2] : nullptr);
    return shell::badUsage(kTool, nullptr);
}

}  // namespace

// The words after the command are names and values as they stand, so a
// value beginning with "-" needs no "--".
int main(int argc, char **argv) {
    std::vector<const char *> words;
    if (int done = shell::readOptions(argc, argv, kTool, words); done >= 0) return done;
    if (words.empty()) return shell::badUsage(kTool, nullptr);
    int rc;
    // The store itself never throws; the tool's own printing may run out
    // of memory too, and says so rather than aborting.
    try {
        rc = run(words);
    } catch (const std::exception &) {
        std::fputs("winini: out of memory\n", stderr);
        return 1;
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "winini: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return rc;
}
