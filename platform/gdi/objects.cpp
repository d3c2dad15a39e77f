// Brushes, pens and fonts, and the stock objects.  Stock objects are made
// once, on the first call that needs one, and outlive every DeleteObject.
#include "objects.h"

#include "dc.h"
#include "kernel/handles.h"

namespace gdi {
namespace {

using handles::Kind;

constexpr int kStockCount = SYSTEM_FIXED_FONT + 1;
constexpr int kPsNull = 5;  // CreatePen's style for a pen that draws nothing

HGDIOBJ makeBrush(uint32_t pixel, bool hollow, bool stock) {
    auto *brush = new Brush{pixel, hollow, stock};
    HGDIOBJ handle = handles::allocate(Kind::Brush, brush);
    if (!handle) delete brush;
    return handle;
}

HGDIOBJ makePen(uint32_t pixel, int width, bool hollow, bool stock) {
    auto *pen = new Pen{pixel, width < 1 ? 1 : width, hollow, stock};
    HGDIOBJ handle = handles::allocate(Kind::Pen, pen);
    if (!handle) delete pen;
    return handle;
}

// Stock objects live in static storage: they are never freed, and a
// deleted one has nothing to lose.
HGDIOBJ makeStock(int index) {
    static Brush brushes[] = {{0xFFFFFF, false, true}, {0xC0C0C0, false, true},
                              {0x808080, false, true}, {0x404040, false, true},
                              {0x000000, false, true}, {0, true, true}};
    static Pen pens[] = {{0xFFFFFF, 1, false, true}, {0x000000, 1, false, true}, {0, 1, true, true}};
    static FontObject fonts[] = {{Face::System}, {Face::Fixed}};
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH)
        return handles::allocate(Kind::Brush, &brushes[index - WHITE_BRUSH]);
    if (index >= WHITE_PEN && index <= NULL_PEN)
        return handles::allocate(Kind::Pen, &pens[index - WHITE_PEN]);
    if (index == SYSTEM_FONT) return handles::allocate(Kind::Font, &fonts[0]);
    if (index == SYSTEM_FIXED_FONT || index == ANSI_FIXED_FONT)
        return handles::allocate(Kind::Font, &fonts[1]);
    return 0;
}

}  // namespace

Brush *brushOf(HBRUSH brush) { return handles::get<Brush>(Kind::Brush, brush); }
Pen *penOf(HPEN pen) { return handles::get<Pen>(Kind::Pen, pen); }

Font &fontOf(HFONT font) {
    auto *object = handles::get<FontObject>(Kind::Font, font);
    return Font::get(object ? object->face : Face::System);
}

bool brushColor(HBRUSH brush, uint32_t &pixel) {
    Brush *b = brushOf(brush);
    if (!b || b->hollow) return false;
    pixel = b->pixel;
    return true;
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
    static HGDIOBJ stock[kStockCount] = {};
    if (index < 0 || index >= kStockCount) return 0;
    if (!stock[index]) stock[index] = makeStock(index);
    return stock[index];
}

HBRUSH CreateSolidBrush(COLORREF color) { return makeBrush(toPixel(color), false, false); }

HPEN CreatePen(int style, int width, COLORREF color) {
    return makePen(toPixel(color), width, style == kPsNull, false);
}

// A stock object is never freed; the call still reports success, as the
// platform's does.  A deleted brush that a context still holds is then a
// stale handle there, which its calls treat as no brush.
BOOL DeleteObject(HGDIOBJ object) {
    switch (handles::kindOf(object)) {
        case Kind::Brush: {
            Brush *brush = brushOf(object);
            if (brush->stock) return TRUE;
            delete brush;
            break;
        }
        case Kind::Pen: {
            Pen *pen = penOf(object);
            if (pen->stock) return TRUE;
            delete pen;
            break;
        }
        case Kind::Font: return TRUE;  // every font is a stock font
        default: return FALSE;
    }
    handles::release(object);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DC *dc = dcOf(hdc);
    if (!dc) return 0;
    HGDIOBJ previous = 0;
    switch (handles::kindOf(object)) {
        case Kind::Brush: previous = dc->brush; dc->brush = object; break;
        case Kind::Pen: previous = dc->pen; dc->pen = object; break;
        case Kind::Font: previous = dc->font; dc->font = object; break;
        default: return 0;
    }
    return previous;
}
