// The non-client area: frame, caption, system menu box and minimize box,
// drawn by the layer in the 3.x look, and which part a point is on.  What
// the mouse and keys do on them is in nonclient_track.cpp.
#include <algorithm>

#include "gdi/dc.h"
#include "gdi/font.h"
#include "look.h"
#include "internal.h"

namespace user {
namespace {

// Worked out afresh from the window's size and style by both the drawing and the hit test, so what
// is seen and what can be clicked stay in step.
struct CaptionBoxes {
    RECT caption{};   // window coordinates, without the line below it
    RECT sysBox{};    // empty without WS_SYSMENU
    RECT minBox{};    // empty without WS_MINIMIZEBOX
};

// Without a caption all three rectangles stay empty, which callers see as right <= left. With a
// border of 1, a caption of 20 and a window 200 wide, the caption is {1, 1, 199, 20}, and row 20
// is left for the line below it.
CaptionBoxes captionBoxes(const Window &w) {
    const look::Metrics &m = look::metrics();
    CaptionBoxes p;
    if (!hasCaption(w)) return p;
    int width = w.rect.right - w.rect.left;
    p.caption = {m.border, m.border, width - m.border, m.border + m.caption - 1};
    if (w.style & WS_SYSMENU)
        p.sysBox = {p.caption.left, p.caption.top, p.caption.left + m.captionBox, p.caption.bottom};
    // Only a top-level window gets this box; a child with WS_MINIMIZEBOX has none, drawn or hit.
    if (isTopLevel(w) && (w.style & WS_MINIMIZEBOX))
        p.minBox = {p.caption.right - m.captionBox, p.caption.top, p.caption.right, p.caption.bottom};
    return p;
}

// Right and bottom are exclusive, so an empty rectangle holds no point and an absent box needs no
// test of its own.
bool inside(const RECT &r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

gdi::Box box(const RECT &r, POINT o) { return {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y}; }

void drawSystemBox(gdi::Surface &s, const gdi::Box &b, const gdi::Box &clip) {
    s.fill(b, look::kGrey, clip);
    // The bar of the system menu box: a white bar with a black outline and
    // a dark shadow, a third of the box wide... and a little lower than
    // the middle, as the look has it.
    int bw = std::max(6, b.width() * 11 / 18), bh = std::max(3, b.height() / 6);
    int x = b.left + (b.width() - bw) / 2, y = b.top + (b.height() - bh) / 2;
    // The shadow goes first, one pixel right and down; the bar then covers all of it but its last
    // column and row.
    s.fill({x + 1, y + 1, x + bw + 1, y + bh + 1}, look::kDarkGrey, clip);
    s.fill({x, y, x + bw, y + bh}, look::kWhite, clip);
    s.frame({x, y, x + bw, y + bh}, look::kBlack, clip);
    s.vline(b.right - 1, b.top, b.bottom, look::kBlack, clip);
}

// Pressed swaps the light and dark edges and moves the triangle one pixel right and down.
void drawMinimizeBox(gdi::Surface &s, const gdi::Box &b, const gdi::Box &clip, bool pressed) {
    s.fill(b, look::kGrey, clip);
    s.vline(b.left, b.top, b.bottom, look::kBlack, clip);
    gdi::Box in{b.left + 1, b.top, b.right, b.bottom};
    uint32_t light = pressed ? look::kDarkGrey : look::kWhite;
    uint32_t dark = pressed ? look::kWhite : look::kDarkGrey;
    s.hline(in.left, in.right - 1, in.top, light, clip);
    s.vline(in.left, in.top, in.bottom - 1, light, clip);
    s.hline(in.left, in.right, in.bottom - 1, dark, clip);
    s.vline(in.right - 1, in.top, in.bottom, dark, clip);
    s.hline(in.left + 1, in.right - 1, in.bottom - 2, dark, clip);
    s.vline(in.right - 2, in.top + 1, in.bottom - 1, dark, clip);
    // The down triangle.
    int half = std::max(2, b.height() / 5), shift = pressed ? 1 : 0;
    int cx = in.left + in.width() / 2 + shift, top = b.top + (b.height() - half) / 2 + shift;
    // Each row is two pixels shorter than the one above: with half = 3 they run from cx - 3 to cx
    // + 2, cx - 2 to cx + 1, and cx - 1 to cx.
    for (int i = 0; i < half; i++) s.hline(cx - (half - i), cx + (half - i) - 1, top + i, look::kBlack, clip);
}

void drawCaption(Window &w, gdi::Surface &s, POINT o, const gdi::Box &clip) {
    CaptionBoxes p = captionBoxes(w);
    bool active = w.active;
    s.fill(box(p.caption, o), active ? look::kActiveCaption : look::kInactiveCaption, clip);
    s.hline(o.x + p.caption.left, o.x + p.caption.right, o.y + p.caption.bottom, look::kBlack, clip);
    if (!(p.sysBox.right <= p.sysBox.left)) drawSystemBox(s, box(p.sysBox, o), clip);
    if (!(p.minBox.right <= p.minBox.left)) drawMinimizeBox(s, box(p.minBox, o), clip, false);
    // The title gets what the boxes leave, and is centred in that space, not in the whole caption.
    RECT title = p.caption;
    if (p.sysBox.right > p.sysBox.left) title.left = p.sysBox.right;
    if (p.minBox.right > p.minBox.left) title.right = p.minBox.left;
    gdi::Font &f = gdi::Font::get(gdi::Face::System);
    int tw = f.measure(w.text.data(), (int)w.text.size());
    int avail = title.right - title.left;
    // A title too wide starts at the left edge, so its beginning shows and its end is cut: 60
    // pixels in 100 start at 20, 140 in 100 start at 0.
    int x = title.left + std::max(0, (avail - tw) / 2);
    int y = title.top + (title.bottom - title.top - f.metrics().height) / 2;
    gdi::Box tclip = box(title, o).intersect(clip);
    f.draw(s, o.x + x, o.y + y, w.text.data(), (int)w.text.size(),
           active ? look::kActiveTitle : look::kInactiveTitle, tclip);
}

}  // namespace

// In the coordinates of w.rect, and one row taller than the drawn box to take in the line below
// the caption. Without WS_SYSMENU the width is 0 but the height is still 1, so test the width.
RECT systemMenuBox(const Window &w) {
    CaptionBoxes p = captionBoxes(w);
    return {w.rect.left + p.sysBox.left, w.rect.top + p.sysBox.top, w.rect.left + p.sysBox.right,
            w.rect.top + p.sysBox.bottom + 1};
}

// Everything is drawn on the surface of the top-level window, which its children share; hence the
// offset o and the clipping.
void drawFrame(Window &w) {
    Window *top = topLevelOf(w.hwnd);
    if (!top) return;
    const look::Metrics &m = look::metrics();
    gdi::Surface &s = top->surface;
    POINT o = windowOrigin(w);
    int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    gdi::Box whole{o.x, o.y, o.x + width, o.y + height};
    gdi::Box clip = whole.intersect(s.bounds());
    // A child may reach beyond its parents, so the clip is cut to the client area of each
    // ancestor, up to and including the top-level one.
    if (!isTopLevel(w))
        for (Window *p = find(w.parent); p; p = isTopLevel(*p) ? nullptr : find(p->parent)) {
            POINT c = clientOrigin(*p);
            RECT cr = clientInWindow(*p);
            clip = clip.intersect({c.x, c.y, c.x + cr.right - cr.left, c.y + cr.bottom - cr.top});
        }
    RECT in = insets(w);
    // The first match wins: a caption rules out the dialog frame, and that the plain border.
    if (hasCaption(w)) {
        s.frame(whole, look::kBlack, clip);
        drawCaption(w, s, o, clip);
    } else if (w.style & WS_DLGFRAME) {
        // Four strips, overlapping at the corners, leave the inside of the window untouched.
        s.fill({whole.left, whole.top, whole.right, whole.top + in.top}, look::kFrameFill, clip);
        s.fill({whole.left, whole.bottom - in.bottom, whole.right, whole.bottom}, look::kFrameFill, clip);
        s.fill({whole.left, whole.top, whole.left + in.left, whole.bottom}, look::kFrameFill, clip);
        s.fill({whole.right - in.right, whole.top, whole.right, whole.bottom}, look::kFrameFill, clip);
        s.frame(whole, look::kBlack, clip);
        gdi::Box inner{whole.left + m.dlgFrame - 1, whole.top + m.dlgFrame - 1,
                       whole.right - m.dlgFrame + 1, whole.bottom - m.dlgFrame + 1};
        s.frame(inner, look::kBlack, clip);
    } else if (w.style & WS_BORDER) {
        s.frame(whole, look::kBlack, clip);
    }
    drawScrollBar(w);
    markDirty(w, clip);
}

LRESULT hitTest(Window &w, int sx, int sy) {
    POINT o{0, 0};
    ClientToScreen(w.hwnd, &o);
    RECT c = clientInWindow(w);
    // The client area's screen origin less its offset in the window gives the window's corner:
    // client at 101, offset 1, corner 100, so sx = 105 is x = 5.
    int x = sx - (o.x - c.left), y = sy - (o.y - c.top);  // window coordinates
    int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    if (x < 0 || y < 0 || x >= width || y >= height) return HTNOWHERE;
    if (inside(c, x, y)) return HTCLIENT;
    if (inside(scrollBarRect(w), x, y)) return HTVSCROLL;
    CaptionBoxes p = captionBoxes(w);
    // The boxes lie within the caption, so they must be tried before it.
    if (inside(p.sysBox, x, y)) return HTSYSMENU;
    if (inside(p.minBox, x, y)) return HTMINBUTTON;
    RECT cap = p.caption;
    // The line below the caption counts as caption, even under the boxes.
    cap.bottom += 1;
    if (inside(cap, x, y)) return HTCAPTION;
    return HTBORDER;
}

RECT minimizeBox(const Window &w) { return captionBoxes(w).minBox; }

// Takes minBox in window coordinates, as minimizeBox gives it, and uses them unshifted on the
// window's own surface. Only the button is redrawn and marked dirty.
void drawMinimizeButton(Window &w, const RECT &minBox, bool pressed) {
    POINT o{0, 0};
    drawMinimizeBox(w.surface, box(minBox, o), w.surface.bounds(), pressed);
    markDirty(w, box(minBox, o));
}

}  // namespace user
