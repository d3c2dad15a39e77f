// Backend events become input messages: keys go to the focus, the mouse to
// the window under it (or the capture), and the window system's own events
// (expose, close, iconify, focus) act on the windows at once.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "internal.h"

namespace user {
namespace {

struct Input {
    MSG msg;
    std::string text;  // what a key types
    bool toFocus = false;
    bool altTap = false;  // the release of an Alt pressed alone
};

struct LastClick {
    HWND hwnd = 0;
    int hit = 0;
    uint32_t time = 0;
    int x = 0, y = 0;
};

// The input's state, all of it.
struct State {
    std::deque<Input> inputs;  // translated, not yet taken
    HWND capture = 0;
    bool shiftDown = false, ctrlDown = false, altDown = false, buttonDown = false;
    std::string pendingText;   // what the key message taken last types, to translate
    UINT pendingKey = 0;
    // Alt pressed and released with nothing in between opens the window's
    // menu.  Anything else while it is down (a key, a click, the wheel, the
    // focus moving, the window manager taking the keyboard or the pointer
    // for a binding of its own) makes it a modifier.  The verdict goes with
    // the release, and holds only while that message is the one taken last.
    bool altAlone = false;
    bool altTapTaken = false;
    LastClick lastClick;       // for the double click
} state;

constexpr uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

Window *byNative(display::NativeId id) {
    for (HWND t : topLevels())
        if (Window *w = find(t); w && w->native == id) return w;
    return nullptr;
}

// The deepest visible child of w under the point (window coordinates of w).
HWND childAt(Window &w, int x, int y) {
    RECT c = clientInWindow(w);
    if (x < c.left || y < c.top || x >= c.right || y >= c.bottom) return w.hwnd;
    int cx = x - c.left, cy = y - c.top;
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
        Window *k = find(*it);
        if (!k || !k->visible) continue;
        if (cx >= k->rect.left && cx < k->rect.right && cy >= k->rect.top && cy < k->rect.bottom)
            return childAt(*k, cx - k->rect.left, cy - k->rect.top);
    }
    return w.hwnd;
}

bool enabledChain(HWND hwnd) {
    for (Window *w = find(hwnd); w; w = isTopLevel(*w) ? nullptr : find(w->parent))
        if (!w->enabled) return false;
    return true;
}

// The modal box that keeps a disabled window from input: the newest
// enabled, visible window it owns.
HWND modalPopupOf(HWND hwnd) {
    HWND found = 0;
    for (HWND t : topLevels())
        if (Window *w = find(t); w && w->owner == hwnd && w->visible && !w->iconic) found = t;
    if (!found) return 0;
    Window *f = find(found);
    return f->enabled ? found : modalPopupOf(found);
}

void queue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint32_t time, int sx, int sy,
           const std::string &text = {}) {
    state.inputs.push_back({{hwnd, message, wParam, lParam, time, {sx, sy}}, text});
}

WPARAM mouseKeys() {
    return (state.buttonDown ? MK_LBUTTON : 0) | (state.shiftDown ? MK_SHIFT : 0) |
           (state.ctrlDown ? MK_CONTROL : 0);
}

void pointer(const display::Event &e, Window &top) {
    int sx = e.rootX - display::screen().x, sy = e.rootY - display::screen().y;
    HWND target = state.capture && find(state.capture) ? state.capture : childAt(top, e.x, e.y);
    if (!state.capture && !enabledChain(target)) {
        if (e.kind == display::EventKind::ButtonDown)
            if (HWND popup = modalPopupOf(top.hwnd)) activate(popup, WA_CLICKACTIVE);
        return;
    }
    if (e.kind == display::EventKind::Wheel) {
        queue(target, WM_MOUSEWHEEL, (WPARAM)(int16_t)e.delta, MAKELPARAM(sx, sy), e.time, sx, sy);
        return;
    }
    if (e.kind == display::EventKind::ButtonDown && e.button == 1 && !top.active && !state.capture)
        activate(top.hwnd, WA_CLICKACTIVE);
    Window *w = find(target);
    if (!w) return;
    int hit = HTCLIENT;
    if (!state.capture) hit = (int)call(target, WM_NCHITTEST, 0, MAKELPARAM(sx, sy));
    POINT pt{sx, sy};
    ScreenToClient(target, &pt);
    LPARAM clientPos = MAKELPARAM(pt.x, pt.y), screenPos = MAKELPARAM(sx, sy);
    using K = display::EventKind;
    if (e.kind == K::Motion) {
        if (hit == HTCLIENT) queue(target, WM_MOUSEMOVE, mouseKeys(), clientPos, e.time, sx, sy);
        return;
    }
    if (e.button != 1 && e.button != 3) return;
    bool left = e.button == 1;
    if (e.kind == K::ButtonDown) {
        if (left) state.buttonDown = true;
        bool dbl = left && state.lastClick.hwnd == target && state.lastClick.hit == hit &&
                   e.time - state.lastClick.time <= kDoubleClickMs &&
                   std::abs(sx - state.lastClick.x) <= kDoubleClickSlop &&
                   std::abs(sy - state.lastClick.y) <= kDoubleClickSlop;
        state.lastClick = dbl ? LastClick{} : LastClick{target, hit, e.time, sx, sy};
        if (hit == HTCLIENT) {
            UINT m = !left ? WM_RBUTTONDOWN
                           : (dbl && (w->cls->wc.style & CS_DBLCLKS)) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
            queue(target, m, mouseKeys(), clientPos, e.time, sx, sy);
        } else if (left) {
            queue(target, dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, (WPARAM)hit, screenPos, e.time,
                  sx, sy);
        }
    } else {
        if (left) state.buttonDown = false;
        if (hit == HTCLIENT)
            queue(target, left ? WM_LBUTTONUP : WM_RBUTTONUP, mouseKeys(), clientPos, e.time, sx, sy);
        else if (left)
            queue(target, WM_NCLBUTTONUP, (WPARAM)hit, screenPos, e.time, sx, sy);
    }
}

void key(const display::Event &e, bool down) {
    bool repeat = down && e.vk == VK_MENU && state.altDown;
    if (e.vk == VK_SHIFT) state.shiftDown = down;
    if (e.vk == VK_CONTROL) state.ctrlDown = down;
    if (e.vk == VK_MENU) state.altDown = down;
    bool alt = (e.mods & display::ModAlt) || (e.vk == VK_MENU && down);
    bool tap = false;
    if (e.vk == VK_MENU && !down) {
        tap = state.altAlone;
        state.altAlone = false;
    } else if (!repeat && down) {
        state.altAlone = e.vk == VK_MENU;
    }
    // The key goes to whatever has the focus when it is taken from the
    // queue: an earlier key may move the focus first.
    HWND target = 0;
    // Alt itself and F10, the keys of the menu, are system keys as any key
    // with Alt is: they reach DefWindowProc past a procedure that takes
    // every plain key for itself.
    bool sys = alt || e.vk == VK_MENU || e.vk == VK_F10;
    UINT m = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // lParam: a repeat count of one, the context bit for Alt, the
    // transition bit for a release.
    LONG lp = (LONG)(1u | (alt ? 1u << 29 : 0u) | (down ? 0u : 3u << 30));
    queue(target, m, (WPARAM)e.vk, (LPARAM)lp, e.time, 0, 0, down ? std::string(e.text) : std::string());
    state.inputs.back().toFocus = true;
    state.inputs.back().altTap = tap;
}

}  // namespace

void translate(const display::Event &e) {
    using K = display::EventKind;
    // The modifiers as the event has them: a release that went to another
    // client (a window manager's grab of Alt+Space) must not leave one
    // held here for good.
    state.shiftDown = e.mods & display::ModShift || (e.vk == VK_SHIFT && state.shiftDown);
    state.ctrlDown = e.mods & display::ModCtrl || (e.vk == VK_CONTROL && state.ctrlDown);
    state.altDown = e.mods & display::ModAlt || (e.vk == VK_MENU && state.altDown);
    Window *top = byNative(e.window);
    switch (e.kind) {
    case K::KeyDown: key(e, true); return;
    case K::KeyUp: key(e, false); return;
    case K::ButtonDown:
    case K::Wheel:
    case K::FocusIn:
    case K::FocusOut:
    case K::Grabbed: state.altAlone = false; break;
    default: break;
    }
    if (!top) return;
    HWND hwnd = top->hwnd;
    switch (e.kind) {
    case K::ButtonDown:
    case K::ButtonUp:
    case K::Motion:
    case K::Wheel: pointer(e, *top); break;
    case K::Expose:
        top->dirty = top->surface.bounds();
        break;
    case K::FocusIn:
        if (!top->enabled) {
            if (HWND popup = modalPopupOf(hwnd)) activate(popup, WA_ACTIVE);
        } else if (!top->active && top->visible && !top->iconic) {
            activate(hwnd, WA_ACTIVE);
        }
        break;
    case K::FocusOut: break;
    case K::CloseRequest:
        if (top->enabled) PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case K::Iconified:
        if (!top->iconic) ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
        break;
    case K::Restored:
        if (top->iconic) ShowWindow(hwnd, SW_RESTORE);
        break;
    case K::Configured: {
        int w = top->rect.right - top->rect.left, h = top->rect.bottom - top->rect.top;
        int x = e.x - display::screen().x, y = e.y - display::screen().y;
        top->rect = {x, y, x + w, y + h};
        break;
    }
    default: break;
    }
}

bool hasInput() { return !state.inputs.empty(); }

bool takeInput(MSG &msg) {
    while (!state.inputs.empty()) {
        Input in = state.inputs.front();
        state.inputs.pop_front();
        if (in.toFocus) {
            in.msg.hwnd = GetFocus() ? GetFocus() : activeWindow();
            Window *top = topLevelOf(in.msg.hwnd);
            if (!top || !top->enabled) continue;
        }
        if (!find(in.msg.hwnd)) continue;
        msg = in.msg;
        state.altTapTaken = in.altTap;
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            state.pendingText = in.text;
            state.pendingKey = msg.message;
        } else {
            state.pendingText.clear();
            state.pendingKey = 0;
        }
        return true;
    }
    return false;
}

bool takeAltTap() {
    bool was = state.altTapTaken;
    state.altTapTaken = false;
    return was;
}

void forgetAltTap() { state.altAlone = false; }

// TranslateMessage: a key that types text brings WM_CHAR (WM_SYSCHAR with
// Alt) for each of its bytes, ahead of any further input.
void noteKeyMessage(const MSG &msg) {
    if (msg.message != state.pendingKey || state.pendingText.empty()) return;
    UINT m = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    for (unsigned char c : state.pendingText) PostMessage(msg.hwnd, m, (WPARAM)c, msg.lParam);
    state.pendingText.clear();
    state.pendingKey = 0;
}

}  // namespace user

using namespace user;

HWND SetCapture(HWND hwnd) {
    HWND old = state.capture;
    state.capture = find(hwnd) ? hwnd : 0;
    return old;
}

void ReleaseCapture(void) { state.capture = 0; }

HWND GetCapture(void) { return find(state.capture) ? state.capture : 0; }

int GetKeyState(int vk) {
    bool down = false;
    switch (vk) {
    case VK_SHIFT: down = state.shiftDown; break;
    case VK_CONTROL: down = state.ctrlDown; break;
    case VK_MENU: down = state.altDown; break;
    case VK_LBUTTON: down = state.buttonDown; break;
    }
    return down ? (int)(int16_t)0x8000 : 0;
}
