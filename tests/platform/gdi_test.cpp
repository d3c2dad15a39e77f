// The public GDI calls over a device context on a plain surface: what a
// fresh context holds, text in both background modes, origin and clip,
// the drawing calls, and handles that are null, stale or of another kind.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "gdi/dc.h"
#include "gdi/painter.h"
#include "kernel/handles.h"

namespace {

using gdi::Box;
using gdi::Surface;

// Drives the GDI calls against a 120 by 60 in-memory surface filled with one colour, then reads
// the pixels back. The fixture gives each test a fresh context over the whole surface, and the
// tests change it through selections, modes and colours that last until the context is deleted.
// Most drawing checks come in pairs: countPixels proves what was painted inside a box, and
// unchanged proves that nothing was painted outside it. The calls take colours built by RGB(),
// while the surface holds them as 0xRRGGBB.
constexpr uint32_t kCyan = 0x00FFFF;

class GdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        gdi::Font::setDpi(96);
        surface.resize(120, 60, kCyan);
        // The context gets a pointer to the fixture's surface, so the surface must live until
        // TearDown has deleted the context. The origin is 0, 0 and the clip is the full surface,
        // so here context and surface coordinates agree.
        hdc = gdi::createDC(&surface, 0, 0, surface.bounds(), 0);
        ASSERT_NE(hdc, 0);
    }
    void TearDown() override { gdi::deleteDC(hdc); }

    // The box is half-open: right and bottom are not counted, so {0, 0, 4, 4} covers 16 pixels. It
    // is not cut to the surface here, so callers pass boxes that lie inside it.
    int countPixels(uint32_t color, const Box &box) const {
        int n = 0;
        for (int y = box.top; y < box.bottom; y++)
            for (int x = box.left; x < box.right; x++) n += surface.at(x, y) == color;
        return n;
    }
    // Pixels inside the exception are not looked at, whatever their colour; a test that cares
    // about them must count them separately.
    bool unchanged(const Box &except = {}) const {
        for (int y = 0; y < surface.height; y++)
            for (int x = 0; x < surface.width; x++)
                if (!except.contains(x, y) && surface.at(x, y) != kCyan) return false;
        return true;
    }

    Surface surface;
    HDC hdc = 0;
};

TEST_F(GdiTest, FreshContextHoldsTheDefaults) {
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(hdc, &tm));
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    // Line spacing is the cell height plus the external leading; the next check shows that the
    // leading is no part of the height itself.
    EXPECT_EQ(tm.tmHeight + tm.tmExternalLeading, 16);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);

    // Each setter returns the value it replaces, so every line here checks what the one before
    // left behind. The third call gets TRANSPARENT back only if the rejected 7 left the mode
    // alone.
    EXPECT_EQ(SetBkMode(hdc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(hdc, 7), 0);  // not a mode: nothing changes
    EXPECT_EQ(SetBkMode(hdc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetTextColor(hdc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(hdc, 0), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(hdc, RGB(0, 255, 255)), RGB(255, 255, 255));
    // Brush, pen and font are held separately: selecting one kind returns the previous object of
    // that kind and leaves the other two selected.
    EXPECT_EQ(SelectObject(hdc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(hdc, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(hdc, GetStockObject(SYSTEM_FIXED_FONT)), GetStockObject(SYSTEM_FONT));
}

TEST_F(GdiTest, TextExtentIsWidthAndHeightOfTheSelectedFont) {
    const char *label = "NOTEPAD";
    DWORD extent = GetTextExtent(hdc, label, 7);
    gdi::Font &system = gdi::Font::get(gdi::Face::System);
    EXPECT_EQ(LOWORD(extent), system.measure(label, 7));
    EXPECT_EQ(HIWORD(extent), system.metrics().height);
    // The count decides how much is measured, not the terminating zero, so a count of 0 gives no
    // width even for a non-empty string.
    EXPECT_EQ(LOWORD(GetTextExtent(hdc, label, 0)), 0);
    EXPECT_EQ(LOWORD(GetTextExtent(hdc, "iiii", 4)) < LOWORD(GetTextExtent(hdc, "WWWW", 4)), true);

    SelectObject(hdc, GetStockObject(SYSTEM_FIXED_FONT));
    EXPECT_EQ(LOWORD(GetTextExtent(hdc, "iiii", 4)), LOWORD(GetTextExtent(hdc, "WWWW", 4)));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    // In the fixed font every cell has the average width, so four characters measure four times
    // that. The metrics must be read after the font is selected, or they would describe the
    // proportional one.
    EXPECT_EQ(LOWORD(GetTextExtent(hdc, "iiii", 4)), 4 * tm.tmAveCharWidth);
}

// The intro screen draws TRANSPARENT on the cyan class brush: no white
// cell may show round its text.  OPAQUE fills exactly the text's cell.
TEST_F(GdiTest, TextOutInBothBackgroundModes) {
    const char *text = "Forkopen";
    DWORD extent = GetTextExtent(hdc, text, 8);
    Box cell{10, 20, 10 + LOWORD(extent), 20 + HIWORD(extent)};

    SetBkMode(hdc, TRANSPARENT);
    ASSERT_TRUE(TextOut(hdc, 10, 20, text, 8));
    EXPECT_EQ(countPixels(0xFFFFFF, surface.bounds()), 0);
    // A loose threshold: it proves that glyphs were drawn without tying the test to their exact
    // shapes.
    EXPECT_GT(countPixels(0x000000, cell), 10);
    EXPECT_TRUE(unchanged(cell));

    // Refills the surface so that ink from the first pass cannot satisfy the second. The context
    // stays in use, with its mode and colours kept.
    surface.resize(120, 60, kCyan);
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, RGB(255, 255, 0));
    ASSERT_TRUE(TextOut(hdc, 10, 20, text, 8));
    // The two opposite corners show that the fill reaches the cell's first and last pixel; right
    // and bottom are exclusive, hence the minus one.
    EXPECT_EQ(surface.at(cell.left, cell.top), 0xFFFF00u);
    EXPECT_EQ(surface.at(cell.right - 1, cell.bottom - 1), 0xFFFF00u);
    EXPECT_EQ(countPixels(kCyan, cell), 0);
    EXPECT_TRUE(unchanged(cell));
}

TEST_F(GdiTest, TextColourIsTheContextsColour) {
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 0, 0));
    TextOut(hdc, 0, 0, "WWW", 3);
    EXPECT_GT(countPixels(0xFF0000, surface.bounds()), 10);
    EXPECT_EQ(countPixels(0x000000, surface.bounds()), 0);
}

// Coordinates are the context's: moved by its origin, cut by its clip.
TEST_F(GdiTest, OriginAndClipApplyToEveryCall) {
    // The origin shifts what the caller passes, but the clip is given in surface coordinates. The
    // 20 by 20 fill lands on x 30 to 49 and y 10 to 29, and the clip leaves 8 by 4 pixels of it.
    HDC child = gdi::createDC(&surface, 30, 10, {32, 12, 40, 16}, 0);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{0, 0, 20, 20};
    EXPECT_EQ(FillRect(child, &r, red), 1);
    Box clip{32, 12, 40, 16};
    EXPECT_EQ(countPixels(0xFF0000, clip), 8 * 4);
    EXPECT_TRUE(unchanged(clip));

    // Context point 2, 2 is surface point 32, 12, the first pixel inside the clip; 0, 0 is surface
    // point 30, 10, outside it.
    EXPECT_EQ(GetPixel(child, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(child, 0, 0), 0xFFFFFFFFu);  // outside the clip
    EXPECT_EQ(SetPixel(child, 0, 0, RGB(0, 0, 255)), 0xFFFFFFFFu);
    EXPECT_EQ(SetPixel(child, 3, 3, RGB(0, 0, 255)), RGB(0, 0, 255));
    EXPECT_EQ(surface.at(33, 13), 0x0000FFu);

    SetBkMode(child, OPAQUE);
    // Starts at surface x 10, left of the clip, so both the glyphs and the opaque background have
    // to be cut.
    TextOut(child, -20, 0, "WWWWWWWWWW", 10);
    EXPECT_TRUE(unchanged(clip));
    DeleteObject(red);
    gdi::deleteDC(child);
}

TEST_F(GdiTest, RectangleAndLines) {
    HPEN pen = CreatePen(0, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(hdc, pen);
    SelectObject(hdc, brush);
    ASSERT_TRUE(Rectangle(hdc, 2, 2, 8, 6));  // right and bottom exclusive
    // The rectangle covers 6 by 4 pixels. Its outline is two rows of 6 plus two sides of 2, making
    // 16, and the brush fills the 4 by 2 left inside.
    EXPECT_EQ(countPixels(0xFF0000, surface.bounds()), 2 * 6 + 2 * 2);
    EXPECT_EQ(countPixels(0x0000FF, {3, 3, 7, 5}), 4 * 2);
    EXPECT_TRUE(unchanged({2, 2, 8, 6}));

    surface.resize(120, 60, kCyan);
    ASSERT_TRUE(MoveTo(hdc, 10, 10));
    ASSERT_TRUE(LineTo(hdc, 15, 10));
    ASSERT_TRUE(LineTo(hdc, 15, 12));
    // The first line covers x 10 to 14. The second starts from the point the first left out, 15,
    // 10, and covers y 10 and 11, so the corner is drawn once.
    EXPECT_EQ(countPixels(0xFF0000, surface.bounds()), 5 + 2);
    EXPECT_EQ(surface.at(15, 12), kCyan);  // the last end point is left out

    SelectObject(hdc, GetStockObject(NULL_PEN));
    LineTo(hdc, 30, 30);
    EXPECT_EQ(countPixels(0xFF0000, surface.bounds()), 7);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST_F(GdiTest, PainterDrawsInTheContextsCoordinatesAndNarrowsItsClip) {
    HDC child = gdi::createDC(&surface, 20, 20, {20, 20, 60, 40}, 0);
    gdi::Painter painter(child);
    ASSERT_TRUE(painter.ok());
    // The clip is given in context coordinates and becomes 20, 20 to 30, 30 on the surface. The
    // oversized fill that follows must shrink to those 100 pixels.
    painter.clipTo({0, 0, 10, 10});
    painter.fill({-5, -5, 100, 100}, 0x00FF00);
    EXPECT_EQ(countPixels(0x00FF00, {20, 20, 30, 30}), 100);
    EXPECT_TRUE(unchanged({20, 20, 30, 30}));
    gdi::deleteDC(child);

    gdi::Painter dead(child);  // a released context paints nothing
    EXPECT_FALSE(dead.ok());
    dead.fill({0, 0, 100, 100}, 0);
    dead.text(0, 0, "x", 0);
    EXPECT_TRUE(unchanged({20, 20, 30, 30}));
}

// The program relies on bad handles doing nothing: a stale brush after
// DeleteObject, a button handle where a context belongs.
TEST_F(GdiTest, NullStaleAndWrongKindHandlesDoNothing) {
    HBRUSH stale = CreateSolidBrush(RGB(255, 0, 0));
    ASSERT_TRUE(DeleteObject(stale));
    HPEN pen = CreatePen(0, 1, RGB(255, 0, 0));
    HDC staleDC = gdi::createDC(&surface, 0, 0, surface.bounds(), 0);
    gdi::deleteDC(staleDC);
    RECT r{0, 0, 50, 50};
    TEXTMETRIC tm{};
    // In turn: null, a deleted context, two live objects of other kinds, and a number that no call
    // here returned.
    const HANDLE badDCs[] = {0, staleDC, pen, GetStockObject(WHITE_BRUSH), 0xFFFF};
    for (HANDLE bad : badDCs) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TextOut(bad, 0, 0, "x", 1));
        EXPECT_EQ(GetTextExtent(bad, "x", 1), 0u);
        EXPECT_FALSE(GetTextMetrics(bad, &tm));
        EXPECT_EQ(FillRect(bad, &r, GetStockObject(BLACK_BRUSH)), 0);
        EXPECT_FALSE(Rectangle(bad, 0, 0, 5, 5));
        EXPECT_FALSE(MoveTo(bad, 1, 1));
        EXPECT_FALSE(LineTo(bad, 9, 9));
        // A bad handle gives 0, unlike a point outside the clip of a good context, which gives
        // 0xFFFFFFFF.
        EXPECT_EQ(SetPixel(bad, 1, 1, 0), 0u);
        EXPECT_EQ(GetPixel(bad, 1, 1), 0u);
        EXPECT_EQ(SetBkMode(bad, TRANSPARENT), 0);
        EXPECT_EQ(SetBkColor(bad, 0), 0u);
        EXPECT_EQ(SetTextColor(bad, 0), 0u);
        EXPECT_EQ(SelectObject(bad, GetStockObject(BLACK_BRUSH)), 0);
    }
    // Now the context is good and only the brush is bad; a live handle of another kind must fail
    // just as null does.
    for (HANDLE badBrush : {HANDLE(0), stale, pen, hdc}) {
        SCOPED_TRACE(badBrush);
        EXPECT_EQ(FillRect(hdc, &r, badBrush), 0);
    }
    EXPECT_TRUE(unchanged());

    // Selecting a bad object leaves the context as it was.
    EXPECT_EQ(SelectObject(hdc, stale), 0);
    EXPECT_EQ(SelectObject(hdc, hdc), 0);
    // Getting the default white brush back proves that the two failed selections did not disturb
    // it.
    EXPECT_EQ(SelectObject(hdc, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));

    // The pen was created after this brush was deleted. Had the pen been given the same number,
    // this call would delete the pen and succeed.
    EXPECT_FALSE(DeleteObject(stale));
    EXPECT_FALSE(DeleteObject(0));
    EXPECT_FALSE(DeleteObject(hdc));
    EXPECT_EQ(GetStockObject(-1), 0);
    // Windows defines no stock object at 9, between the pens and the fonts, so a gap is refused
    // like an index out of range.
    EXPECT_EQ(GetStockObject(9), 0);
    EXPECT_EQ(GetStockObject(100), 0);
    DeleteObject(pen);
}

// A brush deleted while selected: the context then has no brush, and
// Rectangle draws its outline alone.
TEST_F(GdiTest, DeletedSelectedBrushFillsNothing) {
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(hdc, brush);
    DeleteObject(brush);
    EXPECT_TRUE(Rectangle(hdc, 0, 0, 6, 6));
    // The outline of a 6 by 6 rectangle is 36 pixels less the 16 inside, drawn with the default
    // black pen.
    EXPECT_EQ(countPixels(0x000000, surface.bounds()), 20);
    EXPECT_EQ(countPixels(0x0000FF, surface.bounds()), 0);
}

TEST_F(GdiTest, StockObjectsSurviveDeleteObject) {
    const int stock[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                         WHITE_PEN,   BLACK_PEN,    NULL_PEN,   SYSTEM_FONT,  SYSTEM_FIXED_FONT,
                         ANSI_FIXED_FONT};
    for (int index : stock) {
        SCOPED_TRACE(index);
        HGDIOBJ object = GetStockObject(index);
        ASSERT_NE(object, 0);
        // Deleting a stock object reports success but frees nothing. The handle is then checked
        // both through GetStockObject and in the handle table, since the same number alone would
        // not prove the object is still there.
        EXPECT_TRUE(DeleteObject(object));
        EXPECT_EQ(GetStockObject(index), object);
        EXPECT_NE(handles::kindOf(object), handles::Kind::None);
    }
    RECT r{0, 0, 4, 4};
    EXPECT_EQ(FillRect(hdc, &r, GetStockObject(BLACK_BRUSH)), 1);
    EXPECT_EQ(countPixels(0x000000, {0, 0, 4, 4}), 16);
    // Filling with the null brush succeeds yet paints nothing, so the 16 black pixels of the fill
    // before remain.
    EXPECT_EQ(FillRect(hdc, &r, GetStockObject(NULL_BRUSH)), 1);
    EXPECT_EQ(countPixels(0x000000, {0, 0, 4, 4}), 16);
    EXPECT_EQ(FillRect(hdc, &r, GetStockObject(LTGRAY_BRUSH)), 1);
    EXPECT_EQ(surface.at(1, 1), 0xC0C0C0u);
    uint32_t pixel = 0;
    EXPECT_TRUE(gdi::brushColor(GetStockObject(GRAY_BRUSH), pixel));
    EXPECT_EQ(pixel, 0x808080u);
    // The null brush is a valid object without a colour, so false here does not mean a bad handle.
    EXPECT_FALSE(gdi::brushColor(GetStockObject(NULL_BRUSH), pixel));
}

TEST_F(GdiTest, ColoursConvertBetweenColorrefAndPixels) {
    // Three different bytes expose a swap: RGB() puts red in the lowest byte, giving 0x563412,
    // while the surface holds 0x123456.
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    RECT r{0, 0, 1, 1};
    FillRect(hdc, &r, brush);
    EXPECT_EQ(surface.at(0, 0), 0x123456u);
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(0x12, 0x34, 0x56));
    uint32_t pixel = 0;
    EXPECT_TRUE(gdi::brushColor(brush, pixel));
    EXPECT_EQ(pixel, 0x123456u);
    DeleteObject(brush);
    EXPECT_FALSE(gdi::brushColor(brush, pixel));
}

}  // namespace
