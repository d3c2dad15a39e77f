// The Wayland backend lives in a library of its own (forkopen-wayland.so)
// that is loaded here, only for a start on Wayland: a start on X11 maps
// nothing of libwayland.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "display.h"
#include "kernel/program_folder.h"
#include "module_backend.h"

namespace display {
namespace {

// The compositor's socket, as libwayland finds it: $WAYLAND_DISPLAY is a
// path, or a name in $XDG_RUNTIME_DIR.
bool compositorListens(std::string &why) {
    const char *name = getenv("WAYLAND_DISPLAY");
    std::string path = name && *name ? name : "wayland-0";
    if (path[0] != '/') {
        const char *runtime = getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) {
            why = "no Wayland compositor: $XDG_RUNTIME_DIR is not set";
            return false;
        }
        path = std::string(runtime) + "/" + path;
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return true;
    why = "no Wayland compositor at " + path;
    return false;
}

// Where the library is: beside the program in a build tree, in
// lib/forkopen/backends/ beside bin/ where it is installed.
void *loadModule(std::string &why) {
    std::string dir = kernel::programFolder();
    for (const char *place : {"", "../lib/forkopen/backends/"}) {
        std::string path = dir + place + "forkopen-wayland.so";
        if (void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
        if (access(path.c_str(), F_OK) == 0) {
            why = dlerror();
            return nullptr;
        }
    }
    why = "the Wayland backend (forkopen-wayland.so) is not installed";
    return nullptr;
}

}  // namespace

// Nothing of Wayland is loaded unless a compositor is there to talk to,
// and it is let go again when it cannot be used.
std::unique_ptr<Backend> openWayland(std::string &why) {
    if (!compositorListens(why)) return nullptr;
    // libwayland-client first, bound as it is in a program linked with it,
    // each function at its first call: loaded by the module's dlopen, it
    // and libffi would be bound whole, 0.1 ms of the start.  The module is
    // still bound at once, so that a function it needs and the library
    // lacks is a refusal here, not a crash later.
    void *client = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    void *module = loadModule(why);
    if (!module) {
        if (client) dlclose(client);
        return nullptr;
    }
    auto open = reinterpret_cast<forkopen_open_backend>(dlsym(module, "forkopen_open_wayland"));
    const forkopen_backend_table *table = nullptr;
    char said[512] = "";
    forkopen_backend *backend =
        open ? open(FORKOPEN_BACKEND_MODULE_VERSION, &table, said, sizeof said) : nullptr;
    if (!open) why = "forkopen-wayland.so has no backend in it";
    else if (!backend) why = said;
    if (!backend) {
        dlclose(module);
        if (client) dlclose(client);
        return nullptr;
    }
    // The library stays loaded for the life of the process: the backend's
    // code is in it.
    return moduleBackend(table, backend);
}

}  // namespace display
