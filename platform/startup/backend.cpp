// The window system people get.
#include <cstdlib>
#include <string>

#include "startup.h"

namespace startup {

std::unique_ptr<display::Backend> openBackend(std::string &why) {
    // An unset variable and an empty one both leave the choice open. A forced window system is
    // tried alone, so its failure is returned without trying the other; the names match exactly,
    // and "X11" is refused.
    std::string forced = getenv("FORKOPEN_BACKEND") ? getenv("FORKOPEN_BACKEND") : "";
    if (forced == "x11") return display::openX11(why);
    if (forced == "wayland") return display::openWayland(why);
    if (!forced.empty()) {
        why = "FORKOPEN_BACKEND is \"" + forced + "\"; it must be x11 or wayland";
        return nullptr;
    }
    const char *wayland = getenv("WAYLAND_DISPLAY");
    if (!wayland || !*wayland) return display::openX11(why);
    // A compositor that cannot be used leaves X11 (XWayland, say).
    std::string waylandError;
    if (auto backend = display::openWayland(waylandError)) return backend;
    if (auto backend = display::openX11(why)) return backend;
    // Both reasons reach the user when both fail: why holds X11's at this point, and Wayland's
    // goes in front.
    why = waylandError + "; " + why;
    return nullptr;
}

// A connection opened for this one message and dropped again; if none can be opened, the reason is
// discarded.
void endLaunch() {
    const char *id = getenv("DESKTOP_STARTUP_ID");
    if (!id || !*id) return;
    std::string error;
    if (std::unique_ptr<display::Backend> backend = openBackend(error)) backend->endLaunch();
}

}  // namespace startup
