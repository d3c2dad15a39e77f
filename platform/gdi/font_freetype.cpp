// FreeType, found at run time.  Linking it would make every start load it
// and, through it, libpng, zlib, brotli and libm, a good part of the
// chooser's start-up; it is wanted only when the built-in faces fall short.
#include "font_freetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "kernel/library.h"

namespace gdi::freetype {
namespace {

struct Library {
    decltype(&FT_Init_FreeType) init = nullptr;
    decltype(&FT_New_Face) newFace = nullptr;
    decltype(&FT_Set_Char_Size) setCharSize = nullptr;
    decltype(&FT_Get_Char_Index) charIndex = nullptr;
    decltype(&FT_Load_Glyph) loadGlyph = nullptr;
    decltype(&FT_Done_Face) doneFace = nullptr;
    FT_Library handle = nullptr;
};

// Loaded once; the library stays for the life of the process.
const Library *library() {
    static Library lib;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string why;  // the caller says what is missing
        bool ok = kernel::openLibrary("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL,
                                      {{"FT_Init_FreeType", &lib.init},
                                       {"FT_New_Face", &lib.newFace},
                                       {"FT_Set_Char_Size", &lib.setCharSize},
                                       {"FT_Get_Char_Index", &lib.charIndex},
                                       {"FT_Load_Glyph", &lib.loadGlyph},
                                       {"FT_Done_Face", &lib.doneFace}},
                                      why) &&
                  lib.init(&lib.handle) == 0;
        if (!ok) lib.handle = nullptr;
    }
    return lib.handle ? &lib : nullptr;
}

FT_Face asFace(void *face) { return static_cast<FT_Face>(face); }

}  // namespace

bool Rasterizer::open(const std::string &directory, const FaceFile &source, int dpi,
                      std::string &why) {
    return openFile(directory + "/" + source.file, 0, source, dpi, why);
}

bool Rasterizer::openFile(const std::string &path, int index, const FaceFile &source, int dpi,
                          std::string &why) {
    close();
    const Library *lib = library();
    if (!lib) {
        why = "FreeType (libfreetype.so.6) cannot be loaded";
        return false;
    }
    FT_Face face = nullptr;
    if (lib->newFace(lib->handle, path.c_str(), index, &face) != 0) {
        why = "cannot open the font " + path;
        return false;
    }
    face_ = face;
    FT_F26Dot6 size = (source.size64 * dpi + kBaseDpi / 2) / kBaseDpi;
    // At 72 DPI points are pixels.  A font of fixed bitmap sizes has none
    // of this size to offer.
    if (lib->setCharSize(face, 0, size, 72, 72) != 0) {
        close();
        why = "the font " + path + " has no size " + std::to_string(size / 64);
        return false;
    }
    const FT_Size_Metrics &m = face->size->metrics;
    metrics_ = {};
    metrics_.ascent = static_cast<int>((m.ascender + 63) >> 6);
    metrics_.descent = static_cast<int>((-m.descender + 63) >> 6);
    metrics_.height = metrics_.ascent + metrics_.descent;
    metrics_.internalLeading = std::max(0, metrics_.height - static_cast<int>((size + 32) >> 6));
    metrics_.externalLeading = std::max(0, scaled(kLineHeight, dpi) - metrics_.height);
    // The system font's average width is the unit every layout is made of,
    // so it follows the DPI exactly (7 at 96) rather than the hinted 'x',
    // which may round down at a size the text still fills.  A monospace
    // face's is its cell.
    Bitmap x;
    render('x', x);
    metrics_.aveCharWidth = source.proportional ? scaled(kLayoutWidth, dpi) : x.advance;
    metrics_.maxCharWidth = static_cast<int>((m.max_advance + 63) >> 6);
    return true;
}

void Rasterizer::close() {
    if (face_) library()->doneFace(asFace(face_));
    face_ = nullptr;
}

bool Rasterizer::has(uint32_t codepoint) const {
    return face_ && library()->charIndex(asFace(face_), codepoint) != 0;
}

bool Rasterizer::render(uint32_t codepoint, Bitmap &out) {
    out = {};
    if (!face_) return false;
    const Library *lib = library();
    FT_Face face = asFace(face_);
    FT_UInt index = lib->charIndex(face, codepoint);
    if (lib->loadGlyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &bm = slot->bitmap;
    out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return true;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bm.width);
    out.rows = static_cast<int>(bm.rows);
    out.coverage.resize(static_cast<size_t>(out.width) * out.rows);
    for (int r = 0; r < out.rows; r++) {
        const uint8_t *src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
        std::copy(src, src + out.width, out.coverage.begin() + static_cast<ptrdiff_t>(r) * out.width);
    }
    return true;
}

}  // namespace gdi::freetype
