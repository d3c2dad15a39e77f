// Starting the desktop sync from a program: USER-free, so that winini,
// which has no windows, starts it as the listener does.
#include "shell/desktop/sync_process.h"

#include "kernel/exec.h"
#include "kernel/program_folder.h"

namespace shell {

bool startSync(const std::string &syncProgram, std::string &why, SyncStart start) {
    return kernel::startDetached({syncProgram, "--sync", start == SyncStart::FromDialog ? kFromDialog : kFromTool},
                                 why);
}

std::string winopenPath() { return kernel::programFolder() + "winopen"; }

}  // namespace shell
