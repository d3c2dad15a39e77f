// The platform's one start-up, above every layer: the only code that knows
// them all.  People's main and the tests both start the platform through it,
// each on its own backend, so the tests run the start people get.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "display/display.h"

namespace startup {

// Starts the platform on BACKEND with the program's resource DIRECTORY: the fonts
// follow its DPI, it becomes the backend in use, the resources are the
// ones LoadIcon, LoadString and DialogBox find, and the built-in classes
// are registered.  Returns the instance handle the program is given as
// WinMain's first argument.
HINSTANCE start(std::unique_ptr<display::Backend> backend, const RESOURCEDIR &directory);

// The backend people get: Wayland when $WAYLAND_DISPLAY names a compositor
// that answers, else X11 (XWayland included); FORKOPEN_BACKEND=x11 or
// wayland forces either.  Null, with the reason, when there is none.
std::unique_ptr<display::Backend> openBackend(std::string &why);

// A program that was launched with a startup ID (DESKTOP_STARTUP_ID) and
// started a program without ever showing a window of its own: its launch
// is over, and the launcher is told (X11's "remove" message), or its busy
// pointer would spin until it timed out.  Nothing without an ID.
void endLaunch();

}  // namespace startup
