// The two faces as FreeType renders them from the DejaVu files.  FreeType
// is loaded with dlopen the first time a glyph is needed that the built-in
// raster copy lacks (another DPI, a character beyond Latin-1), so a menu
// at 96 DPI starts without loading FreeType and the libraries it needs.
// The build's font_bake tool renders through this same code, so the
// built-in copy and FreeType's own rendering cannot differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font.h"

namespace gdi::freetype {

struct FaceFile {
    const char *file;
    int size64;  // in 64ths of a pixel at 96 DPI
    bool proportional;
};

// At 96 DPI a DejaVu Sans Bold of 10.2 pixels has an 'x' of 7 pixels and
// runs of text as wide as the 3.x system font's, so the dialogs' labels fit
// the boxes their templates give them; three pixels of external leading
// make its 16-pixel line.  The monospace face needs 11 pixels for a 7-pixel
// cell.  Everything scales with the DPI.
constexpr int kBaseDpi = 96;
constexpr FaceFile kSystem{"DejaVuSans-Bold.ttf", 652, true};
constexpr FaceFile kFixed{"DejaVuSansMono-Bold.ttf", 11 * 64, false};
constexpr int kLayoutWidth = 7;
constexpr int kLineHeight = 16;

inline int scaled(int pixelsAt96, int dpi) { return (pixelsAt96 * dpi + kBaseDpi / 2) / kBaseDpi; }

struct Bitmap {
    int left = 0, top = 0;  // of the bitmap, from the pen position on the baseline
    int width = 0, rows = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;  // width × rows, 0..255
};

class Rasterizer {
public:
    Rasterizer() = default;
    Rasterizer(const Rasterizer &) = delete;
    Rasterizer &operator=(const Rasterizer &) = delete;
    ~Rasterizer() { close(); }

    // Opens directory/source.file at its size for the DPI.  False, with
    // why set, when FreeType or the file cannot be had.
    bool open(const std::string &directory, const FaceFile &source, int dpi, std::string &why);
    // Opens face index of the font file at the source's size for the DPI:
    // another font drawn as if it were the source's face.
    bool openFile(const std::string &path, int index, const FaceFile &source, int dpi,
                  std::string &why);
    void close();
    bool isOpen() const { return face_ != nullptr; }

    const Metrics &metrics() const { return metrics_; }
    bool has(uint32_t codepoint) const;
    // A character the face lacks gets glyph 0, the face's own .notdef box.
    bool render(uint32_t codepoint, Bitmap &out);

private:
    void *face_ = nullptr;  // an FT_Face
    Metrics metrics_;
};

}  // namespace gdi::freetype
