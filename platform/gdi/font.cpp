// The two faces.  At the common DPIs, for U+0000 to U+00FF, they come from
// the built-in raster copy the build made (font_baked.h): no library to load,
// nothing to render.  Any other size or character is rendered by FreeType
// (font_freetype.h) on its first use and kept with its advance, so
// measuring and drawing the same labels again costs a table look-up.  A
// character the face's own font lacks is drawn from an installed font
// that has it (font_fallback.h); only when none has it is it a box.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "font.h"
#include "font_baked.h"
#include "font_fallback.h"
#include "font_freetype.h"
#include "kernel/utf8.h"

namespace gdi {
namespace {

using freetype::kBaseDpi;
using freetype::kLineHeight;
constexpr int kFallbackAscent = 11, kFallbackDescent = 3, kFallbackWidth = 7;

int currentDpi = kBaseDpi;
unsigned generation = 1;  // bumped by setDpi; a face loaded under another is stale
int (*dpiSource)() = nullptr;  // asked once, at the first use of a face

void takeDpi() {
    if (dpiSource) Font::setDpi(dpiSource());
}

int scaled(int pixelsAt96) { return freetype::scaled(pixelsAt96, currentDpi); }

// FORKOPEN_FONT_DIR points the layer at other font files, which the
// built-in copy is not.
const char *fontDirectoryOverride() {
    const char *env = std::getenv("FORKOPEN_FONT_DIR");
    return env && *env ? env : nullptr;
}

struct Glyph {
    int left = 0, top = 0;  // of the bitmap, from the pen position on the baseline
    int width = 0, rows = 0;
    int advance = 0;
    const uint8_t *coverage = nullptr;  // width × rows, 0..255
};

uint32_t blend(uint32_t under, uint32_t over, unsigned alpha) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
        out |= ((u * (255 - alpha) + o * alpha + 127) / 255) << shift;
    }
    return out;
}

class FaceFont : public Font {
public:
    FaceFont(const freetype::FaceFile &source, const baked::Face (&builtIn)[baked::kDpiCount])
        : source_(source), builtIns_(builtIn) {}

    const Metrics &metrics() override {
        load();
        return metrics_;
    }

    int measure(const char *text, int count) override {
        load();
        int width = 0;
        for (int i = 0, n = 0; text && i < count; i += n)
            width += glyph(kernel::utf8Character(text + i, static_cast<size_t>(count - i), n)).advance;
        return width;
    }

    void draw(Surface &surface, int x, int y, const char *text, int count, uint32_t color,
              const Box &clip) override {
        load();
        Box box = clip.intersect(surface.bounds());
        int baseline = y + metrics_.ascent;
        for (int i = 0, n = 0; text && i < count; i += n) {
            Glyph g = glyph(kernel::utf8Character(text + i, static_cast<size_t>(count - i), n));
            paint(surface, g, x + g.left, baseline - g.top, color, box);
            x += g.advance;
        }
    }

    bool builtIn() {
        load();
        return builtIn_ != nullptr;
    }

private:
    struct Rendered {
        Glyph glyph;
        std::vector<uint8_t> pixels;
    };

    void load() {
        takeDpi();
        if (loaded_ == generation) return;
        loaded_ = generation;
        rasterizer_.close();
        fallbacks_.clear();
        rendered_.clear();
        triedRasterizer_ = false;
        builtIn_ = nullptr;
        if (!fontDirectoryOverride())
            for (const baked::Face &face : builtIns_)
                if (face.dpi == currentDpi && face.count) builtIn_ = &face;
        if (builtIn_)
            metrics_ = builtIn_->metrics;
        else if (openRasterizer())
            metrics_ = rasterizer_.metrics();
        else
            useFallbackMetrics();
    }

    // FreeType is asked once a generation; when it cannot serve, the
    // characters the built-in copy lacks show as boxes.
    bool openRasterizer() {
        if (triedRasterizer_) return rasterizer_.isOpen();
        triedRasterizer_ = true;
        const char *dir = fontDirectoryOverride();
        std::string error;
        if (rasterizer_.open(dir ? dir : FORKOPEN_FONT_DIR, source_, currentDpi, error)) return true;
        std::fprintf(stderr, "forkopen: %s; text shows as boxes\n", error.c_str());
        return false;
    }

    void useFallbackMetrics() {
        metrics_.ascent = scaled(kFallbackAscent);
        metrics_.descent = scaled(kFallbackDescent);
        metrics_.height = metrics_.ascent + metrics_.descent;
        metrics_.internalLeading = 0;
        metrics_.externalLeading = std::max(0, scaled(kLineHeight) - metrics_.height);
        metrics_.aveCharWidth = metrics_.maxCharWidth = scaled(kFallbackWidth);
    }

    Glyph glyph(uint32_t codepoint) {
        if (builtIn_ && codepoint < builtIn_->count) {
            const baked::Glyph &b = builtIn_->glyphs[codepoint];
            return {b.left, b.top, b.width, b.rows, b.advance, builtIn_->pixels + b.offset};
        }
        auto found = rendered_.find(codepoint);
        if (found != rendered_.end()) return found->second.glyph;
        Rendered &r = rendered_[codepoint];
        freetype::Bitmap bitmap;
        freetype::Rasterizer *from = nullptr;
        // When no installed font has it either, the face's own box for a
        // missing character stands for it, as in the built-in copy.
        if (openRasterizer()) {
            from = rasterizer_.has(codepoint) ? &rasterizer_ : fallbackFor(codepoint);
            if (!from) from = &rasterizer_;
        }
        if (from && from->render(codepoint, bitmap)) {
            r.pixels = std::move(bitmap.coverage);
            r.glyph = {bitmap.left, bitmap.top, bitmap.width, bitmap.rows, bitmap.advance,
                       r.pixels.data()};
        } else {
            drawBox(r);
        }
        return r.glyph;
    }

    // The installed fonts opened so far are asked first, fontconfig only
    // when none of them has the character.  Each is drawn at the face's
    // size, on its baseline.
    freetype::Rasterizer *fallbackFor(uint32_t codepoint) {
        // Control characters are in no font.
        if (codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0)) return nullptr;
        for (auto &f : fallbacks_)
            if (f->has(codepoint)) return f.get();
        fallback::FontFile file;
        if (fallbacks_.size() >= kMostFallbacks || !fallback::find(codepoint, !source_.proportional, file))
            return nullptr;
        auto f = std::make_unique<freetype::Rasterizer>();
        std::string error;
        if (!f->openFile(file.path, file.index, source_, currentDpi, error)) {
            std::fprintf(stderr, "forkopen: %s\n", error.c_str());
            return nullptr;
        }
        // fontconfig's idea of the font's characters and FreeType's may
        // differ; FreeType draws it.
        if (!f->has(codepoint)) return nullptr;
        fallbacks_.push_back(std::move(f));
        return fallbacks_.back().get();
    }

    // Without FreeType every character is a hollow box of the average width,
    // so the layout and the text's extent stay what they would be.
    void drawBox(Rendered &r) {
        Glyph &g = r.glyph;
        g.advance = metrics_.aveCharWidth;
        g.width = std::max(1, g.advance - 1);
        g.rows = std::max(2, metrics_.ascent - 1);
        g.left = 0;
        g.top = g.rows;
        r.pixels.assign(static_cast<size_t>(g.width) * g.rows, 0);
        for (int y = 0; y < g.rows; y++)
            for (int x = 0; x < g.width; x++)
                if (y == 0 || x == 0 || y == g.rows - 1 || x == g.width - 1)
                    r.pixels[static_cast<size_t>(y) * g.width + x] = 255;
        g.coverage = r.pixels.data();
    }

    static void paint(Surface &surface, const Glyph &g, int x0, int y0, uint32_t color,
                      const Box &box) {
        for (int r = 0; r < g.rows; r++) {
            int y = y0 + r;
            if (y < box.top || y >= box.bottom) continue;
            const uint8_t *cov = &g.coverage[static_cast<size_t>(r) * g.width];
            uint32_t *row = surface.writable() + static_cast<size_t>(y) * surface.width;
            for (int c = 0; c < g.width; c++) {
                int x = x0 + c;
                if (cov[c] == 0 || x < box.left || x >= box.right) continue;
                row[x] = cov[c] == 255 ? color : blend(row[x], color, cov[c]);
            }
        }
    }

    const freetype::FaceFile &source_;
    const baked::Face (&builtIns_)[baked::kDpiCount];
    const baked::Face *builtIn_ = nullptr;  // at the current DPI, if built in
    unsigned loaded_ = 0;
    bool triedRasterizer_ = false;
    Metrics metrics_;
    freetype::Rasterizer rasterizer_;
    // Installed fonts for what rasterizer_ lacks; a text in many scripts
    // opens a few, not one a character.
    static constexpr size_t kMostFallbacks = 8;
    std::vector<std::unique_ptr<freetype::Rasterizer>> fallbacks_;
    std::unordered_map<uint32_t, Rendered> rendered_;
};

FaceFont &systemFont() {
    static FaceFont font(freetype::kSystem, baked::system);
    return font;
}

FaceFont &fixedFont() {
    static FaceFont font(freetype::kFixed, baked::fixed);
    return font;
}

}  // namespace

Font &Font::get(Face face) {
    return face == Face::Fixed ? static_cast<Font &>(fixedFont()) : systemFont();
}

bool Font::builtIn(Face face) {
    return (face == Face::Fixed ? fixedFont() : systemFont()).builtIn();
}

void Font::setDpi(int dpi) {
    dpiSource = nullptr;
    currentDpi = dpi > 0 ? dpi : kBaseDpi;
    generation++;
}

void Font::setDpiSource(int (*source)()) { dpiSource = source; }

int Font::dpi() {
    takeDpi();
    return currentDpi;
}

}  // namespace gdi
