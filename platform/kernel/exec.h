// Starting programs, in three steps kept apart: reading WinExec's command
// into words, finding the program file for a name, and making the
// process.  WinExec is the three in a row; the shell's opener makes words
// of its own and starts them with startProgram(), and the layer's own
// tools (the desktop sync, the opener's fallback) start argument vectors,
// sometimes waiting for the answer.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace kernel {

// The words of WinExec's "PROGRAM FILENAME": the program, up to the first
// blank or tab, and when anything follows that one blank or tab, the whole
// rest as the one argument, byte for byte: its own leading blanks, quotes
// and all.  A rest beginning with "-" is a relative name that a program
// would take for an option, so it is handed over as the absolute path of
// that name.
std::vector<std::string> commandWords(const std::string &command);

// The spellings of a program name to try, in order: as written, without a
// DOS suffix (.EXE, .COM, .BAT, .PIF), then that in lower case; then the
// same for the part after the last backslash or colon of a DOS path.
std::vector<std::string> spellings(const std::string &name);

// The directories of $PATH in order.  An empty entry is skipped: the
// current directory is searched only where "." is written.
std::vector<std::string> searchPath();

// Finds the file to run for a program name: a name with a slash is a path,
// any other is looked for in searchPath().  Returns 0 with the file and the
// spelling that found it (the program's name for itself), else the errno
// value that says why nothing could be run.
int findProgram(const std::string &name, std::string &file, std::string &spelling);

// Starts words[0], found as findProgram() does, with the other words as
// its arguments.  The result is WinExec's: 33 when the program was
// started, else the code of the reason (2 not found, 5 not allowed, 8 out
// of memory or processes, 11 not a program, 0 anything else).
WORD startProgram(std::vector<std::string> words);
// The same, with the reason the desktop refused the start (an entry that
// is hidden, not installed, or with no terminal to run in) in why rather
// than on standard error; why stays empty for WinExec's own failures.
WORD startProgram(std::vector<std::string> words, std::string &why);

// The one step that makes a process: starts the program file (a path) on
// its own: its own session, standard input from /dev/null, no descriptor
// of ours but standard output and error, never our zombie; in the folder
// when one is given, else in ours.  0 or the exec's errno.  The fuzz
// targets of launching link a recording one in its place.
int spawnDetached(const std::string &file, char *const argv[], const std::string &folder = "");

// What the desktop knows of its installed applications, which the shell
// answers once it is installed (shell::installApplications).  Without it
// every name is a plain program, as WinExec always had them.
struct ApplicationStart {
    std::vector<std::string> argv;  // argv[0] found as findProgram finds a program
    std::string folder;             // empty: ours
    bool terminal = false;          // run in the user's terminal
};
struct InstalledApplication {
    std::string id;    // the desktop-file ID
    std::string name;  // its Name in the user's language
};
struct Applications {
    // The start of the application whose desktop-file ID this is (a name
    // that ends in ".desktop") with the file, or false with why when it is
    // not installed, is hidden or cannot be started.
    bool (*start)(const std::string &id, const std::string &file, ApplicationStart &start,
                  std::string &why);
    // Whether a plain program's own entry (vim's vim.desktop) says it
    // runs in a terminal: one lookup by ID.
    bool (*inTerminal)(const std::string &program);
    // The application's Name in the user's language; empty when the ID
    // names no installed application.
    std::string (*title)(const std::string &id);
    // The applications for files of the suffix (no dot, any case), in the
    // order the user is shown them; types gets the suffix's MIME types.
    // Everything is read when asked, nothing before.
    std::vector<InstalledApplication> (*forSuffix)(const std::string &suffix, std::vector<std::string> &types);
};
void installApplications(const Applications *applications);
const Applications *applications();

// Whether the name is a desktop-file ID: it ends in ".desktop" and has
// something before it.
bool isDesktopId(const std::string &name);

// The words that run argv in the user's terminal, chosen as Debian and the
// desktop choose it: xdg-terminal-exec where it is installed, else the
// x-terminal-emulator alternative with -e.  False, with why, when there is
// neither.
bool inTerminal(std::vector<std::string> &argv, std::string &why);

// Runs argv (argv[0] found by findProgram) with our standard output and
// error and waits for it, but no longer than limit: a tool still running
// then is killed.  Its exit status, or -1 with why filled in when it could
// not be started, did not end normally or was killed.
int runAndWait(const std::vector<std::string> &argv, std::string &why,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

// Starts argv (argv[0] found by findProgram) on its own, as spawnDetached
// does.  False with why filled in when it could not be started.
bool startDetached(const std::vector<std::string> &argv, std::string &why);

// What startProgram started, for the layer's tests and the program's.  A
// started program runs in a process of its own and may take its time to
// show that it ran; this record is written the moment it is started, so a
// check that nothing was started can look when the start would have
// happened.  Each program started in this process, in order: the file that
// was run and its arguments, each after a blank (WinExec's: none or one
// for a plain program, those of its Exec line for an application).
const std::vector<std::string> &startedPrograms();
// Empties the record, for a test that starts programs by the million.
void forgetStartedPrograms();

}  // namespace kernel
