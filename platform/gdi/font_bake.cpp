// font_bake FONT_DIR OUTPUT.cpp: renders both faces at each built-in DPI,
// U+0000 to U+00FF, through the layer's own FreeType code and writes them as the
// built-in raster faces of font_baked.h.  Without the font files it writes
// empty faces, and the layer then asks FreeType at run time.
#include <cstdio>
#include <string>

#include "font_baked.h"
#include "font_freetype.h"

namespace {

constexpr uint32_t kCount = 256;

// Writes the face's glyphs and pixels at one DPI as arrays NAME_DPI, and
// the Face that refers to them into faces.
bool writeFace(FILE *out, const char *name, const std::string &dir,
               const gdi::freetype::FaceFile &source, int dpi, std::string &faces) {
    gdi::freetype::Rasterizer face;
    std::string error;
    if (!face.open(dir, source, dpi, error)) {
        std::fprintf(stderr, "font_bake: %s; the %s face at %d DPI is left to FreeType at run time\n",
                     error.c_str(), name, dpi);
        faces += "    {" + std::to_string(dpi) + ", {}, 0, nullptr, nullptr},\n";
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
    std::string id = std::string(name) + "_" + std::to_string(dpi);
    const char *where = dpi == gdi::freetype::kBaseDpi && std::string(name) == "system" ? "" : "kLater ";
    std::fprintf(out, "%sconst Glyph %sGlyphs[] = {\n%s};\n", where, id.c_str(), glyphs.c_str());
    std::fprintf(out, "%sconst uint8_t %sPixels[] = {\n%s0};\n\n", where, id.c_str(), pixels.c_str());
    char line[200];
    std::snprintf(line, sizeof line, "    {%d, {%d, %d, %d, %d, %d, %d, %d}, %u, %sGlyphs, %sPixels},\n",
                  dpi, m.height, m.ascent, m.descent, m.internalLeading, m.externalLeading,
                  m.aveCharWidth, m.maxCharWidth, kCount, id.c_str(), id.c_str());
    faces += line;
    return !std::ferror(out);
}

bool writeFaces(FILE *out, const std::string &dir) {
    std::string system, fixed;
    for (int dpi : gdi::baked::kDpis)
        if (!writeFace(out, "system", dir, gdi::freetype::kSystem, dpi, system) ||
            !writeFace(out, "fixed", dir, gdi::freetype::kFixed, dpi, fixed))
            return false;
    std::fprintf(out, "const Face system[kDpiCount] = {\n%s};\n\n", system.c_str());
    std::fprintf(out, "const Face fixed[kDpiCount] = {\n%s};\n\n", fixed.c_str());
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
                      "#include \"gdi/font_baked.h\"\n\n"
                      "// A start at 96 DPI draws with the system face at 96 DPI only: the\n"
                      "// other faces go in a section of their own, off the pages it touches.\n"
                      "#define kLater __attribute__((section(\"forkopen_later_faces\")))\n\n"
                      "namespace gdi::baked {\n\n", argv[1]);
    bool ok = writeFaces(out, argv[1]);
    std::fprintf(out, "}  // namespace gdi::baked\n");
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "font_bake: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
