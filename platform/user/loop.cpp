// The message loop: posted messages first, then input from the backend,
// then WM_PAINT for a window that needs it, then WM_QUIT.  A modal loop is
// the same loop, nested.
#include "internal.h"
#include "access_hooks.h"

#include <algorithm>

namespace user {

// With an assistive technology's bridge on, its requests are served
// between waits: its socket ends a wait (or, on a backend that cannot
// watch it, the wait is cut into slices).
bool waitForInput(int timeoutMs) {
    display::Backend *b = display::current();
    if (!b) return false;
    presentAll();
    uint32_t start = b->now();
    for (;;) {
        if (accessHooks) {
            // What was drawn goes to the display before the bridge takes
            // its turn, so that its first question never holds up the first
            // paint.
            display::Event e;
            if (b->nextEvent(e, 0)) {
                translate(e);
                return true;
            }
            if (accessHooks->idle()) return true;
        }
        int most = accessHooks ? accessHooks->waitMs() : -1;
        int left = timeoutMs < 0 ? -1 : std::max(0, timeoutMs - (int)(b->now() - start));
        int slice = most < 0 ? left : left < 0 ? most : std::min(most, left);
        display::Event e;
        if (b->nextEvent(e, slice)) {
            translate(e);
            return true;
        }
        if (!accessHooks || (timeoutMs >= 0 && (int)(b->now() - start) >= timeoutMs)) return false;
    }
}

// One message if there is one: 1 a message, 0 WM_QUIT, -1 nothing to do.
int fetch(MSG &msg) {
    display::Backend *b = display::current();
    for (;;) {
        if (takePosted(msg)) return 1;
        // Input is taken from the backend one event at a time, as it is
        // needed: where a click goes depends on what the one before it did
        // (a capture taken, a window moved).
        if (takeInput(msg)) return 1;
        if (b) {
            display::Event e;
            bool got = false;
            while (!hasInput() && b->nextEvent(e, 0)) {
                translate(e);
                got = true;
            }
            if (got) continue;
        }
        if (hasPosted()) continue;
        if (HWND h = nextToPaint()) {
            Window *w = find(h);
            if (w->ncDirty) paintFrame(*w);
            if (w->hasUpdate) {
                msg = {h, WM_PAINT, 0, 0, b ? b->now() : 0, {0, 0}};
                return 1;
            }
            continue;
        }
        if (int code; takeQuit(code)) {
            msg = {0, WM_QUIT, (WPARAM)code, 0, b ? b->now() : 0, {0, 0}};
            return 0;
        }
        presentAll();
        return -1;
    }
}

bool pumpOne(bool &quit) {
    MSG msg;
    int got = fetch(msg);
    if (got < 0) return false;
    if (got == 0) {
        quit = true;
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

}  // namespace user

using namespace user;

BOOL GetMessage(LPMSG msg, HWND, UINT, UINT) {
    for (;;) {
        int got = fetch(*msg);
        if (got >= 0) return got;
        if (!display::current()) {
            // Nothing can ever arrive: end the loop rather than spin.
            *msg = {0, WM_QUIT, 0, 0, 0, {0, 0}};
            return FALSE;
        }
        waitForInput(-1);
    }
}

BOOL TranslateMessage(const MSG *msg) {
    if (!msg) return FALSE;
    noteKeyMessage(*msg);
    return FALSE;
}

LRESULT DispatchMessage(const MSG *msg) {
    if (!msg || !msg->hwnd) return 0;
    if (msg->message == WM_PAINT) {
        Window *w = find(msg->hwnd);
        if (!w || !w->hasUpdate) return 0;
        LRESULT r = call(msg->hwnd, WM_PAINT, 0, 0);
        // A procedure that never calls BeginPaint would be asked forever.
        if ((w = find(msg->hwnd)) && w->hasUpdate) ValidateRect(msg->hwnd, nullptr);
        return r;
    }
    return call(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
