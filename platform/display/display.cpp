// The backend in use, and the loading of the Wayland one.
#include "display.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace display {
namespace {
std::unique_ptr<Backend> installed;

// Where the Wayland backend's library is: beside the program in a build
// tree, in lib/forkopen/ beside bin/ where it is installed.
void *loadWaylandModule(std::string &error) {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, (size_t)n) : std::string();
    dir = dir.substr(0, dir.rfind('/') + 1);
    for (const char *place : {"", "../lib/forkopen/"}) {
        std::string path = dir + place + "forkopen-wayland.so";
        if (void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
        if (access(path.c_str(), F_OK) == 0) {
            error = dlerror();
            return nullptr;
        }
    }
    error = "the Wayland backend (forkopen-wayland.so) is not installed";
    return nullptr;
}

}  // namespace

Backend *current() { return installed.get(); }

void install(std::unique_ptr<Backend> backend) { installed = std::move(backend); }

std::unique_ptr<Backend> openWayland(std::string &error) {
    void *module = loadWaylandModule(error);
    if (!module) return nullptr;
    using Open = Backend *(*)(std::string *);
    auto open = (Open)dlsym(module, "forkopen_open_wayland");
    if (!open) {
        error = "forkopen-wayland.so has no backend in it";
        return nullptr;
    }
    // The library stays loaded for the life of the process: the backend's
    // code is in it.
    return std::unique_ptr<Backend>(open(&error));
}

}  // namespace display
