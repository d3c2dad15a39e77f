// Device contexts and the calls that draw through them.  Coordinates are
// the context's own (a client area's, or a whole window's), moved by its
// origin onto the surface and clipped to its clip box and the surface.
#include "dc.h"

#include <algorithm>
#include <utility>

#include "kernel/handles.h"
#include "objects.h"

namespace gdi {

void (*textDrawn)(HWND window, int x, int y, const char *text, int count) = nullptr;
namespace {

using handles::Kind;

// What SetPixel and GetPixel give for a point outside the clip.
constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

Box clipOf(const DC &dc) { return dc.clip.intersect(dc.surface->bounds()); }

Box boxOf(const DC &dc, int left, int top, int right, int bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    return Box{left, top, right, bottom}.offset(dc.originX, dc.originY);
}

}  // namespace

// A fresh context: the system font, black text on a white background in
// OPAQUE mode, the white brush and the black pen.
HDC createDC(Surface *surface, int originX, int originY, const Box &clip, HWND window) {
    if (!surface) return 0;
    auto *dc = new DC;
    dc->surface = surface;
    dc->originX = originX;
    dc->originY = originY;
    dc->clip = clip;
    dc->window = window;
    dc->font = GetStockObject(SYSTEM_FONT);
    dc->brush = GetStockObject(WHITE_BRUSH);
    dc->pen = GetStockObject(BLACK_PEN);
    HDC handle = handles::allocate(Kind::DC, dc);
    if (!handle) delete dc;
    return handle;
}

void deleteDC(HDC hdc) {
    DC *dc = dcOf(hdc);
    if (!dc) return;
    handles::release(hdc);
    delete dc;
}

DC *dcOf(HDC hdc) { return handles::get<DC>(Kind::DC, hdc); }

}  // namespace gdi

using namespace gdi;

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
    DC *dc = dcOf(hdc);
    if (!dc || !tm) return FALSE;
    const Metrics &m = fontOf(dc->font).metrics();
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    tm->tmExternalLeading = m.externalLeading;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
    DC *dc = dcOf(hdc);
    if (!dc) return 0;
    Font &font = fontOf(dc->font);
    int width = text && count > 0 ? font.measure(text, count) : 0;
    return static_cast<DWORD>(MAKELONG(width, font.metrics().height));
}

// In OPAQUE mode the text's cell (its extent by the font's height) is
// filled with the background colour first; TRANSPARENT leaves what is there.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    DC *dc = dcOf(hdc);
    if (!dc || (!text && count > 0)) return FALSE;
    if (count <= 0) return TRUE;
    Font &font = fontOf(dc->font);
    int sx = x + dc->originX, sy = y + dc->originY;
    Box clip = clipOf(*dc);
    if (dc->bkMode == OPAQUE) {
        Box cell{sx, sy, sx + font.measure(text, count), sy + font.metrics().height};
        dc->surface->fill(cell, toPixel(dc->bkColor), clip);
    }
    font.draw(*dc->surface, sx, sy, text, count, toPixel(dc->textColor), clip);
    if (textDrawn && dc->window) textDrawn(dc->window, x, y, text, count);
    return TRUE;
}

int SetBkMode(HDC hdc, int mode) {
    DC *dc = dcOf(hdc);
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    return std::exchange(dc->bkMode, mode);
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    DC *dc = dcOf(hdc);
    return dc ? std::exchange(dc->bkColor, color & 0xFFFFFF) : 0;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    DC *dc = dcOf(hdc);
    return dc ? std::exchange(dc->textColor, color & 0xFFFFFF) : 0;
}

int FillRect(HDC hdc, const RECT *rect, HBRUSH brush) {
    DC *dc = dcOf(hdc);
    Brush *b = brushOf(brush);
    if (!dc || !rect || !b) return 0;
    if (!b->hollow)
        dc->surface->fill(boxOf(*dc, rect->left, rect->top, rect->right, rect->bottom), b->pixel,
                          clipOf(*dc));
    return 1;
}

// The outline in the selected pen, as wide as the pen and inside the
// rectangle; the inside in the selected brush.  Right and bottom are
// exclusive.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DC *dc = dcOf(hdc);
    if (!dc) return FALSE;
    Box box = boxOf(*dc, left, top, right, bottom), clip = clipOf(*dc);
    Pen *pen = penOf(dc->pen);
    int inset = pen && !pen->hollow ? pen->width : 0;
    if (Brush *brush = brushOf(dc->brush); brush && !brush->hollow)
        dc->surface->fill({box.left + inset, box.top + inset, box.right - inset, box.bottom - inset},
                          brush->pixel, clip);
    for (int i = 0; i < inset; i++)
        dc->surface->frame({box.left + i, box.top + i, box.right - i, box.bottom - i}, pen->pixel,
                           clip);
    return TRUE;
}

BOOL MoveTo(HDC hdc, int x, int y) {
    DC *dc = dcOf(hdc);
    if (!dc) return FALSE;
    dc->penPos = {x, y};
    return TRUE;
}

// A one-pixel line whatever the pen's width, its end point left out.
BOOL LineTo(HDC hdc, int x, int y) {
    DC *dc = dcOf(hdc);
    if (!dc) return FALSE;
    Pen *pen = penOf(dc->pen);
    if (pen && !pen->hollow)
        dc->surface->line(dc->penPos.x + dc->originX, dc->penPos.y + dc->originY, x + dc->originX,
                          y + dc->originY, pen->pixel, clipOf(*dc));
    dc->penPos = {x, y};
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DC *dc = dcOf(hdc);
    if (!dc) return 0;
    int sx = x + dc->originX, sy = y + dc->originY;
    if (!clipOf(*dc).contains(sx, sy)) return kInvalidColor;
    dc->surface->set(sx, sy, toPixel(color), clipOf(*dc));
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DC *dc = dcOf(hdc);
    if (!dc) return 0;
    int sx = x + dc->originX, sy = y + dc->originY;
    if (!clipOf(*dc).contains(sx, sy)) return kInvalidColor;
    return toColorRef(dc->surface->at(sx, sy));
}
