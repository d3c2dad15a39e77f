// The options every program of ours answers.
#include "shell/options.h"

#include <cstdio>
#include <cstring>

#ifndef FORKOPEN_VERSION
#define FORKOPEN_VERSION "unknown"
#endif

namespace shell {

int badUsage(const Tool &tool, const char *why) {
    if (why) std::fprintf(stderr, "%s: %s\n", tool.name, why);
    std::fputs(tool.usage, stderr);
    return 2;
}

int readOptions(int argc, char **argv, const Tool &tool, std::vector<const char *> &operands) {
    int at = 1;
    // A lone "-" or an empty word is an operand, so either one ends the options.
    for (; at < argc && argv[at][0] == '-' && argv[at][1] != '\0'; at++) {
        const char *option = argv[at];
        if (std::strcmp(option, "--") == 0) {
            at++;
            break;
        }
        if (std::strcmp(option, "--help") == 0) {
            std::fputs(tool.usage, stdout);
            std::fputs(tool.about, stdout);
            // Standard output may be buffered, so a full disk can show only at this flush; the
            // exit code is then 1.
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(option, "--version") == 0) {
            std::printf("%s %s\n", tool.name, FORKOPEN_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        std::fprintf(stderr, "%s: unknown option %s\n", tool.name, option);
        // The reason is already printed with the option's name, so null leaves only the usage.
        return badUsage(tool, nullptr);
    }
    // Appends pointers into argv, not copies: "-- --help" gives the one operand "--help".
    for (; at < argc; at++) operands.push_back(argv[at]);
    return -1;
}

}  // namespace shell
