// The frame's modal loops, above its drawing: a press on the caption drags
// the window, one on the minimize box is a button, and the system menu's
// Move moves it by keyboard.  Each runs the input loop until it ends.
#include <algorithm>

#include "look.h"
#include "internal.h"

namespace user {

// The mouse on the frame: the caption drags the window, the minimize box
// is a button, the system menu box opens the menu, the scroll bar scrolls.
void nonClientButtonDown(HWND hwnd, int hit, int sx, int sy) {
    Window *w = find(hwnd);
    if (!w) return;
    if (hit == HTSYSMENU) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, MAKELPARAM(sx, sy));
        return;
    }
    if (hit == HTVSCROLL) {
        trackScrollBar(hwnd, sx, sy);
        return;
    }
    if (hit != HTCAPTION && hit != HTMINBUTTON) return;
    if (!isTopLevel(*w)) return;
    // Where the window system places windows itself, it takes the drag.
    if (hit == HTCAPTION && w->native && display::current()->dragMove(w->native)) return;
    RECT start = w->rect;
    RECT minBox = minimizeBox(*w);
    bool pressed = hit == HTMINBUTTON;
    auto drawMin = [&](bool down) {
        if (Window *t = find(hwnd)) drawMinimizeButton(*t, minBox, down);
    };
    if (pressed) drawMin(true);
    HWND oldCapture = SetCapture(hwnd);
    MSG msg;
    for (;;) {
        if (!takeInput(msg)) {
            waitForInput(-1);
            continue;
        }
        if (!find(hwnd)) return;
        if (msg.message == WM_MOUSEMOVE) {
            if (hit == HTCAPTION) {
                int dx = msg.pt.x - sx, dy = msg.pt.y - sy;
                moveWindow(hwnd, start.left + dx, start.top + dy, start.right - start.left,
                           start.bottom - start.top, false);
            } else {
                bool in = hitTest(*find(hwnd), msg.pt.x, msg.pt.y) == HTMINBUTTON;
                if (in != pressed) drawMin(pressed = in);
            }
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
            break;
        } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && hit == HTCAPTION) {
            moveWindow(hwnd, start.left, start.top, start.right - start.left, start.bottom - start.top,
                       false);
            break;
        }
    }
    SetCapture(oldCapture);
    if (hit == HTMINBUTTON && find(hwnd)) {
        drawMin(false);
        if (pressed) SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    }
}

// The system menu's Move: the arrow keys move the window, Enter ends it
// there, Escape puts it back.
void moveByKeyboard(HWND hwnd) {
    Window *w = find(hwnd);
    if (!w || !isTopLevel(*w)) return;
    RECT start = w->rect;
    int step = std::max(1, look::metrics().captionBox / 2);
    MSG msg;
    for (;;) {
        if (!takeInput(msg)) {
            waitForInput(-1);
            continue;
        }
        if (!(w = find(hwnd))) return;
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN) break;
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) continue;
        int dx = 0, dy = 0;
        switch (msg.wParam) {
        case VK_LEFT: dx = -step; break;
        case VK_RIGHT: dx = step; break;
        case VK_UP: dy = -step; break;
        case VK_DOWN: dy = step; break;
        case VK_RETURN: return;
        case VK_ESCAPE:
            moveWindow(hwnd, start.left, start.top, start.right - start.left, start.bottom - start.top,
                       false);
            return;
        }
        RECT r = w->rect;
        moveWindow(hwnd, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, false);
    }
}

}  // namespace user
