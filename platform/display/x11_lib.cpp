// Opens libX11 for the X11 backend (see x11_lib.h).
#include "x11_lib.h"

#include "kernel/library.h"

namespace display::x11 {

#define FORKOPEN_XLIB_DEFINE(name) decltype(name) name = nullptr;
FORKOPEN_XLIB_FUNCTIONS(FORKOPEN_XLIB_DEFINE)
FORKOPEN_XLIB_REQUESTS(FORKOPEN_XLIB_DEFINE)
#undef FORKOPEN_XLIB_DEFINE

bool openXlib(std::string &error) {
    static void *library = nullptr;
    if (library) return true;
    std::string why;
#define FORKOPEN_XLIB_SLOT(name) {#name, &name},
    // Lazily bound, as the loader binds a library linked at exec: binding
    // all of libX11's and libxcb's calls at once would cost the start more.
    library = kernel::openLibrary("libX11.so.6", RTLD_LAZY | RTLD_LOCAL,
                          {FORKOPEN_XLIB_FUNCTIONS(FORKOPEN_XLIB_SLOT)
                               FORKOPEN_XLIB_REQUESTS(FORKOPEN_XLIB_SLOT)},
                          why);
#undef FORKOPEN_XLIB_SLOT
    if (!library) error = "cannot load libX11: " + why;
    return library != nullptr;
}

}  // namespace display::x11
