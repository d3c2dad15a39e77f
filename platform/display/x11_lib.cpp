// Opens libX11 for the X11 backend (see x11_lib.h).
#include "x11_lib.h"

#include <dlfcn.h>

namespace display::x11 {

#define FORKOPEN_XLIB_DEFINE(name) decltype(name) name = nullptr;
FORKOPEN_XLIB_FUNCTIONS(FORKOPEN_XLIB_DEFINE)
FORKOPEN_XLIB_REQUESTS(FORKOPEN_XLIB_DEFINE)
#undef FORKOPEN_XLIB_DEFINE

bool openXlib(std::string &error) {
    static void *library = nullptr;
    if (library) return true;
    // Lazily bound, as the loader binds a library linked at exec: binding
    // all of libX11's and libxcb's calls at once would cost the start more.
    void *lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) {
        error = std::string("cannot load libX11: ") + dlerror();
        return false;
    }
    const char *missing = nullptr;
#define FORKOPEN_XLIB_FIND(name)                                      \
    if (void *fn = dlsym(lib, #name))                                 \
        name = reinterpret_cast<decltype(name)>(fn);                  \
    else if (!missing)                                                \
        missing = #name;
    FORKOPEN_XLIB_FUNCTIONS(FORKOPEN_XLIB_FIND)
    FORKOPEN_XLIB_REQUESTS(FORKOPEN_XLIB_FIND)
#undef FORKOPEN_XLIB_FIND
    if (missing) {
        error = std::string("libX11 has no ") + missing;
        dlclose(lib);
        return false;
    }
    library = lib;
    return true;
}

}  // namespace display::x11
