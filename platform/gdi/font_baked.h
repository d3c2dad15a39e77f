// The built-in raster copy of the two faces at the DPIs desktops use most
// (100, 125, 150 and 200 per cent), characters U+0000 to U+00FF: FreeType's own rendering, made once by the build's font_bake
// tool (into font_baked.cpp in the build tree), the way the 3.x system
// font was a raster font.  A face is empty (count 0) when the build found
// no font files.
#pragma once

#include <cstdint>

#include "font.h"

namespace gdi::baked {

struct Glyph {
    int16_t left, top;  // of the bitmap, from the pen position on the baseline
    uint16_t width, rows;
    int16_t advance;
    uint32_t offset;  // of its width × rows coverage bytes in the face's pixels
};

struct Face {
    int dpi;
    Metrics metrics;
    uint32_t count;  // glyphs for U+0000 .. count - 1
    const Glyph *glyphs;
    const uint8_t *pixels;
};

constexpr int kDpis[] = {96, 120, 144, 192};
constexpr int kDpiCount = sizeof kDpis / sizeof kDpis[0];

// One for each of kDpis, in any order.
extern const Face system[kDpiCount], fixed[kDpiCount];

}  // namespace gdi::baked
