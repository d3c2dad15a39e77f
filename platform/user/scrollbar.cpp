// The vertical scroll bar of a window with WS_VSCROLL: part of its frame,
// hidden while its range is empty, drawn with it.  What a press on it does
// (WM_VSCROLL for the arrows, the page areas and the thumb; holding an
// arrow or a page area repeats) is in scrollbar_track.cpp.
#include <algorithm>

#include "access_hooks.h"
#include "look.h"
#include "scrollbar.h"

namespace user {
namespace {

// The right and bottom edges are exclusive, so parts that share an edge never both claim a point,
// and an empty rectangle contains none.
bool inside(const RECT &r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void bevelBox(gdi::Surface &s, const gdi::Box &b, const gdi::Box &clip, bool pressed) {
    s.fill(b, look::kGrey, clip);
    s.frame(b, look::kBlack, clip);
    // A pressed box keeps only its fill and black outline; leaving out the light and dark edges
    // makes it look pushed in.
    if (pressed) return;
    s.hline(b.left + 1, b.right - 1, b.top + 1, look::kWhite, clip);
    s.vline(b.left + 1, b.top + 1, b.bottom - 1, look::kWhite, clip);
    s.hline(b.left + 1, b.right - 1, b.bottom - 2, look::kDarkGrey, clip);
    s.vline(b.right - 2, b.top + 1, b.bottom - 1, look::kDarkGrey, clip);
}

// Stacks `half` black rows, each reaching one pixel further to both sides than the one before. A
// `shift` of 1 moves the glyph right and down with a pressed button.
void arrow(gdi::Surface &s, const gdi::Box &b, bool up, const gdi::Box &clip, int shift) {
    int half = std::max(2, b.width() / 4);
    int cx = b.left + b.width() / 2 + shift, cy = b.top + (b.height() - half) / 2 + shift;
    for (int i = 0; i < half; i++) {
        // Row 0 is the tip: the top row when pointing up, the bottom row when pointing down.
        int row = up ? cy + i : cy + half - 1 - i;
        s.hline(cx - i - 1, cx + i, row, look::kBlack, clip);
    }
}

}  // namespace

namespace scrollbar {

// Everything is derived afresh from the window's size and scroll values. With a bar 100 high, a
// scrollArrow of 16, range 0 to 100 and position 50, the arrows take 0-16 and 84-100, the thumb's
// top travels 16 to 68, and 16 + 50 * 52 / 100 puts the thumb at 42-58.
Geometry geometry(const Window &w) {
    Geometry g;
    g.bar = scrollBarRect(w);
    if (g.bar.right <= g.bar.left) return g;
    const look::Metrics &m = look::metrics();
    // On a short bar the arrows shrink to half its height each, so they never overlap; the thumb
    // then gets what is left, possibly nothing.
    int arrow = std::min(m.scrollArrow, (g.bar.bottom - g.bar.top) / 2);
    g.up = {g.bar.left, g.bar.top, g.bar.right, g.bar.top + arrow};
    g.down = {g.bar.left, g.bar.bottom - arrow, g.bar.right, g.bar.bottom};
    int thumbSize = std::min(m.scrollArrow, std::max(0, g.down.top - g.up.bottom));
    g.trackTop = g.up.bottom;
    g.trackBottom = g.down.top - thumbSize;
    const ScrollBar &s = w.vscroll;
    int span = s.max - s.min;
    int y = g.trackTop;
    // An empty range would divide by zero, so the thumb stays at the top. The drag in
    // trackScrollBar() inverts this formula, so the two must change together.
    if (span > 0 && g.trackBottom > g.trackTop)
        y = g.trackTop + (int)((long)(std::clamp(s.pos, s.min, s.max) - s.min) * (g.trackBottom - g.trackTop) / span);
    g.thumb = {g.bar.left, y, g.bar.right, y + thumbSize};
    return g;
}

Part partAt(const Geometry &g, int x, int y) {
    if (!inside(g.bar, x, y)) return None;
    if (inside(g.up, x, y)) return ArrowUp;
    if (inside(g.down, x, y)) return ArrowDown;
    if (inside(g.thumb, x, y)) return Thumb;
    // Only the track is left here, and the thumb splits it into the two page areas.
    return y < g.thumb.top ? PageUp : PageDown;
}

// Paints straight into the top-level window's surface, so window coordinates are shifted by the
// window's origin there. The track goes first because the arrows and thumb are drawn over it.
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
    // presentAll() sends only dirty areas to the display, so without this the new pixels would
    // stay unseen.
    markDirty(w, clip);
}

}  // namespace scrollbar

RECT scrollBarRect(const Window &w) {
    // The empty rectangle is how geometry() and paint() learn that there is no bar.
    if (!(w.style & WS_VSCROLL) || !w.vscroll.shown()) return {0, 0, 0, 0};
    const look::Metrics &m = look::metrics();
    RECT c = clientInWindow(w);
    // The bar shares its outer line with the frame, as in the 3.x look.
    int frame = c.right < w.rect.right - w.rect.left ? 1 : 0;
    // The client area already excludes the bar, so the bar starts at its right edge: in a window
    // 100 wide with a one-pixel border and a scrollWidth of 16, it covers 84 to 100.
    return {c.right, c.top - (c.top > 0 ? 1 : 0), c.right + m.scrollWidth, c.bottom + (frame ? 1 : 0)};
}

void drawScrollBar(Window &w) { scrollbar::paint(w, scrollbar::None); }

}  // namespace user

using namespace user;

namespace {

// `wasShown` must be read before the range is changed. The WM_SIZE handler may destroy the window,
// so `w` must not be used after the send.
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
    // std::clamp needs its upper bound to be no lower than its lower one, which the inner max
    // ensures. Position 15 in a range of 0 to 10 is stored as 10.
    w->vscroll.pos = std::clamp(pos, w->vscroll.min, std::max(w->vscroll.min, w->vscroll.max));
    if (redraw && w->vscroll.pos != old) w->ncDirty = true;
    if (accessHooks && w->vscroll.pos != old) accessHooks->changed(hwnd);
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
    // A maximum below the minimum collapses to an empty range: 5 to 3 becomes 5 to 5.
    w->vscroll.max = std::max(minPos, maxPos);
    // Narrowing the range can move the position, 80 becoming 50 when the maximum drops to 50, and
    // no WM_VSCROLL tells the window.
    w->vscroll.pos = std::clamp(w->vscroll.pos, w->vscroll.min, w->vscroll.max);
    rangeChanged(*w, was, redraw);
}

// For an unknown window or another bar the outputs are left untouched, so callers should
// initialize them.
void GetScrollRange(HWND hwnd, int bar, int *minPos, int *maxPos) {
    Window *w = find(hwnd);
    if (!w || bar != SB_VERT) return;
    if (minPos) *minPos = w->vscroll.min;
    if (maxPos) *maxPos = w->vscroll.max;
}
