// The options every program of ours answers, read before anything that
// needs a display: --help prints the usage on standard output, --version
// the version, and "--" ends the options, so that what follows may begin
// with "-" (a file named --help).  Options come first: the first word that
// is not one ends them.  Any other word beginning with "-" there is a
// wrong call, answered with the usage on standard error and exit code 2.
// A header only: every .cpp file of this folder is a tool of its own.
#pragma once

#include <cstdio>
#include <cstring>
#include <vector>

#ifndef FORKOPEN_VERSION
#define FORKOPEN_VERSION "unknown"
#endif

namespace shell {

struct Tool {
    const char *name;
    const char *usage;  // the lines of "usage: ...", each ending in a line break
    const char *about;  // what --help adds after them: what it does, the options
};

// A wrong call: why, then the usage, on standard error.  Returns the exit code, 2.
inline int badUsage(const Tool &tool, const char *why) {
    if (why) std::fprintf(stderr, "%s: %s\n", tool.name, why);
    std::fputs(tool.usage, stderr);
    return 2;
}

// Reads the options of argv; the words after them go to operands.  Returns
// -1 when the tool is to go on, else the exit code it is to end with
// (0 after --help or --version, 2 after a wrong option).
inline int readOptions(int argc, char **argv, const Tool &tool, std::vector<const char *> &operands) {
    int at = 1;
    for (; at < argc && argv[at][0] == '-' && argv[at][1] != '\0'; at++) {
        const char *option = argv[at];
        if (std::strcmp(option, "--") == 0) {
            at++;
            break;
        }
        if (std::strcmp(option, "--help") == 0) {
            std::fputs(tool.usage, stdout);
            std::fputs(tool.about, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(option, "--version") == 0) {
            std::printf("%s %s\n", tool.name, FORKOPEN_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        std::fprintf(stderr, "%s: unknown option %s\n", tool.name, option);
        return badUsage(tool, nullptr);
    }
    for (; at < argc; at++) operands.push_back(argv[at]);
    return -1;
}

}  // namespace shell
