// The window words: the id, instance and parent, the style, the procedure
// (GWL_WNDPROC, for subclassing) and the class's extra bytes; and the
// procedure instances that stand for procedures wherever the API hands
// one around as a number.
#include <cstring>

#include "procs.h"
#include "internal.h"

using namespace user;

WORD GetWindowWord(HWND hwnd, int index) {
    Window *w = find(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWW_ID: return w->id;
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(hwnd);
    }
    if (index >= 0 && index + 2 <= (int)w->extra.size()) {
        WORD v;
        memcpy(&v, &w->extra[index], 2);
        return v;
    }
    return 0;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window *w = find(hwnd);
    if (!w) return 0;
    WORD old = GetWindowWord(hwnd, index);
    if (index == GWW_ID)
        w->id = value;
    else if (index >= 0 && index + 2 <= (int)w->extra.size())
        memcpy(&w->extra[index], &value, 2);
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
    Window *w = find(hwnd);
    if (!w) return 0;
    if (index == GWL_WNDPROC) return (LONG)w->proc;
    if (index == GWL_STYLE) return (LONG)(w->style | (w->visible ? WS_VISIBLE : 0) |
                                          (w->enabled ? 0 : WS_DISABLED));
    if (index >= 0 && index + 4 <= (int)w->extra.size()) {
        LONG v;
        memcpy(&v, &w->extra[index], 4);
        return v;
    }
    return 0;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window *w = find(hwnd);
    if (!w) return 0;
    LONG old = GetWindowLong(hwnd, index);
    if (index == GWL_WNDPROC) {
        // Only a live procedure reference replaces a window's procedure: a
        // stray number would leave the window deaf.
        if (procs::windowProc((FARPROC)value)) w->proc = (FARPROC)value;
        else return 0;
    } else if (index == GWL_STYLE) {
        w->style = ((DWORD)value & ~(WS_VISIBLE | WS_DISABLED));
    } else if (index >= 0 && index + 4 <= (int)w->extra.size()) {
        memcpy(&w->extra[index], &value, 4);
    }
    return old;
}

LRESULT CallWindowProc(FARPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROCFN fn = procs::windowProc(proc);
    if (!fn) return 0;
    return fn(hwnd, message, wParam, lParam);
}

FARPROC MakeProcInstance(WNDPROCFN proc, HINSTANCE) { return procs::forWindow(proc); }
FARPROC MakeProcInstance(DLGPROCFN proc, HINSTANCE) { return procs::forDialog(proc); }
void FreeProcInstance(FARPROC proc) { procs::release(proc); }
