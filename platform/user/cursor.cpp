// Cursors and icons.  The system's cursors are the backend's shapes; an
// icon is a two-colour picture from the program's resources.
#include <map>
#include <string>
#include <vector>

#include "gdi/dc.h"
#include "kernel/handles.h"
#include "kernel/resource.h"
#include "look.h"
#include "internal.h"

namespace user {
namespace {

struct CursorObject {
    display::Cursor shape;
};
struct IconObject {
    const ICONRES *res;
};

// One handle is made for each shape and kept in core(), so loading the same cursor again returns
// the same handle and allocates nothing.
HCURSOR stockCursor(display::Cursor shape) {
    auto &made = core().stockCursors;
    auto it = made.find(shape);
    if (it != made.end()) return it->second;
    HCURSOR h = handles::allocate(handles::Kind::Cursor, new CursorObject{shape});
    made[shape] = h;
    return h;
}

bool ink(const ICONRES &r, int x, int y) {
    // Rows are padded to whole bytes and the leftmost pixel is the highest bit. At width 20 the
    // stride is 3, so pixel (10, 1) is in byte 4, shifted right by 5.
    int stride = (r.width + 7) / 8;
    return (r.bits[y * stride + x / 8] >> (7 - x % 8)) & 1;
}

}  // namespace

void giveIcon(display::NativeId native, HICON icon) {
    auto *o = handles::get<IconObject>(handles::Kind::Icon, icon);
    if (!o || !display::current()) return;
    const ICONRES &r = *o->res;
    std::vector<uint32_t> argb(r.width * r.height);
    for (int y = 0; y < r.height; y++)
        for (int x = 0; x < r.width; x++)
            argb[y * r.width + x] = ink(r, x, y) ? 0xFF000000 : 0xFFFFFFFF;
    display::current()->setIcon(native, r.width, r.height, argb.data());
}

}  // namespace user

using namespace user;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance) return 0;  // the program has no cursor resources
    // The name is an integer carried in the pointer, so it is compared and never read as a string.
    switch ((uintptr_t)name) {
    case 32512: return stockCursor(display::Cursor::Arrow);
    case 32513: return stockCursor(display::Cursor::IBeam);
    case 32514: return stockCursor(display::Cursor::Wait);
    }
    return 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = core().cursor;
    auto *c = handles::get<CursorObject>(handles::Kind::Cursor, cursor);
    // A handle that is not a cursor is stored as 0, and the windows then get the arrow.
    core().cursor = c ? cursor : 0;
    display::Backend *b = display::current();
    if (b)
        for (HWND t : topLevels())
            if (Window *w = find(t); w && w->native)
                b->setCursor(w->native, c ? c->shape : display::Cursor::Arrow);
    return old;
}

int ShowCursor(BOOL show) {
    core().cursorShows += show ? 1 : -1;
    return core().cursorShows;
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
    // Small values are integer ids, not addresses, and must be turned away before the name is
    // looked up as a string.
    if ((uintptr_t)name < 0x10000) return 0;  // no stock icons: boxes draw their own
    const ICONRES *r = resources::icon(name);
    // giveIcon and DrawIcon use the size and bits without checking them again, so no icon may be
    // made from a resource that fails here.
    if (!r || !r->bits || r->width <= 0 || r->height <= 0) return 0;
    auto &loaded = core().icons;
    auto it = loaded.find(r);
    if (it != loaded.end()) return it->second;
    // The object points at the resource's picture without copying it, so the resource must outlive
    // the handle.
    HICON h = handles::allocate(handles::Kind::Icon, new IconObject{r});
    loaded[r] = h;
    return h;
}

// Draws the icon at the system's icon size: the picture is sampled down
// (a pixel is ink when most of what it covers is) or up to it.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    auto *o = handles::get<IconObject>(handles::Kind::Icon, icon);
    gdi::DC *dc = gdi::dcOf(hdc);
    if (!o || !dc || !dc->surface) return FALSE;
    const ICONRES &r = *o->res;
    int size = look::metrics().iconSize;
    for (int dy = 0; dy < size; dy++)
        for (int dx = 0; dx < size; dx++) {
            // From 64 pixels to 32, column 5 covers source columns 10 and 11; from 16 to 32, it
            // covers column 2 alone. The max keeps at least one source pixel, so total is never 0.
            int x0 = dx * r.width / size, x1 = std::max(x0 + 1, (dx + 1) * r.width / size);
            int y0 = dy * r.height / size, y1 = std::max(y0 + 1, (dy + 1) * r.height / size);
            int count = 0, total = 0;
            for (int sy = y0; sy < y1; sy++)
                for (int sx = x0; sx < x1; sx++, total++) count += ink(r, sx, sy);
            // An even split counts as ink: 2 of 4 gives black. Blank pixels are painted white, so
            // the icon covers its whole square.
            dc->surface->set(dc->originX + x + dx, dc->originY + y + dy,
                             count * 2 >= total ? 0x000000 : 0xFFFFFF, dc->clip);
        }
    return TRUE;
}
