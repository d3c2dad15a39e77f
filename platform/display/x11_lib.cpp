// Opens libX11 for the X11 backend (see x11_lib.h).
#include "x11_lib.h"

#include "kernel/library.h"

#include <cstdio>
#include <unistd.h>

namespace display::x11 {
namespace {

void *library = nullptr;

// Each later function's pointer first holds a stand-in of its type, which
// finds them all and calls the real one.  libX11 has had every one of
// them for decades; should one be missing all the same, the program
// cannot go on, and says why.
void findLater();
template <auto *Slot, typename F>
struct Later;
template <auto *Slot, typename R, typename... A>
struct Later<Slot, R (*)(A...)> {
    static R call(A... a) {
        findLater();
        return (*Slot)(a...);
    }
};

}  // namespace

#define FORKOPEN_XLIB_DEFINE(name) decltype(name) name = nullptr;
FORKOPEN_XLIB_FUNCTIONS(FORKOPEN_XLIB_DEFINE)
FORKOPEN_XLIB_REQUESTS(FORKOPEN_XLIB_DEFINE)
#undef FORKOPEN_XLIB_DEFINE
#define FORKOPEN_XLIB_LATER_DEFINE(name) decltype(&::name) name = Later<&name, decltype(&::name)>::call;
FORKOPEN_XLIB_LATER(FORKOPEN_XLIB_LATER_DEFINE)
#undef FORKOPEN_XLIB_LATER_DEFINE

namespace {

void findLater() {
    static bool found = false;
    if (found) return;
    found = true;
#define FORKOPEN_XLIB_FIND(name)                                                        \
    if (void *fn = dlsym(library, #name)) {                                             \
        memcpy(&name, &fn, sizeof fn);                                                  \
    } else {                                                                            \
        fprintf(stderr, "%s: libX11 has no %s\n", program_invocation_short_name, #name); \
        _exit(1);                                                                       \
    }
    FORKOPEN_XLIB_LATER(FORKOPEN_XLIB_FIND)
#undef FORKOPEN_XLIB_FIND
}

}  // namespace

bool openXlib(std::string &why) {
    if (library) return true;
    std::string cause;
#define FORKOPEN_XLIB_SLOT(name) {#name, &name},
    // Lazily bound, as the loader binds a library linked at exec: binding
    // all of libX11's and libxcb's calls at once would cost the start more.
    library = kernel::openLibrary("libX11.so.6", RTLD_LAZY | RTLD_LOCAL,
                          {FORKOPEN_XLIB_FUNCTIONS(FORKOPEN_XLIB_SLOT)
                               FORKOPEN_XLIB_REQUESTS(FORKOPEN_XLIB_SLOT)},
                          why);
#undef FORKOPEN_XLIB_SLOT
    if (!library) why = "cannot load libX11: " + cause;
    return library != nullptr;
}

}  // namespace display::x11
