// Drawing in a window's coordinates: a device context's surface, origin and
// clip, with the primitives the layer's own painting needs (frames,
// controls, menus, message boxes).  Coordinates are relative to the
// context's origin (a client area, or the whole window for the frame).
#pragma once

#include <windows.h>

#include <string>

#include "font.h"
#include "surface.h"

namespace gdi {

struct DC;

class Painter {
public:
    explicit Painter(HDC hdc);
    bool ok() const { return dc_ != nullptr; }

    void fill(const RECT &r, uint32_t color);
    void frame(const RECT &r, uint32_t color);
    void dottedFrame(const RECT &r, uint32_t color);
    void hline(int x0, int x1, int y, uint32_t color);
    void vline(int x, int y0, int y1, uint32_t color);
    void line(int x0, int y0, int x1, int y1, uint32_t color);
    void pixel(int x, int y, uint32_t color);
    void bitmap(int x, int y, int w, int h, const uint8_t *bits, int scale, uint32_t ink);
    // Text in the context's selected font, the cell's top at y.
    void text(int x, int y, const char *s, int count, uint32_t color);
    void text(int x, int y, const std::string &s, uint32_t color) {
        text(x, y, s.data(), (int)s.size(), color);
    }
    void mnemonicText(int x, int y, const char *s, uint32_t color, bool underline = true);
    Font &font();
    // Narrows the clip to r (in these coordinates) for the painter's life.
    void clipTo(const RECT &r);

private:
    Box toSurface(const RECT &r) const;
    DC *dc_ = nullptr;
    Box clip_;
};

}  // namespace gdi
