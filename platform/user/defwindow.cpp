// What a window leaves to the system: closing, the standard system
// commands, the frame, the background, the text, activation.
#include <cstdlib>
#include <cstring>

#include "gdi/dc.h"
#include "internal.h"

using namespace user;

namespace {

void eraseBackground(HWND hwnd, HDC hdc) {
    Window *w = find(hwnd);
    if (!w || !w->cls) return;
    uint32_t pixel;
    if (w->cls->systemColor >= 0) {
        pixel = w->cls->systemColor == COLOR_BTNFACE ? 0xC0C0C0 : 0xFFFFFF;
    } else if (!gdi::brushColor(w->cls->background, pixel)) {
        return;
    }
    gdi::DC *dc = gdi::dcOf(hdc);
    if (!dc || !dc->surface) return;
    dc->surface->fill(dc->clip, pixel, dc->clip);
}

LRESULT systemCommand(HWND hwnd, WPARAM command) {
    switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    // The caption's minimize box asks too, where nothing would restore it.
    case SC_MINIMIZE:
        if (canIconify()) ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE:
        if (canPlace()) moveByKeyboard(hwnd);
        break;
    case SC_KEYMENU: trackSystemMenu(hwnd, true); break;
    case SC_MOUSEMENU: trackSystemMenu(hwnd, false); break;
    }
    return 0;
}

void openMenuByKey(HWND hwnd, LPARAM key) {
    Window *top = topLevelOf(hwnd);
    if (top && (top->style & WS_SYSMENU)) SendMessage(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, key);
}

// The wheel turns the window's text by three lines a notch, through the
// scroll messages its scroll bar's arrows send, so a window scrolls by the
// wheel exactly as it does by its bar.  A smooth step less than a line is
// kept until the next one in the same direction over the same window.
struct WheelRest {
    HWND hwnd = 0;
    int rest = 0;
} wheelRest;

constexpr int kWheelLines = 3;

LRESULT wheel(Window &w, int delta, LPARAM lParam) {
    if (!(w.style & WS_VSCROLL)) {
        if (!isTopLevel(w) && find(w.parent)) return SendMessage(w.parent, WM_MOUSEWHEEL, (WPARAM)delta, lParam);
        return 0;
    }
    if (wheelRest.hwnd != w.hwnd || (wheelRest.rest < 0) != (delta < 0)) wheelRest = {w.hwnd, 0};
    wheelRest.rest += delta;
    constexpr int perLine = WHEEL_DELTA / kWheelLines;
    int lines = wheelRest.rest / perLine;
    wheelRest.rest -= lines * perLine;
    if (!w.vscroll.shown()) return 0;
    HWND hwnd = w.hwnd;
    for (int i = 0; i < std::abs(lines) && find(hwnd); i++)
        SendMessage(hwnd, WM_VSCROLL, lines > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return 0;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = find(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        eraseBackground(hwnd, (HDC)wParam);
        return 1;
    case WM_NCPAINT:
        paintFrame(*w);
        return 0;
    case WM_NCACTIVATE:
        w->active = wParam != 0;
        if (hasCaption(*w)) paintFrame(*w);
        return TRUE;
    case WM_ACTIVATE:
        if (wParam != WA_INACTIVE && !w->iconic) SetFocus(hwnd);
        return 0;
    case WM_SETTEXT:
        w->text = lParam ? (LPCSTR)lParam : "";
        if (isTopLevel(*w)) {
            if (w->native) display::current()->setTitle(w->native, w->text);
            w->ncDirty = true;
        } else {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return TRUE;
    case WM_GETTEXT: {
        int size = wParam;
        LPSTR buffer = (LPSTR)lParam;
        if (!buffer || size <= 0) return 0;
        int n = (int)std::min<size_t>(w->text.size(), (size_t)size - 1);
        memcpy(buffer, w->text.data(), n);
        buffer[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTH:
        return (LRESULT)w->text.size();
    case WM_NCHITTEST:
        return hitTest(*w, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam));
    case WM_NCLBUTTONDOWN:
        nonClientButtonDown(hwnd, (int)wParam, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam));
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // A double-click on the system menu box closes, as users of this
        // look expect; anywhere else it is a second click.
        if (wParam == HTSYSMENU && (w->style & WS_SYSMENU))
            PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            nonClientButtonDown(hwnd, (int)wParam, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam));
        return 0;
    // The window's one menu is its system menu, and every key that opens a
    // menu opens it at once: Alt+Space, Alt tapped alone, F10 and Shift+F10
    // (Ctrl+F10 is another chord), and the Menu key on its release, which
    // passes a procedure that takes every key press for itself.
    case WM_SYSKEYDOWN: {
        Window *top = topLevelOf(hwnd);
        if (!top) return 0;
        if (wParam == VK_F4) PostMessage(top->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == VK_SPACE) openMenuByKey(hwnd, ' ');
        else if (wParam == VK_F10 && GetKeyState(VK_CONTROL) >= 0) openMenuByKey(hwnd, 0);
        return 0;
    }
    case WM_SYSKEYUP:
        if (wParam == VK_MENU && takeAltTap()) openMenuByKey(hwnd, 0);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_APPS) openMenuByKey(hwnd, 0);
        return 0;
    case WM_MOUSEWHEEL:
        return wheel(*w, (int16_t)wParam, lParam);
    case WM_SYSCOMMAND:
        return systemCommand(hwnd, wParam);
    case WM_SETCURSOR:
        return 0;
    }
    return 0;
}
