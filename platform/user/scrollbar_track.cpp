// The scroll bar's modal loop, above its drawing: a press on an arrow or a
// page area scrolls and, held, repeats; the thumb is dragged.
#include <algorithm>

#include "scrollbar.h"

namespace user {

using namespace scrollbar;

namespace {

// Each scroll shows at once, also while the mouse is still held: this loop
// handles no WM_PAINT of its own.
void send(HWND hwnd, WORD code, int pos) {
    SendMessage(hwnd, WM_VSCROLL, code, MAKELPARAM(pos, 0));
    UpdateWindow(hwnd);
}

}  // namespace

void trackScrollBar(HWND hwnd, int sx, int sy) {
    Window *w = find(hwnd);
    if (!w) return;
    auto local = [&](int x, int y, int &lx, int &ly) {
        POINT o{0, 0};
        ClientToScreen(hwnd, &o);
        RECT c = clientInWindow(*find(hwnd));
        lx = x - (o.x - c.left);
        ly = y - (o.y - c.top);
    };
    int x, y;
    local(sx, sy, x, y);
    Geometry g = geometry(*w);
    Part part = partAt(g, x, y);
    if (part == None) return;
    int grabOffset = y - g.thumb.top;
    int thumbPos = w->vscroll.pos;
    auto codeOf = [](Part p) -> WORD {
        switch (p) {
        case ArrowUp: return SB_LINEUP;
        case ArrowDown: return SB_LINEDOWN;
        case PageUp: return SB_PAGEUP;
        default: return SB_PAGEDOWN;
        }
    };
    bool over = true;
    // One step of an arrow or a page area, the arrow shown pressed after
    // the window has painted what the step uncovered.
    auto step = [&] {
        send(hwnd, codeOf(part), 0);
        if (Window *t = find(hwnd)) paint(*t, part == ArrowUp || part == ArrowDown ? part : None);
    };
    if (part != Thumb) step();
    HWND oldCapture = SetCapture(hwnd);
    display::Backend *b = display::current();
    uint32_t nextRepeat = (b ? b->now() : 0) + 400;
    MSG msg;
    for (;;) {
        if (!takeInput(msg)) {
            // Holding an arrow or a page area repeats.
            int wait = -1;
            if (part != Thumb && over && b) wait = (int)std::max<int64_t>(0, (int64_t)nextRepeat - b->now());
            if (!waitForInput(wait) && part != Thumb && over && find(hwnd)) {
                step();
                nextRepeat = (b ? b->now() : 0) + 50;
            }
            continue;
        }
        if (!(w = find(hwnd))) return;
        if (msg.message == WM_MOUSEMOVE) {
            local(msg.pt.x, msg.pt.y, x, y);
            g = geometry(*w);
            if (part == Thumb) {
                int travel = g.trackBottom - g.trackTop;
                int top = std::clamp(y - grabOffset, g.trackTop, g.trackBottom);
                int span = w->vscroll.max - w->vscroll.min;
                int pos = travel > 0 ? w->vscroll.min + (int)((long)(top - g.trackTop) * span + travel / 2) / travel
                                     : w->vscroll.min;
                if (pos != thumbPos) {
                    thumbPos = pos;
                    send(hwnd, SB_THUMBTRACK, pos);
                }
            } else {
                over = partAt(g, x, y) == part;
            }
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
            break;
        }
    }
    SetCapture(oldCapture);
    if (!find(hwnd)) return;
    if (part == Thumb) send(hwnd, SB_THUMBPOSITION, thumbPos);
    send(hwnd, SB_ENDSCROLL, 0);
    if ((w = find(hwnd))) paint(*w, None);
}

}  // namespace user
