#include "surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gdi {

Box Box::intersect(const Box &o) const {
    Box r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
          std::min(bottom, o.bottom)};
    if (r.empty()) return {};
    return r;
}

Box Box::unite(const Box &o) const {
    if (empty()) return o.empty() ? Box{} : o;
    if (o.empty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

namespace {

// Four pixels a store: the compiler makes the four one vector store, where
// a plain loop sets a pixel at a time, and a start fills its whole window
// more than once before its first picture.
void setPixels(uint32_t *p, size_t n, uint32_t color) {
    uint32_t *end = p + n;
    for (; end - p >= 4; p += 4) p[0] = p[1] = p[2] = p[3] = color;
    for (; p < end; p++) *p = color;
}

}  // namespace

// A lendable surface's pixels are made when first needed: a window's first
// picture may be drawn in the display's memory instead (lend), and then the
// surface's own would be filled, a page fault a page, for nothing.
void Surface::resize(int w, int h, uint32_t fill, bool lendable) {
    width = std::max(0, w);
    height = std::max(0, h);
    fill_ = fill;
    lent_ = nullptr;
    lentShown_ = false;
    pending_ = lendable;
    if (lendable) {
        std::vector<uint32_t>().swap(pixels);
        return;
    }
    size_t n = static_cast<size_t>(width) * height;
    pixels.resize(n);
    setPixels(pixels.data(), n, fill);
}

void Surface::lend(uint32_t *memory) {
    if (!pending_ || !memory) return;
    pending_ = false;
    lent_ = memory;
    lentShown_ = false;
    setPixels(lent_, static_cast<size_t>(width) * height, fill_);
}

uint32_t *Surface::writable() {
    size_t n = static_cast<size_t>(width) * height;
    if (lent_ && !lentShown_) return lent_;
    if (lent_) {
        pixels.assign(lent_, lent_ + n);
        lent_ = nullptr;
    } else if (pending_) {
        pixels.resize(n);
        setPixels(pixels.data(), n, fill_);
    }
    pending_ = false;
    return pixels.data();
}

const uint32_t *Surface::data() { return lent_ ? lent_ : writable(); }

// Outside the surface reads as black, so a caller never reads past the
// pixels whatever it asks.
uint32_t Surface::at(int x, int y) const {
    if (!bounds().contains(x, y)) return 0;
    if (pending_) return fill_;
    return (lent_ ? lent_ : pixels.data())[static_cast<size_t>(y) * width + x];
}

void Surface::set(int x, int y, uint32_t color, const Box &clip) {
    if (!clip.contains(x, y) || !bounds().contains(x, y)) return;
    writable()[static_cast<size_t>(y) * width + x] = color;
}

void Surface::fill(const Box &box, uint32_t color, const Box &clip) {
    Box b = box.intersect(clip).intersect(bounds());
    if (b.empty()) return;
    uint32_t *base = writable();
    for (int y = b.top; y < b.bottom; y++) {
        uint32_t *row = &base[static_cast<size_t>(y) * width];
        setPixels(row + b.left, size_t(b.right - b.left), color);
    }
}

void Surface::hline(int x0, int x1, int y, uint32_t color, const Box &clip) {
    if (x1 < x0) std::swap(x0, x1);
    fill({x0, y, x1, y + 1}, color, clip);
}

void Surface::vline(int x, int y0, int y1, uint32_t color, const Box &clip) {
    if (y1 < y0) std::swap(y0, y1);
    fill({x, y0, x + 1, y1}, color, clip);
}

void Surface::frame(const Box &box, uint32_t color, const Box &clip) {
    if (box.empty()) return;
    hline(box.left, box.right, box.top, color, clip);
    hline(box.left, box.right, box.bottom - 1, color, clip);
    vline(box.left, box.top + 1, box.bottom - 1, color, clip);
    vline(box.right - 1, box.top + 1, box.bottom - 1, color, clip);
}

// A checkerboard taken from the box's corner, so the dots of the four sides
// meet at the corners the same way wherever the box lies.
void Surface::dottedFrame(const Box &box, uint32_t color, const Box &clip) {
    if (box.empty()) return;
    auto dot = [&](int x, int y) {
        if (((x - box.left) + (y - box.top)) % 2 == 0) set(x, y, color, clip);
    };
    for (int x = box.left; x < box.right; x++) {
        dot(x, box.top);
        dot(x, box.bottom - 1);
    }
    for (int y = box.top + 1; y < box.bottom - 1; y++) {
        dot(box.left, y);
        dot(box.right - 1, y);
    }
}

// Bresenham, with the end point left out as GDI's LineTo leaves it, so
// joined segments do not draw their shared corner twice.
void Surface::line(int x0, int y0, int x1, int y1, uint32_t color, const Box &clip) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        set(x0, y0, color, clip);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Only pixels whose source and destination both lie in area ∩ clip move;
// rows are walked away from the direction of the move and each row moves
// with memmove, so overlapping moves read every source before it is
// overwritten.
void Surface::scroll(const Box &area, int dx, int dy, const Box &clip) {
    Box region = area.intersect(clip).intersect(bounds());
    Box dest = region.offset(dx, dy).intersect(region);
    if (dest.empty() || (dx == 0 && dy == 0)) return;
    size_t count = static_cast<size_t>(dest.width());
    uint32_t *base = writable();
    auto moveRow = [&](int y) {
        uint32_t *to = &base[static_cast<size_t>(y) * width + dest.left];
        const uint32_t *from = &base[static_cast<size_t>(y - dy) * width + dest.left - dx];
        std::memmove(to, from, count * sizeof(uint32_t));
    };
    if (dy > 0)
        for (int y = dest.bottom - 1; y >= dest.top; y--) moveRow(y);
    else
        for (int y = dest.top; y < dest.bottom; y++) moveRow(y);
}

void Surface::bitmap(int x, int y, int w, int h, const uint8_t *bits, int scale, uint32_t ink,
                     const Box &clip) {
    if (!bits || w <= 0 || h <= 0 || scale <= 0) return;
    int stride = (w + 7) / 8;
    for (int row = 0; row < h; row++) {
        const uint8_t *line = bits + static_cast<size_t>(row) * stride;
        for (int col = 0; col < w; col++) {
            if (!(line[col / 8] & (0x80 >> (col % 8)))) continue;
            int px = x + col * scale, py = y + row * scale;
            fill({px, py, px + scale, py + scale}, ink, clip);
        }
    }
}

}  // namespace gdi
