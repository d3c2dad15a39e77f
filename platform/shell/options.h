// The options every program of ours answers, read before anything that
// needs a display: --help prints the usage on standard output, --version
// the version, and "--" ends the options, so that what follows may begin
// with "-" (a file named --help).  Options come first: the first word that
// is not one ends them.  Any other word beginning with "-" there is a
// wrong call, answered with the usage on standard error and exit code 2.
#pragma once

#include <vector>

namespace shell {

struct Tool {
    const char *name;
    const char *usage;  // the lines of "usage: ...", each ending in a line break
    const char *about;  // what --help adds after them: what it does, the options
};

// A wrong call: why, then the usage, on standard error.  Returns the exit code, 2.
int badUsage(const Tool &tool, const char *why);

// Reads the options of argv; the words after them go to operands.  Returns
// -1 when the tool is to go on, else the exit code it is to end with
// (0 after --help or --version, 2 after a wrong option).
int readOptions(int argc, char **argv, const Tool &tool, std::vector<const char *> &operands);

}  // namespace shell
