// WinExec: starts "PROGRAM FILENAME" the Linux way.  The program is started
// directly, never through a shell, and the file name is its one argument
// exactly as it stands, so a name with blanks, quotes, ";" or "$" reaches
// it unchanged and nothing in it is ever interpreted.

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "kernel/exec.h"

namespace kernel {

namespace {

constexpr WORD kStarted = 33;
const char kBlanks[] = " \t";

std::vector<std::string> started;
const HandOff *focusHandOff = nullptr;

// The results below 33, chosen from the reason as the platform's codes say:
//   2  the program was not found
//   5  it was found but may not be executed
//   8  not enough memory or processes to start it
//  11  it is not an executable the system can run
//   0  any other failure of the system
WORD errorCode(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 2;
    case EACCES:
    case EPERM:
    case ETXTBSY:
        return 5;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
        return 8;
    case ENOEXEC:
    case EISDIR:
    case ELIBBAD:
        return 11;
    }
    return 0;
}

// "-x" as the path of the file -x here: a program reads "-x" as an option
// but "/home/me/-x" as a file.  Without a current directory to name, "./"
// does the same.
std::string notAnOption(const std::string &name) {
    char *here = getcwd(nullptr, 0);
    std::string path = here ? std::string(here) : ".";
    free(here);
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
}

}  // namespace

std::vector<std::string> commandWords(const std::string &command) {
    size_t start = command.find_first_not_of(kBlanks);
    if (start == std::string::npos) return {};
    size_t end = command.find_first_of(kBlanks, start);
    std::vector<std::string> words{command.substr(start, end == std::string::npos ? end : end - start)};
    // One blank ends the program; a file's name may begin with blanks of
    // its own, and they are part of it.
    if (end == std::string::npos || end + 1 == command.size()) return words;
    std::string name = command.substr(end + 1);
    words.push_back(name[0] == '-' ? notAnOption(name) : name);
    return words;
}

WORD startProgram(std::vector<std::string> words) {
    std::string why;
    WORD code = startProgram(std::move(words), why);
    // A start the desktop refused, or one with no terminal to run in: the
    // reason goes to standard error, since the caller's message can only
    // say that the start failed.
    if (!why.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    return code;
}

WORD startProgram(std::vector<std::string> words, std::string &why) {
    const WORD refused = errorCode(ENOENT);
    if (words.empty()) return refused;
    const Applications *desktop = applications();
    ApplicationStart start;
    bool application = desktop && isDesktopId(words[0]);
    if (application) {
        if (!desktop->start(words[0], words.size() > 1 ? words[1] : "", start, why)) return refused;
        words = std::move(start.argv);
    }
    std::string file, spelling;
    if (int reason = findProgram(words[0], file, spelling)) return errorCode(reason);
    words[0] = spelling;
    start.launch.bin = spelling;
    // A program found on PATH whose own entry asks for a terminal (vim)
    // gets one, as it would from the desktop's menu.
    if (!application && desktop && spelling.find('/') == std::string::npos)
        desktop->ownEntry(spelling, start);
    if (start.terminal) {
        if (!inTerminal(words, why)) return refused;
        if (int reason = findProgram(words[0], file, spelling)) return errorCode(reason);
    }
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const HandOff *focus = handOff();
    std::vector<std::string> handedOn = focus ? focus->begin(start.launch) : std::vector<std::string>();
    int error = spawnDetached(file, argv.data(), start.folder, handedOn);
    if (error != 0) {
        if (focus) focus->failed();
        return errorCode(error);
    }
    std::string record = file;
    for (size_t i = 1; i < words.size(); i++) record += " " + words[i];
    started.push_back(record);
    return kStarted;
}

void installHandOff(const HandOff *hook) { focusHandOff = hook; }
const HandOff *handOff() { return focusHandOff; }

const std::vector<std::string> &startedPrograms() { return started; }
void forgetStartedPrograms() { started.clear(); }

}  // namespace kernel

// The show command is the window system's affair on Linux: the program
// opens its windows as it sees fit.
WORD WinExec(LPCSTR command, WORD /*show*/) {
    return kernel::startProgram(kernel::commandWords(command ? command : ""));
}
