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

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "shell/desktop/listener.h"
#include "shell/desktop/sync.h"

namespace {

int usage() {
    std::fputs("usage: winini get SECTION KEY [DEFAULT]\n"
               "       winini set SECTION KEY VALUE\n"
               "       winini keys SECTION\n"
               "       winini delete SECTION [KEY]\n",
               stderr);
    return 2;
}

// A change of [Extensions] reaches the desktop as the dialog's does: the
// sync starts beside us, and we do not wait for it.
void followExtensions(const char *section) {
    if (lstrcmpi(section, "Extensions") != 0 || !shell::sync::enabled()) return;
    std::string why;
    if (!shell::startSync(shell::opener(), why)) std::fprintf(stderr, "winini: the desktop sync: %s\n", why.c_str());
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
int said(const char *section, const std::string &why) {
    if (why.empty()) {
        followExtensions(section);
        return 0;
    }
    std::fprintf(stderr, "winini: %s\n", why.c_str());
    return 1;
}

int set(const char *section, const char *key, const char *value) {
    return said(section, profile::write(section, key, value));
}

int erase(const char *section, const char *key) {
    return said(section, profile::remove(section, key ? std::optional<std::string_view>(key) : std::nullopt));
}

int keys(const char *section) {
    auto names = profile::keys(section);
    if (!names) return 1;
    for (const std::string &name : *names) printLine(name);
    return 0;
}

int run(int argc, char **argv) {
    std::string command = argv[1];
    if (command == "get" && (argc == 4 || argc == 5)) return get(argv[2], argv[3], argc == 5 ? argv[4] : "");
    if (command == "set" && argc == 5) return set(argv[2], argv[3], argv[4]);
    if (command == "keys" && argc == 3) return keys(argv[2]);
    if (command == "delete" && (argc == 3 || argc == 4)) return erase(argv[2], argc == 4 ? argv[3] : nullptr);
    return usage();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return usage();
    int rc;
    // The store itself never throws; the tool's own printing may run out
    // of memory too, and says so rather than aborting.
    try {
        rc = run(argc, argv);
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
