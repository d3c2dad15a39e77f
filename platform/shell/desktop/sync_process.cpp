// Starting the desktop sync from a program: USER-free, so that winini,
// which has no windows, starts it as the listener does.
#include "shell/desktop/sync_process.h"

#include <unistd.h>

#include <climits>

#include "kernel/exec.h"

namespace shell {

bool startSync(const std::string &syncProgram, std::string &why, SyncStart start) {
    return kernel::startDetached({syncProgram, "--sync", start == SyncStart::FromDialog ? kFromDialog : kFromTool},
                                 why);
}

std::string winopenPath() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "winopen";
    std::string path(self, size_t(n));
    return path.substr(0, path.rfind('/') + 1) + "winopen";
}

}  // namespace shell
