// The monitors RandR splits the X screen into, and the pointer that tells
// which of them the user looks at.  libXrandr is opened at run time, when
// the layer first asks which monitor is its screen: linking it would load
// it and the libraries it needs on every start, for a question asked once.
#include "x11_backend.h"

#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>

namespace display::x11 {
namespace {

struct RandR {
    decltype(&XRRQueryExtension) queryExtension = nullptr;
    decltype(&XRRQueryVersion) queryVersion = nullptr;
    decltype(&XRRGetMonitors) getMonitors = nullptr;
    decltype(&XRRFreeMonitors) freeMonitors = nullptr;
};

template <typename F>
bool resolve(void *module, const char *name, F &slot) {
    slot = reinterpret_cast<F>(dlsym(module, name));
    return slot != nullptr;
}

// Null when the library or one of its calls is missing; the library stays
// for the life of the process.
const RandR *randr() {
    static RandR lib;
    static bool tried = false, ok = false;
    if (!tried) {
        tried = true;
        void *module = dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL);
        ok = module && resolve(module, "XRRQueryExtension", lib.queryExtension) &&
             resolve(module, "XRRQueryVersion", lib.queryVersion) &&
             resolve(module, "XRRGetMonitors", lib.getMonitors) &&
             resolve(module, "XRRFreeMonitors", lib.freeMonitors);
    }
    return ok ? &lib : nullptr;
}

}  // namespace

// The server's monitors, also those `xrandr --setmonitor` made up.  A
// server without RandR 1.5 shows one screen, as it always has.
std::vector<Monitor> X11Backend::monitors() {
    std::vector<Monitor> out;
    const RandR *lib = randr();
    int event = 0, error = 0, major = 0, minor = 0;
    if (!lib || !lib->queryExtension(dpy_, &event, &error)) return out;
    if (!lib->queryVersion(dpy_, &major, &minor) || major * 100 + minor < 105) return out;
    int count = 0;
    XRRMonitorInfo *info = lib->getMonitors(dpy_, root_, True, &count);
    for (int i = 0; info && i < count; i++)
        out.push_back({{info[i].x, info[i].y, info[i].width, info[i].height}, info[i].primary != 0});
    if (info) lib->freeMonitors(info);
    return out;
}

bool X11Backend::pointer(int &x, int &y) {
    Window rootOut, child;
    int wx, wy;
    unsigned mask;
    return XQueryPointer(dpy_, root_, &rootOut, &child, &x, &y, &wx, &wy, &mask) == True;
}

}  // namespace display::x11
