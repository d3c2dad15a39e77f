// Invalidation and painting.  Each top-level window owns one surface for
// its whole rectangle; children paint after their parent into it, clipped
// to their rectangles; only the changed rectangle goes to the backend.
#include <algorithm>

#include "gdi/dc.h"
#include "internal.h"
#include "access_hooks.h"

namespace user {
namespace {

RECT clientSize(const Window &w) {
    RECT c = clientInWindow(w);
    return {0, 0, c.right - c.left, c.bottom - c.top};
}

RECT unite(const RECT &a, const RECT &b) {
    if (a.right <= a.left || a.bottom <= a.top) return b;
    if (b.right <= b.left || b.bottom <= b.top) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

RECT intersect(const RECT &a, const RECT &b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return {0, 0, 0, 0};
    return r;
}

bool emptyRect(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

// The part of w that shows on its surface, clipped by every parent.
gdi::Box visibleBox(const Window &w, bool clientOnly) {
    POINT o = windowOrigin(w);
    gdi::Box box{o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
    if (clientOnly) {
        POINT c = clientOrigin(w);
        RECT s = clientSize(w);
        box = {c.x, c.y, c.x + s.right, c.y + s.bottom};
    }
    for (Window *p = find(w.parent); p; p = find(p->parent)) {
        POINT c = clientOrigin(*p);
        RECT s = clientSize(*p);
        box = box.intersect({c.x, c.y, c.x + s.right, c.y + s.bottom});
        if (isTopLevel(*p)) break;
    }
    if (Window *top = topLevelOf(w.hwnd)) box = box.intersect(top->surface.bounds());
    return box;
}

// Children shown inside the painted area of their parent are painted over
// by it, so they need painting again after it.
void invalidateChildren(Window &w, const RECT &clientRect) {
    for (HWND k : w.children) {
        Window *c = find(k);
        if (!c || !c->visible) continue;
        RECT part = intersect(clientRect, c->rect);
        if (emptyRect(part)) continue;
        c->ncDirty = true;
        RECT inner = clientInWindow(*c);
        RECT local{part.left - c->rect.left - inner.left, part.top - c->rect.top - inner.top,
                   part.right - c->rect.left - inner.left, part.bottom - c->rect.top - inner.top};
        invalidateClient(*c, &local, true);
    }
}

}  // namespace

void invalidateClient(Window &w, const RECT *rect, bool erase) {
    RECT all = clientSize(w);
    RECT r = rect ? intersect(*rect, all) : all;
    if (emptyRect(r)) return;
    w.update = w.hasUpdate ? unite(w.update, r) : r;
    w.hasUpdate = true;
    w.erase = w.erase || erase;
    invalidateChildren(w, r);
}

void invalidateAll(Window &w) {
    w.ncDirty = true;
    invalidateClient(w, nullptr, true);
}

HWND nextToPaint() {
    std::vector<HWND> stack;
    const auto &tops = topLevels();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        HWND h = stack.back();
        stack.pop_back();
        Window *w = find(h);
        if (!w || !w->visible || (isTopLevel(*w) && w->iconic)) continue;
        if (w->ncDirty || w->hasUpdate) return h;
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
    }
    return 0;
}

// The frame is drawn by nonclient.cpp, which calls nothing here back: what
// it draws it marks dirty through the window itself.  Its drags, which run
// the loop that paints through here, are above in nonclient_track.cpp.
void paintFrame(Window &w) {
    w.ncDirty = false;
    drawFrame(w);
}

void ensureNative(Window &w) {
    if (w.native || !display::current()) return;
    const display::Rect &screen = display::screen();
    w.native = display::current()->create(screen.x + w.rect.left, screen.y + w.rect.top,
                                          w.rect.right - w.rect.left,
                                          w.rect.bottom - w.rect.top, w.text);
    // Only a window manager's task list shows the icon, which takes a
    // change of it at any time: it is made once the window is on the
    // screen, after the first picture or as an icon.
    w.iconOwed = w.cls && w.cls->wc.hIcon;
    Window *owner = find(w.owner);
    if (w.cls && w.cls->name == kMenuClass)
        display::current()->setRole(w.native, display::Role::Menu, 0);
    else if (owner && owner->native)
        display::current()->setRole(w.native, display::Role::Owned, owner->native);
}

void giveOwedIcon(Window &w) {
    if (!w.iconOwed) return;
    w.iconOwed = false;
    if (w.cls) giveIcon(w.native, w.cls->wc.hIcon);
}

bool presentedOnce() { return core().presented; }

void presentAll() {
    display::Backend *b = display::current();
    if (!b) return;
    for (HWND t : topLevels()) {
        Window *w = find(t);
        if (!w || !w->native || !w->visible || w->dirty.empty()) continue;
        gdi::Box d = w->dirty;
        w->dirty = {};
        b->present(w->native, {w->surface.data(), w->surface.width, w->surface.height},
                   {d.left, d.top, d.width(), d.height()});
        w->surface.shown();
        core().presented = true;
        giveOwedIcon(*w);
    }
}

}  // namespace user

using namespace user;

void InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase) {
    Window *w = find(hwnd);
    if (!w) return;
    invalidateClient(*w, rect, erase);
}

void ValidateRect(HWND hwnd, const RECT *rect) {
    Window *w = find(hwnd);
    if (!w || !w->hasUpdate) return;
    // Validating part of the update leaves the whole of it: a rectangle
    // cannot have a hole, and painting too much is harmless.
    if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top &&
                  rect->right >= w->update.right && rect->bottom >= w->update.bottom)) {
        w->hasUpdate = false;
        w->erase = false;
        w->update = {0, 0, 0, 0};
    }
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window *w = find(hwnd);
    Window *top = topLevelOf(hwnd);
    if (!w || !top || !ps) return 0;
    if (w->ncDirty) paintFrame(*w);
    RECT update = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    bool erase = w->erase;
    w->hasUpdate = false;
    w->erase = false;
    w->update = {0, 0, 0, 0};
    POINT c = clientOrigin(*w);
    gdi::Box clip = visibleBox(*w, true).intersect(
        {c.x + update.left, c.y + update.top, c.x + update.right, c.y + update.bottom});
    HDC hdc = gdi::createDC(&top->surface, c.x, c.y, clip, hwnd);
    ps->hdc = hdc;
    ps->rcPaint = update;
    ps->fErase = FALSE;
    if (erase && hdc) ps->fErase = call(hwnd, WM_ERASEBKGND, (WPARAM)hdc, 0) ? FALSE : TRUE;
    return hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT *ps) {
    if (!ps) return;
    if (gdi::DC *dc = gdi::dcOf(ps->hdc)) {
        if (Window *w = find(hwnd)) markDirty(*w, dc->clip);
    }
    gdi::deleteDC(ps->hdc);
}

HDC GetDC(HWND hwnd) {
    Window *w = find(hwnd);
    Window *top = topLevelOf(hwnd);
    if (!w || !top) return 0;
    POINT c = clientOrigin(*w);
    return gdi::createDC(&top->surface, c.x, c.y, visibleBox(*w, true), hwnd);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    gdi::DC *dc = gdi::dcOf(hdc);
    if (!dc) return 0;
    if (Window *w = find(hwnd)) markDirty(*w, dc->clip);
    gdi::deleteDC(hdc);
    return 1;
}

void ScrollWindow(HWND hwnd, int dx, int dy, const RECT *scrollRect, const RECT *clipRect) {
    Window *w = find(hwnd);
    Window *top = topLevelOf(hwnd);
    if (!w || !top) return;
    RECT all = clientSize(*w);
    RECT area = scrollRect ? intersect(*scrollRect, all) : all;
    if (clipRect) area = intersect(area, *clipRect);
    if (emptyRect(area)) return;
    POINT c = clientOrigin(*w);
    gdi::Box box{c.x + area.left, c.y + area.top, c.x + area.right, c.y + area.bottom};
    top->surface.scroll(box, dx, dy, visibleBox(*w, true));
    markDirty(*w, box);
    if (accessHooks) accessHooks->scrolled(hwnd, dy);
    // A pending update moves with the pixels it belongs to.
    if (w->hasUpdate) {
        w->update = {w->update.left + dx, w->update.top + dy, w->update.right + dx,
                     w->update.bottom + dy};
        w->update = unite(intersect(w->update, area), RECT{0, 0, 0, 0});
        if (emptyRect(w->update)) w->hasUpdate = false;
    }
    // What the move uncovered needs painting.
    RECT uncovered = area;
    if (dy > 0) uncovered.bottom = std::min(area.bottom, area.top + dy);
    else if (dy < 0) uncovered.top = std::max(area.top, area.bottom + dy);
    RECT side = area;
    if (dx > 0) side.right = std::min(area.right, area.left + dx);
    else if (dx < 0) side.left = std::max(area.left, area.right + dx);
    if (dy != 0) invalidateClient(*w, &uncovered, true);
    if (dx != 0) invalidateClient(*w, &side, true);
    // Children ride along with the pixels.
    for (HWND k : w->children)
        if (Window *ch = find(k)) {
            ch->rect = {ch->rect.left + dx, ch->rect.top + dy, ch->rect.right + dx, ch->rect.bottom + dy};
            if (ch->visible) invalidateAll(*ch);
        }
}
