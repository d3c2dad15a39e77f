// The keyboard focus and the active window.  SetFocus tells the old window
// and the new one before it returns; activating a top-level window tells
// it, and its default handling takes the focus.
#include "internal.h"
#include "access_hooks.h"

namespace user {
namespace {

bool within(HWND child, HWND ancestor) {
    for (Window *w = find(child); w; w = find(w->parent)) {
        if (w->hwnd == ancestor) return true;
        if (isTopLevel(*w)) break;
    }
    return false;
}

void setActiveLook(HWND hwnd, bool on) {
    Window *w = find(hwnd);
    if (!w) return;
    w->active = on;
    call(hwnd, WM_NCACTIVATE, on, 0);
    if (accessHooks && find(hwnd)) accessHooks->activated(hwnd, on);
}

}  // namespace

HWND activeWindow() { return find(core().active) ? core().active : 0; }

void activate(HWND hwnd, int how) {
    Window *w = find(hwnd);
    if (!w || !isTopLevel(*w) || !w->visible) return;
    HWND old = activeWindow();
    if (old == hwnd) {
        if (w->native) display::current()->focus(w->native);
        return;
    }
    if (old) {
        setActiveLook(old, false);
        call(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
    }
    core().active = hwnd;
    if (!(w = find(hwnd))) return;
    if (w->native) {
        display::current()->raise(w->native);
        if (!w->iconic) display::current()->focus(w->native);
    }
    setActiveLook(hwnd, true);
    call(hwnd, WM_ACTIVATE, (WPARAM)how, MAKELPARAM(old, (w = find(hwnd)) && w->iconic));
}

// A window that stops being active hands activation to its owner, or else
// to the newest other window that can take it.
void deactivate(HWND hwnd) {
    if (core().active != hwnd) return;
    Window *w = find(hwnd);
    HWND next = 0;
    if (w && find(w->owner) && find(w->owner)->visible && !find(w->owner)->iconic) next = w->owner;
    if (!next)
        for (HWND t : topLevels())
            if (Window *o = find(t); t != hwnd && o && o->visible && !o->iconic && o->enabled && !o->destroying)
                next = t;
    setActiveLook(hwnd, false);
    call(hwnd, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(next, 0));
    core().active = 0;
    if (Window *f = find(core().focus); f && within(core().focus, hwnd)) {
        core().focus = 0;
        call(f->hwnd, WM_KILLFOCUS, 0, 0);
        if (accessHooks) accessHooks->focused(f->hwnd, 0);
    }
    if (next) activate(next, WA_ACTIVE);
}

// The focus leaves a window that is being hidden, disabled or destroyed:
// to its parent if it was a child, else nowhere.
void focusGone(HWND hwnd) {
    if (!core().focus || !within(core().focus, hwnd)) return;
    Window *w = find(hwnd);
    HWND to = w && !isTopLevel(*w) ? w->parent : 0;
    while (to && (!find(to)->visible || !find(to)->enabled || find(to)->destroying)) {
        Window *p = find(to);
        to = isTopLevel(*p) ? 0 : p->parent;
    }
    if (to)
        SetFocus(to);
    else {
        HWND old = core().focus;
        core().focus = 0;
        call(old, WM_KILLFOCUS, 0, 0);
        if (accessHooks) accessHooks->focused(old, 0);
    }
    if (Window *t = find(hwnd);
        t && isTopLevel(*t) && core().active == hwnd && (t->destroying || !t->visible))
        deactivate(hwnd);
}

}  // namespace user

using namespace user;

HWND GetFocus(void) { return find(core().focus) ? core().focus : 0; }

HWND SetFocus(HWND hwnd) {
    HWND old = GetFocus();
    if (hwnd == 0) {
        core().focus = 0;
        if (old) call(old, WM_KILLFOCUS, 0, 0);
        if (accessHooks && old) accessHooks->focused(old, 0);
        return old;
    }
    Window *w = find(hwnd);
    if (!w || w->destroying) return 0;
    if (old == hwnd) return old;
    // Focus into another top-level window activates it first.
    Window *top = topLevelOf(hwnd);
    if (top && top->hwnd != activeWindow() && top->visible) activate(top->hwnd, WA_ACTIVE);
    if (!find(hwnd)) return 0;
    old = GetFocus();
    if (old == hwnd) return old;
    core().focus = hwnd;
    if (old) call(old, WM_KILLFOCUS, (WPARAM)hwnd, 0);
    if (core().focus == hwnd && find(hwnd)) call(hwnd, WM_SETFOCUS, (WPARAM)old, 0);
    if (accessHooks && core().focus == hwnd && find(hwnd)) accessHooks->focused(old, hwnd);
    return old;
}

HWND GetActiveWindow(void) { return activeWindow(); }

HWND SetActiveWindow(HWND hwnd) {
    HWND old = activeWindow();
    activate(hwnd, WA_ACTIVE);
    return old;
}
