// The two faces, rendered by FreeType from the DejaVu files that Debian's
// fonts-dejavu-core installs.  Each face is opened by file name on its first
// use; glyphs are rendered once, grey-scale, and kept with their advances,
// so measuring and drawing the same labels again costs a table look-up.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "font.h"

namespace gdi {
namespace {

// At 96 DPI a DejaVu Sans Bold of 10.2 pixels has an 'x' of 7 pixels and
// runs of text as wide as the 3.x system font's, so the dialogs' labels fit
// the boxes their templates give them; three pixels of external leading
// make its 16-pixel line.  The monospace face needs 11 pixels for a 7-pixel
// cell.  Sizes are in 64ths of a pixel; everything scales with the DPI.
constexpr int kBaseDpi = 96;
constexpr int kSystemSize64 = 652, kFixedSize64 = 11 * 64;
constexpr int kLayoutWidth = 7;
constexpr int kLineHeight = 16;
constexpr int kFallbackAscent = 11, kFallbackDescent = 3, kFallbackWidth = 7;

int currentDpi = kBaseDpi;
unsigned generation = 1;  // bumped by setDpi; a face loaded under another is stale

int scaled(int pixelsAt96) { return (pixelsAt96 * currentDpi + kBaseDpi / 2) / kBaseDpi; }

FT_Library library() {
    static FT_Library lib = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    return lib;
}

std::string fontDirectory() {
    const char *env = std::getenv("FORKOPEN_FONT_DIR");
    if (env && *env) return env;
    return FORKOPEN_FONT_DIR;
}

struct Glyph {
    int left = 0, top = 0;  // of the bitmap, from the pen position on the baseline
    int width = 0, rows = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;  // width × rows, 0..255
};

uint32_t blend(uint32_t under, uint32_t over, unsigned alpha) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
        out |= ((u * (255 - alpha) + o * alpha + 127) / 255) << shift;
    }
    return out;
}

class FreeTypeFont : public Font {
public:
    FreeTypeFont(const char *file, int size64, bool proportional)
        : file_(file), size64_(size64), proportional_(proportional) {}
    ~FreeTypeFont() override { unload(); }

    const Metrics &metrics() override {
        load();
        return metrics_;
    }

    int measure(const char *text, int count) override {
        load();
        int width = 0;
        for (int i = 0, n = 0; text && i < count; i += n)
            width += glyph(decodeUtf8(text + i, count - i, n)).advance;
        return width;
    }

    void draw(Surface &surface, int x, int y, const char *text, int count, uint32_t color,
              const Box &clip) override {
        load();
        Box box = clip.intersect(surface.bounds());
        int baseline = y + metrics_.ascent;
        for (int i = 0, n = 0; text && i < count; i += n) {
            const Glyph &g = glyph(decodeUtf8(text + i, count - i, n));
            paint(surface, g, x + g.left, baseline - g.top, color, box);
            x += g.advance;
        }
    }

private:
    void unload() {
        if (face_) FT_Done_Face(face_);
        face_ = nullptr;
        glyphs_.clear();
    }

    void load() {
        if (loaded_ == generation) return;
        unload();
        loaded_ = generation;
        std::string path = fontDirectory() + "/" + file_;
        if (!library() || FT_New_Face(library(), path.c_str(), 0, &face_) != 0) {
            face_ = nullptr;
            std::fprintf(stderr, "forkopen: cannot open the font %s; text shows as boxes\n",
                         path.c_str());
            useFallbackMetrics();
            return;
        }
        FT_F26Dot6 size = (size64_ * currentDpi + kBaseDpi / 2) / kBaseDpi;
        FT_Set_Char_Size(face_, 0, size, 72, 72);  // at 72 DPI points are pixels
        const FT_Size_Metrics &m = face_->size->metrics;
        metrics_.ascent = static_cast<int>((m.ascender + 63) >> 6);
        metrics_.descent = static_cast<int>((-m.descender + 63) >> 6);
        metrics_.height = metrics_.ascent + metrics_.descent;
        metrics_.internalLeading = std::max(0, metrics_.height - static_cast<int>((size + 32) >> 6));
        metrics_.externalLeading = std::max(0, scaled(kLineHeight) - metrics_.height);
        // The system font's average width is the unit every layout is
        // made of, so it follows the DPI exactly (7 at 96) rather than the
        // hinted 'x', which may round down at a size the text still fills.
        // A monospace face's is its cell.
        metrics_.aveCharWidth = proportional_ ? scaled(kLayoutWidth) : glyph('x').advance;
        metrics_.maxCharWidth = static_cast<int>((m.max_advance + 63) >> 6);
    }

    void useFallbackMetrics() {
        metrics_.ascent = scaled(kFallbackAscent);
        metrics_.descent = scaled(kFallbackDescent);
        metrics_.height = metrics_.ascent + metrics_.descent;
        metrics_.internalLeading = 0;
        metrics_.externalLeading = std::max(0, scaled(kLineHeight) - metrics_.height);
        metrics_.aveCharWidth = metrics_.maxCharWidth = scaled(kFallbackWidth);
    }

    const Glyph &glyph(uint32_t codepoint) {
        auto found = glyphs_.find(codepoint);
        if (found != glyphs_.end()) return found->second;
        Glyph &g = glyphs_[codepoint];
        if (face_)
            render(codepoint, g);
        else
            drawBox(g);
        return g;
    }

    // A character the face lacks gets glyph 0, the face's own .notdef box.
    void render(uint32_t codepoint, Glyph &g) {
        FT_UInt index = FT_Get_Char_Index(face_, codepoint);
        if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return;
        FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap &bm = slot->bitmap;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
        for (int r = 0; r < g.rows; r++) {
            const uint8_t *src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
            std::copy(src, src + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(r) * g.width);
        }
    }

    // Without a font file every character is a hollow box of the average
    // width, so the layout and the text's extent stay what they would be.
    void drawBox(Glyph &g) {
        g.advance = metrics_.aveCharWidth;
        g.width = std::max(1, g.advance - 1);
        g.rows = std::max(2, metrics_.ascent - 1);
        g.left = 0;
        g.top = g.rows;
        g.coverage.assign(static_cast<size_t>(g.width) * g.rows, 0);
        for (int r = 0; r < g.rows; r++)
            for (int c = 0; c < g.width; c++)
                if (r == 0 || c == 0 || r == g.rows - 1 || c == g.width - 1)
                    g.coverage[static_cast<size_t>(r) * g.width + c] = 255;
    }

    static void paint(Surface &surface, const Glyph &g, int x0, int y0, uint32_t color,
                      const Box &box) {
        for (int r = 0; r < g.rows; r++) {
            int y = y0 + r;
            if (y < box.top || y >= box.bottom) continue;
            const uint8_t *cov = &g.coverage[static_cast<size_t>(r) * g.width];
            uint32_t *row = &surface.pixels[static_cast<size_t>(y) * surface.width];
            for (int c = 0; c < g.width; c++) {
                int x = x0 + c;
                if (cov[c] == 0 || x < box.left || x >= box.right) continue;
                row[x] = cov[c] == 255 ? color : blend(row[x], color, cov[c]);
            }
        }
    }

    const char *file_;
    int size64_;
    bool proportional_;
    FT_Face face_ = nullptr;
    unsigned loaded_ = 0;
    Metrics metrics_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
};

}  // namespace

Font &Font::get(Face face) {
    static FreeTypeFont system("DejaVuSans-Bold.ttf", kSystemSize64, true);
    static FreeTypeFont fixed("DejaVuSansMono-Bold.ttf", kFixedSize64, false);
    return face == Face::Fixed ? static_cast<Font &>(fixed) : system;
}

void Font::setDpi(int dpi) {
    currentDpi = dpi > 0 ? dpi : kBaseDpi;
    generation++;
}

int Font::dpi() { return currentDpi; }

}  // namespace gdi
