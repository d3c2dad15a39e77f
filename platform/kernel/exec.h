// Starting programs for the layer's own tools (the desktop sync, the
// opener's fallback), which have an argument vector rather than a WinExec
// command line, and sometimes need to wait for the program's answer.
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

}  // namespace kernel
