// The one seam the fuzz targets of launching replace: kernel::spawnDetached,
// the step that makes a process.  A target that includes this header
// links this definition instead of the layer's, so nothing is ever started
// and what would have been is kept for the checks.  Include it in one file
// of a target only.
#pragma once

#include <string>
#include <vector>

#include "kernel/exec.h"

namespace fuzz {

struct Spawn {
    bool called = false;
    std::string file;
    std::vector<std::string> argv;
    int result = 0;  // what the spawn is to answer: 0 or an errno value
};
inline Spawn spawn;

}  // namespace fuzz

int kernel::spawnDetached(const std::string &file, char *const argv[], const std::string &,
                          const std::vector<std::string> &) {
    fuzz::spawn.called = true;
    fuzz::spawn.file = file;
    fuzz::spawn.argv.clear();
    for (char *const *arg = argv; *arg; arg++) fuzz::spawn.argv.push_back(*arg);
    return fuzz::spawn.result;
}
