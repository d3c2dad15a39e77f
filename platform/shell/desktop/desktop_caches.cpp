// The desktops that read the associations through a cache of their own.
#include "shell/desktop/desktop_caches.h"

#include "kernel/exec.h"

namespace shell {

std::string refreshDesktopCaches() {
    // The newer KDE first: a machine with both runs the newer desktop.
    for (const char *builder : {"kbuildsycoca6", "kbuildsycoca5"}) {
        std::string file, spelling, why;
        if (kernel::findProgram(builder, file, spelling) != 0) continue;
        return kernel::startDetached({builder}, why) ? builder : "";
    }
    return "";
}

}  // namespace shell
