// The folder of the running program's own file, where the files installed
// with it lie (the Wayland module, winopen).
#pragma once

#include <sys/auxv.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace kernel {

// The name it was started by, its links resolved: the file /proc/self/exe
// names, found for a fraction of the cost, since a process's first look
// into /proc has the kernel build its entries (some 50 µs of a 3.5 ms
// start).  Ends with "/"; empty when neither tells.
inline std::string programFolder() {
    char path[PATH_MAX];
    auto started = (const char *)getauxval(AT_EXECFN);
    if (!started || !realpath(started, path)) {
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        path[n > 0 ? n : 0] = 0;
    }
    std::string folder = path;
    return folder.substr(0, folder.rfind('/') + 1);
}

}  // namespace kernel
