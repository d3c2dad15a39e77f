// What WinExec started, for the layer's tests and the program's.  A started
// program runs in a process of its own and may take its time to show that
// it ran; this record is written the moment WinExec starts it, so a check
// that nothing was started can look when the start would have happened.
//
// And the starting of programs for the layer's own tools (the desktop
// sync, the opener's fallback), which have an argument vector rather than
// a WinExec command line, and sometimes need to wait for the answer.
#pragma once

#include <string>
#include <vector>

namespace kernel {

// Starts the program file (a path) on its own, as WinExec starts one: its
// own session, standard input from /dev/null, no descriptor of ours but
// standard output and error, never our zombie.  0 or the exec's errno.
int spawnDetached(const std::string &file, char *const argv[]);

// The program's path: the name itself when it holds a "/", else the first
// executable file of that name in $PATH; empty when there is none.
std::string findProgram(const std::string &name);

// Runs argv (argv[0] found by findProgram) with our standard output and
// error and waits for it.  Its exit status, or -1 with why filled in when it
// could not be started or did not end normally.
int runAndWait(const std::vector<std::string> &argv, std::string &why);

// Starts argv (argv[0] found by findProgram) on its own, as spawnDetached
// does.  False with why filled in when it could not be started.
bool startDetached(const std::vector<std::string> &argv, std::string &why);

// Each program started in this process, in order: the file that was run,
// a blank and its one argument (none when the command had no tail).
const std::vector<std::string> &startedPrograms();

}  // namespace kernel
