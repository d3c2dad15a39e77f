// A window's pixels and the drawing primitives that every part of the layer
// paints with.  Every primitive clips to the surface and to the given clip
// rectangle (left/top inclusive, right/bottom exclusive, surface coordinates).
#pragma once

#include <cstdint>
#include <vector>

namespace gdi {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    Box intersect(const Box &o) const;
    Box unite(const Box &o) const;  // the empty box is ignored
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Box offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

struct Surface {
    int width = 0, height = 0;
    // 0x00RRGGBB; after a lendable resize made at the first drawing or
    // reading (until then the surface is its size and colour only), and
    // empty while the picture is in memory lent by the display (lend).
    std::vector<uint32_t> pixels;

    // Lendable: the pixels are not made until first needed, so that the
    // window's first picture may be drawn in the display's memory (lend).
    void resize(int w, int h, uint32_t fill = 0xFFFFFF, bool lendable = false);
    // A window's first picture drawn straight into memory of the
    // display's, width * height pixels of it (a compositor's buffer),
    // filled as resize asked, so that it is shown without a copy; taken
    // only while the pixels are not made yet.  Once shown (shown()), the
    // display reads that memory at any time: the next drawing first copies
    // the picture back into pixels.
    bool unmade() const { return pending_; }
    void lend(uint32_t *memory);
    void shown() { lentShown_ = lent_ != nullptr; }
    // The pixels, to read and to draw in (made, or copied back, first).
    const uint32_t *data();
    uint32_t *writable();
    Box bounds() const { return {0, 0, width, height}; }
    uint32_t at(int x, int y) const;
    void set(int x, int y, uint32_t color, const Box &clip);
    void fill(const Box &box, uint32_t color, const Box &clip);
    void hline(int x0, int x1, int y, uint32_t color, const Box &clip);  // x1 exclusive
    void vline(int x, int y0, int y1, uint32_t color, const Box &clip);  // y1 exclusive
    void frame(const Box &box, uint32_t color, const Box &clip);         // one-pixel outline
    // Every other pixel of the outline, as the focus rectangle is drawn.
    void dottedFrame(const Box &box, uint32_t color, const Box &clip);
    // The end point is left out, as GDI's LineTo leaves it.
    void line(int x0, int y0, int x1, int y1, uint32_t color, const Box &clip);
    // Moves the pixels of area by (dx, dy), within area ∩ clip; what the move
    // uncovers keeps its old pixels (the caller repaints it).
    void scroll(const Box &area, int dx, int dy, const Box &clip);
    // A one-bit image (rows padded to bytes, the most significant bit the
    // leftmost pixel, 1 = ink) at (x, y), scaled by an integer factor.
    void bitmap(int x, int y, int w, int h, const uint8_t *bits, int scale, uint32_t ink,
                const Box &clip);

private:
    uint32_t fill_ = 0;
    bool pending_ = false;  // pixels not made: all fill_
    uint32_t *lent_ = nullptr;
    bool lentShown_ = false;
};

}  // namespace gdi
