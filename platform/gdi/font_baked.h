// The built-in raster copy of the two faces at 96 DPI, characters U+0000 to
// U+00FF: FreeType's own rendering, made once by the build's font_bake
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

extern const Face system, fixed;

}  // namespace gdi::baked
