// The desktop's installed applications as programs: the shell knows them
// (their entries are the desktop's files, not ours), and installs its
// answers here, so that WinExec starts them and the program can name them
// through the layer's face alone.  The user's terminal is chosen here too,
// since finding a program on PATH is this layer's.
#include <windows.h>

#include <cstring>

#include "kernel/exec.h"

namespace kernel {

namespace {

const Applications *installed = nullptr;
const char kDesktop[] = ".desktop";

// As much of the text as the buffer holds, ended by a zero; its length.
int copyOut(const std::string &text, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    size_t n = text.size() < size_t(size - 1) ? text.size() : size_t(size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return int(n);
}

}  // namespace

void installApplications(const Applications *applications) { installed = applications; }
const Applications *applications() { return installed; }

bool isDesktopId(const std::string &name) {
    size_t n = sizeof kDesktop - 1;
    return name.size() > n && name.compare(name.size() - n, n, kDesktop) == 0;
}

bool inTerminal(std::vector<std::string> &argv, std::string &why) {
    std::string file, spelling;
    if (findProgram("xdg-terminal-exec", file, spelling) == 0) {
        argv.insert(argv.begin(), "xdg-terminal-exec");
        return true;
    }
    // Debian's alternative takes the program and its arguments after -e,
    // each as one word, with no shell between.
    if (findProgram("x-terminal-emulator", file, spelling) == 0) {
        argv.insert(argv.begin(), {"x-terminal-emulator", "-e"});
        return true;
    }
    why = (argv.empty() ? std::string("the program") : argv[0]) +
          " runs in a terminal, and none was found: install xdg-terminal-exec or a terminal "
          "emulator (the x-terminal-emulator alternative)";
    return false;
}

}  // namespace kernel

int GetProgramTitle(LPCSTR program, LPSTR title, int size) {
    if (!title || size <= 0) return 0;
    title[0] = 0;
    // A plain name is never looked up: the button menu of plain programs
    // costs what it always did.
    if (!program || !kernel::installed || !kernel::isDesktopId(program)) return 0;
    return kernel::copyOut(kernel::installed->title(program), title, size);
}

int EnumApplications(LPCSTR suffix, LPSTR types, int size, APPLICATIONENUMPROC proc, LPARAM lParam) {
    kernel::copyOut("", types, size);
    if (!suffix || !kernel::installed) return 0;
    std::vector<std::string> found;
    std::vector<kernel::InstalledApplication> list = kernel::installed->forSuffix(suffix, found);
    std::string joined;
    for (const std::string &t : found) joined += (joined.empty() ? "" : ", ") + t;
    kernel::copyOut(joined, types, size);
    int given = 0;
    for (const kernel::InstalledApplication &a : list) {
        if (!proc) break;
        given++;
        if (!proc(a.id.c_str(), a.name.c_str(), lParam)) break;
    }
    return given;
}

// The same questions a start asks, without the start: the search for a
// plain name, the entry's checks and Exec line for an ID.
BOOL IsProgramInstalled(LPCSTR program) {
    if (!program || !*program) return FALSE;
    if (kernel::installed && kernel::isDesktopId(program)) {
        kernel::ApplicationStart start;
        std::string why;
        return kernel::installed->start(program, "", start, why);
    }
    std::string file, spelling;
    return kernel::findProgram(program, file, spelling) == 0;
}
