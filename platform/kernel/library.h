// A library opened at run time, for a part of the layer that needs it only
// on some starts or only after its first paint (libX11, libXi, xkbcommon,
// libwayland-cursor, FreeType, fontconfig), and the functions found in it
// by name.
#pragma once

#include <dlfcn.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace kernel {

// A function's name, and the pointer that is to hold it.
using LibrarySlot = std::pair<const char *, void *>;

// Opens the library and fills every slot.  Null, with why set, when it
// does not open or lacks one of them; it is let go then.
inline void *openLibrary(const char *name, int flags, std::initializer_list<LibrarySlot> slots,
                         std::string &why) {
    void *library = dlopen(name, flags);
    if (!library) {
        why = dlerror();
        return nullptr;
    }
    for (const LibrarySlot &slot : slots) {
        void *fn = dlsym(library, slot.first);
        if (!fn) {
            why = dlerror();
            dlclose(library);
            return nullptr;
        }
        memcpy(slot.second, &fn, sizeof fn);
    }
    return library;
}

}  // namespace kernel
