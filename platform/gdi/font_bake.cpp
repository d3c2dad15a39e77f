// font_bake FONT_DIR OUTPUT.cpp: renders both faces at 96 DPI, U+0000 to
// U+00FF, through the layer's own FreeType code and writes them as the
// built-in raster faces of font_baked.h.  Without the font files it writes
// empty faces, and the layer then asks FreeType at run time.
#include <cstdio>
#include <string>

#include "font_baked.h"
#include "font_freetype.h"

namespace {

constexpr uint32_t kCount = 256;

bool writeFace(FILE *out, const char *name, const std::string &dir,
               const gdi::freetype::FaceSpec &spec) {
    gdi::freetype::Rasterizer face;
    std::string error;
    if (!face.open(dir, spec, gdi::freetype::kBaseDpi, error)) {
        std::fprintf(stderr, "font_bake: %s; the %s face is left to FreeType at run time\n",
                     error.c_str(), name);
        std::fprintf(out, "const Face %s{%d, {}, 0, nullptr, nullptr};\n\n", name,
                     gdi::freetype::kBaseDpi);
        return true;
    }
    std::string glyphs, pixels;
    uint32_t offset = 0;
    for (uint32_t cp = 0; cp < kCount; cp++) {
        gdi::freetype::Bitmap g;
        face.render(cp, g);
        glyphs += "    {" + std::to_string(g.left) + ", " + std::to_string(g.top) + ", " +
                  std::to_string(g.width) + ", " + std::to_string(g.rows) + ", " +
                  std::to_string(g.advance) + ", " + std::to_string(offset) + "},\n";
        for (size_t i = 0; i < g.coverage.size(); i++)
            pixels += std::to_string(g.coverage[i]) + ((offset + i) % 24 == 23 ? ",\n" : ",");
        offset += static_cast<uint32_t>(g.coverage.size());
    }
    const gdi::Metrics &m = face.metrics();
    std::fprintf(out, "const Glyph %sGlyphs[] = {\n%s};\n", name, glyphs.c_str());
    std::fprintf(out, "const uint8_t %sPixels[] = {\n%s0};\n", name, pixels.c_str());
    std::fprintf(out, "const Face %s{%d, {%d, %d, %d, %d, %d, %d, %d}, %u, %sGlyphs, %sPixels};\n\n",
                 name, gdi::freetype::kBaseDpi, m.height, m.ascent, m.descent, m.internalLeading,
                 m.externalLeading, m.aveCharWidth, m.maxCharWidth, kCount, name, name);
    return !std::ferror(out);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_bake FONT_DIR OUTPUT.cpp\n");
        return 2;
    }
    FILE *out = std::fopen(argv[2], "w");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out, "// Made by font_bake from %s: do not edit.\n"
                      "#include \"gdi/font_baked.h\"\n\nnamespace gdi::baked {\n\n", argv[1]);
    bool ok = writeFace(out, "system", argv[1], gdi::freetype::kSystem) &&
              writeFace(out, "fixed", argv[1], gdi::freetype::kFixed);
    std::fprintf(out, "}  // namespace gdi::baked\n");
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "font_bake: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
