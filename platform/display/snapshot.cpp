// PNG files through libpng: 8-bit RGB, no alpha, since a window's pixels
// are opaque.
#include "snapshot.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace display {

// Writes the picture one row at a time, packing each into a reused buffer of three bytes a pixel.
// A libpng error jumps back to the setjmp, so success and failure share the cleanup at the end.
bool writePng(const std::string &path, const uint32_t *pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Allocated before setjmp, so that a jump out of libpng does not skip its destructor.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; y++) {
            const uint32_t *src = pixels + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; x++) {
                // The casts keep the low byte: 0x00336699 gives 0x33, 0x66, 0x99.
                row[3 * x] = static_cast<png_byte>(src[x] >> 16);
                row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
                row[3 * x + 2] = static_cast<png_byte>(src[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Closing comes first in the test, so the file is closed even after an error, and a failed
    // last flush also returns false.
    return std::fclose(file) == 0 && ok;
}

}  // namespace display
