// The start-up: the arguments, joined with blanks, become the command line
// the system hands a program, and WinMain's result the exit code.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/display.h"
#include "gdi/font.h"
#include "kernel/handles.h"
#include "user/window.h"

namespace {

// The window system people get: Wayland when $WAYLAND_DISPLAY names a
// compositor that answers, else X11 (XWayland included); FORKOPEN_BACKEND
// (x11 or wayland) forces either.
std::unique_ptr<display::Backend> openBackend(std::string &error) {
    std::string forced = getenv("FORKOPEN_BACKEND") ? getenv("FORKOPEN_BACKEND") : "";
    if (forced == "x11") return display::openX11(error);
    if (forced == "wayland") return display::openWayland(error);
    if (!forced.empty()) {
        error = "FORKOPEN_BACKEND is \"" + forced + "\"; it must be x11 or wayland";
        return nullptr;
    }
    const char *wayland = getenv("WAYLAND_DISPLAY");
    if (!wayland || !*wayland) return display::openX11(error);
    std::string waylandError;
    if (auto backend = display::openWayland(waylandError)) return backend;
    if (auto backend = display::openX11(error)) return backend;
    error = waylandError + "; " + error;
    return nullptr;
}

}  // namespace

int main(int argc, char **argv) {
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    std::string error;
    auto backend = openBackend(error);
    if (!backend) {
        // The platform refuses to start, as it would without a screen: this
        // is not the program failing.
        fprintf(stderr, "forkopen: %s\n", error.c_str());
        fprintf(stderr, "forkopen: it needs a Wayland compositor (WAYLAND_DISPLAY) or an X display "
                        "(DISPLAY); or run it under Xvfb (xvfb-run).\n");
        return 1;
    }
    gdi::Font::setDpi(backend->dpi());
    display::install(std::move(backend));
    user::startUp();
    static int instanceObject;
    HINSTANCE instance = handles::allocate(handles::Kind::Instance, &instanceObject);
    // Each process has classes of its own, so there is never a previous
    // instance whose classes this one could use.
    return WinMain(instance, 0, commandLine.data(), SW_SHOWNORMAL);
}
