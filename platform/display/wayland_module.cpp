// The Wayland module's side of the C boundary (backend_module.h): the
// module's one entry, and the table that calls its WaylandBackend.  Only C
// types pass; strings are copied into the module's own on the way in.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "backend_module.h"
#include "module_event.h"
#include "wayland_backend.h"

namespace display::wayland {
namespace {

// The module's backend as the table sees it, with the clipboard's text
// and the launch's token kept until the next call so that the pointer
// handed out stays good.
struct ModuleBackend {
    WaylandBackend backend;
    std::string clipboard;
    std::string token;
    // Takes a display that is already connected. The object is not ready for the table's calls
    // until setUp has returned true, which forkopen_open_wayland sees to before it hands the
    // object out.
    explicit ModuleBackend(wl_display *dpy) : backend(dpy) {}
};

// The handle is a ModuleBackend under an opaque C type: forkopen_open_wayland casts it one way and
// this casts it back, so only a handle from there may come in.
WaylandBackend &of(forkopen_backend *b) { return reinterpret_cast<ModuleBackend *>(b)->backend; }

// The entries are matched to the table's fields by position alone. Two with the same signature,
// such as raise and focus, could be swapped and still compile, so a new entry must go at the same
// place as its field. Truth values and enums cross as int.
const forkopen_backend_table table = {
    [](forkopen_backend *b) { delete reinterpret_cast<ModuleBackend *>(b); },
    [](forkopen_backend *b) { return of(b).screenWidth(); },
    [](forkopen_backend *b) { return of(b).screenHeight(); },
    [](forkopen_backend *b) { return of(b).dpi(); },
    [](forkopen_backend *b, forkopen_monitor *out, int capacity) {
        std::vector<Monitor> all = of(b).monitors();
        int count = static_cast<int>(all.size());
        // At most capacity entries are written, but the full count is returned, so the caller can
        // tell that its array was too short: with three monitors and room for two, two are written
        // and 3 comes back. A capacity of 0 writes nothing.
        for (int i = 0; i < std::min(count, capacity); i++) {
            const Monitor &m = all[static_cast<size_t>(i)];
            out[i] = {m.rect.x, m.rect.y, m.rect.w, m.rect.h, m.primary};
        }
        return count;
    },
    [](forkopen_backend *b, int *x, int *y) { return static_cast<int>(of(b).pointer(*x, *y)); },
    [](forkopen_backend *b, int x, int y, int w, int h, const char *title, size_t length) {
        // The length comes with the text, so the title needs no terminating NUL.
        return of(b).create(x, y, w, h, std::string(title, length));
    },
    [](forkopen_backend *b, uint32_t id) { of(b).destroy(id); },
    [](forkopen_backend *b, uint32_t id, int role, uint32_t owner) {
        // The role crosses as a plain number, so both sides must number Role alike; the same holds
        // for Cursor in setCursor below.
        of(b).setRole(id, static_cast<Role>(role), owner);
    },
    [](forkopen_backend *b, uint32_t id, int iconic) { of(b).map(id, iconic != 0); },
    [](forkopen_backend *b, uint32_t id) { of(b).unmap(id); },
    [](forkopen_backend *b, uint32_t id) { of(b).iconify(id); },
    [](forkopen_backend *b, uint32_t id) { of(b).raise(id); },
    [](forkopen_backend *b, uint32_t id) { of(b).focus(id); },
    [](forkopen_backend *b, uint32_t id, int x, int y, int w, int h) { of(b).move(id, x, y, w, h); },
    [](forkopen_backend *b, uint32_t id) { return static_cast<int>(of(b).dragMove(id)); },
    [](forkopen_backend *b) { return static_cast<int>(of(b).canIconify()); },
    [](forkopen_backend *b) { return static_cast<int>(of(b).canPlace()); },
    [](forkopen_backend *b, int fd) { return static_cast<int>(of(b).wakeOn(fd)); },
    [](forkopen_backend *b, uint32_t id, const char *title, size_t length) {
        of(b).setTitle(id, std::string(title, length));
    },
    [](forkopen_backend *b, uint32_t id, int w, int h, const uint32_t *argb) {
        of(b).setIcon(id, w, h, argb);
    },
    [](forkopen_backend *b, uint32_t id, int cursor) { of(b).setCursor(id, static_cast<Cursor>(cursor)); },
    [](forkopen_backend *b, uint32_t id, const uint32_t *pixels, int width, int height, int dx,
       int dy, int dw, int dh) { of(b).present(id, {pixels, width, height}, {dx, dy, dw, dh}); },
    [](forkopen_backend *b, forkopen_event *event, int timeoutMs) {
        Event e;
        // When no event came, 0 is returned and the caller's struct is left as it was.
        if (!of(b).nextEvent(e, timeoutMs)) return 0;
        *event = toModuleEvent(e);
        return 1;
    },
    [](forkopen_backend *b) { return of(b).now(); },
    [](forkopen_backend *b, size_t *length) {
        auto *m = reinterpret_cast<ModuleBackend *>(b);
        // Assigning here ends the life of the text returned by the previous read, so a caller that
        // needs it longer must copy it. The length is given separately because the text may itself
        // hold a NUL.
        m->clipboard = m->backend.clipboardText();
        *length = m->clipboard.size();
        return m->clipboard.c_str();
    },
    [](forkopen_backend *b, const char *text, size_t length) {
        of(b).setClipboardText(std::string(text, length));
    },
    [](forkopen_backend *b, const char *appId, size_t appIdLength, size_t *length) {
        auto *m = reinterpret_cast<ModuleBackend *>(b);
        // The token has its own string, so asking for one does not disturb clipboard text handed
        // out earlier.
        m->token = m->backend.launchToken(std::string(appId, appIdLength));
        *length = m->token.size();
        return m->token.c_str();
    },
    [](forkopen_backend *b, uint32_t id, int width, int height) {
        return of(b).canvas(id, width, height);
    },
};

}  // namespace
}  // namespace display::wayland

// forkopen opens this library only on Wayland, so a start on X11 loads
// none of libwayland or xkbcommon.
extern "C" __attribute__((visibility("default"))) forkopen_backend *
forkopen_open_wayland(int version, const forkopen_backend_table **table, char *error,
                      size_t errorSize) {
    using display::wayland::ModuleBackend;
    std::string why;
    forkopen_backend *opened = nullptr;
    // Checked before anything is connected or built: the table's layout is only agreed between
    // equal versions, so a newer caller is refused just as an older one is.
    if (version != FORKOPEN_BACKEND_MODULE_VERSION) {
        why = "forkopen-wayland.so is of another build of forkopen";
    } else if (wl_display *dpy = wl_display_connect(nullptr)) {
        auto *m = new ModuleBackend(dpy);
        // On success the caller owns the handle and gives it back through the table's first entry,
        // which deletes it. When setUp fails the object is deleted here, and the reason it left in
        // why goes to the caller.
        if (m->backend.setUp(why)) opened = reinterpret_cast<forkopen_backend *>(m);
        else delete m;
    } else {
        const char *name = getenv("WAYLAND_DISPLAY");
        // With no name given, libwayland takes WAYLAND_DISPLAY and falls back to wayland-0 when it
        // is unset, so the message names the socket that was tried.
        why = std::string("cannot connect to the Wayland compositor ") +
              (name && *name ? name : "wayland-0");
    }
    // A message longer than the buffer is cut to fit with its NUL. On success the buffer is not
    // touched.
    if (!opened) snprintf(error, errorSize, "%s", why.c_str());
    *table = &display::wayland::table;
    // The table is set on failure too, so a null handle is the only sign that opening failed.
    return opened;
}
