// The vertical scroll bar of a window with WS_VSCROLL: part of its frame,
// hidden while its range is empty, sending WM_VSCROLL for the arrows, the
// page areas and the thumb; holding an arrow or a page area repeats.
#include <algorithm>

#include "look.h"
#include "window.h"

namespace user {
namespace {

enum Part { None, ArrowUp, ArrowDown, PageUp, PageDown, Thumb };

struct Geometry {
    RECT bar{};     // window coordinates
    RECT up{}, down{}, thumb{};
    int trackTop = 0, trackBottom = 0;  // the thumb's travel, top edges
};

Geometry geometry(const Window &w) {
    Geometry g;
    g.bar = scrollBarRect(w);
    if (g.bar.right <= g.bar.left) return g;
    const look::Metrics &m = look::metrics();
    int arrow = std::min(m.scrollArrow, (g.bar.bottom - g.bar.top) / 2);
    g.up = {g.bar.left, g.bar.top, g.bar.right, g.bar.top + arrow};
    g.down = {g.bar.left, g.bar.bottom - arrow, g.bar.right, g.bar.bottom};
    int thumbSize = std::min(m.scrollArrow, std::max(0, g.down.top - g.up.bottom));
    g.trackTop = g.up.bottom;
    g.trackBottom = g.down.top - thumbSize;
    const ScrollBar &s = w.vscroll;
    int span = s.max - s.min;
    int y = g.trackTop;
    if (span > 0 && g.trackBottom > g.trackTop)
        y = g.trackTop + (int)((long)(std::clamp(s.pos, s.min, s.max) - s.min) * (g.trackBottom - g.trackTop) / span);
    g.thumb = {g.bar.left, y, g.bar.right, y + thumbSize};
    return g;
}

bool inside(const RECT &r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

Part partAt(const Geometry &g, int x, int y) {
    if (!inside(g.bar, x, y)) return None;
    if (inside(g.up, x, y)) return ArrowUp;
    if (inside(g.down, x, y)) return ArrowDown;
    if (inside(g.thumb, x, y)) return Thumb;
    return y < g.thumb.top ? PageUp : PageDown;
}

void bevelBox(gdi::Surface &s, const gdi::Box &b, const gdi::Box &clip, bool pressed) {
    s.fill(b, look::kGrey, clip);
    s.frame(b, look::kBlack, clip);
    if (pressed) return;
    s.hline(b.left + 1, b.right - 1, b.top + 1, look::kWhite, clip);
    s.vline(b.left + 1, b.top + 1, b.bottom - 1, look::kWhite, clip);
    s.hline(b.left + 1, b.right - 1, b.bottom - 2, look::kDarkGrey, clip);
    s.vline(b.right - 2, b.top + 1, b.bottom - 1, look::kDarkGrey, clip);
}

void arrow(gdi::Surface &s, const gdi::Box &b, bool up, const gdi::Box &clip, int shift) {
    int half = std::max(2, b.width() / 4);
    int cx = b.left + b.width() / 2 + shift, cy = b.top + (b.height() - half) / 2 + shift;
    for (int i = 0; i < half; i++) {
        int row = up ? cy + i : cy + half - 1 - i;
        s.hline(cx - i - 1, cx + i, row, look::kBlack, clip);
    }
}

void paint(Window &w, Part pressed) {
    Window *top = topLevelOf(w.hwnd);
    if (!top) return;
    Geometry g = geometry(w);
    if (g.bar.right <= g.bar.left) return;
    POINT o = windowOrigin(w);
    auto box = [&](const RECT &r) { return gdi::Box{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y}; };
    gdi::Surface &s = top->surface;
    gdi::Box clip = box(g.bar).intersect(s.bounds());
    s.fill(box(g.bar), look::kScrollTrack, clip);
    s.frame(box(g.bar), look::kBlack, clip);
    bevelBox(s, box(g.up), clip, pressed == ArrowUp);
    bevelBox(s, box(g.down), clip, pressed == ArrowDown);
    arrow(s, box(g.up), true, clip, pressed == ArrowUp);
    arrow(s, box(g.down), false, clip, pressed == ArrowDown);
    if (g.thumb.bottom > g.thumb.top && w.vscroll.max > w.vscroll.min) bevelBox(s, box(g.thumb), clip, false);
    markDirty(w, clip);
}

// Each scroll shows at once, also while the mouse is still held: this loop
// handles no WM_PAINT of its own.
void send(HWND hwnd, WORD code, int pos) {
    SendMessage(hwnd, WM_VSCROLL, code, MAKELPARAM(pos, 0));
    UpdateWindow(hwnd);
}

}  // namespace

RECT scrollBarRect(const Window &w) {
    if (!(w.style & WS_VSCROLL) || !w.vscroll.shown()) return {0, 0, 0, 0};
    const look::Metrics &m = look::metrics();
    RECT c = clientInWindow(w);
    // The bar shares its outer line with the frame, as in the 3.x look.
    int frame = c.right < w.rect.right - w.rect.left ? 1 : 0;
    return {c.right, c.top - (c.top > 0 ? 1 : 0), c.right + m.scrollWidth, c.bottom + (frame ? 1 : 0)};
}

void drawScrollBar(Window &w) { paint(w, None); }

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

using namespace user;

namespace {

void rangeChanged(Window &w, bool wasShown, BOOL redraw) {
    if (w.vscroll.shown() != wasShown) {
        // Showing or hiding the bar changes the client area.
        invalidateAll(w);
        RECT c = clientInWindow(w);
        SendMessage(w.hwnd, WM_SIZE, SIZENORMAL, MAKELPARAM(c.right - c.left, c.bottom - c.top));
    } else if (redraw) {
        // Drawn with the frame at the next paint, once, however many
        // changes come before it (a list box filled entry by entry).
        w.ncDirty = true;
    }
}

}  // namespace

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    Window *w = find(hwnd);
    if (!w || bar != SB_VERT) return 0;
    int old = w->vscroll.pos;
    w->vscroll.pos = std::clamp(pos, w->vscroll.min, std::max(w->vscroll.min, w->vscroll.max));
    if (redraw && w->vscroll.pos != old) w->ncDirty = true;
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    Window *w = find(hwnd);
    return w && bar == SB_VERT ? w->vscroll.pos : 0;
}

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    Window *w = find(hwnd);
    if (!w || bar != SB_VERT) return;
    bool was = w->vscroll.shown();
    w->vscroll.min = minPos;
    w->vscroll.max = std::max(minPos, maxPos);
    w->vscroll.pos = std::clamp(w->vscroll.pos, w->vscroll.min, w->vscroll.max);
    rangeChanged(*w, was, redraw);
}

void GetScrollRange(HWND hwnd, int bar, int *minPos, int *maxPos) {
    Window *w = find(hwnd);
    if (!w || bar != SB_VERT) return;
    if (minPos) *minPos = w->vscroll.min;
    if (maxPos) *maxPos = w->vscroll.max;
}
