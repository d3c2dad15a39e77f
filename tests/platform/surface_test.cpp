// Surfaces: every primitive clips to the surface and the clip box, scroll
// moves overlapping areas correctly, and a snapshot writes the pixels a
// PNG reader gets back.
#include "gdi/surface.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <functional>
#include <string>

#include "display/snapshot.h"

namespace {

using gdi::Box;
using gdi::Surface;

constexpr uint32_t kPaper = 0xFFFFFF, kInk = 0x123456;

Surface paper(int w, int h) {
    Surface s;
    s.resize(w, h, kPaper);
    return s;
}

// Each pixel a value of its own, so a test can tell where each one came from.
Surface numbered(int w, int h) {
    Surface s = paper(w, h);
    uint32_t *pixels = s.writable();
    for (int i = 0; i < w * h; i++) pixels[i] = static_cast<uint32_t>(i + 1);
    return s;
}

std::string picture(const Surface &s) {
    std::string out;
    for (int y = 0; y < s.height; y++) {
        for (int x = 0; x < s.width; x++) out += s.at(x, y) == kPaper ? '.' : '#';
        out += '\n';
    }
    return out;
}

TEST(Box, IntersectAndUnite) {
    Box a{0, 0, 10, 10}, b{5, 5, 15, 15}, apart{20, 20, 30, 30}, none{};
    EXPECT_EQ(a.intersect(b).left, 5);
    EXPECT_EQ(a.intersect(b).bottom, 10);
    EXPECT_TRUE(a.intersect(apart).empty());
    Box u = a.unite(b);
    EXPECT_EQ(u.left, 0);
    EXPECT_EQ(u.right, 15);
    Box withEmpty = none.unite(apart);
    EXPECT_EQ(withEmpty.left, 20);  // the empty box does not pull the union to the origin
    EXPECT_EQ(a.unite(Box{50, 50, 50, 60}).right, 10);
}

struct Primitive {
    const char *name;
    std::function<void(Surface &, const Box &)> draw;
};

// Whatever a primitive draws with a clip is exactly what it draws without
// one, cut to the clip: inside the same pixels, outside none.
TEST(Surface, EveryPrimitiveClipsToTheClipBox) {
    const uint8_t arrow[] = {0x80, 0xC0, 0xE0, 0xF0};
    const Primitive cases[] = {
        {"set", [](Surface &s, const Box &c) { s.set(3, 3, kInk, c); }},
        {"fill", [](Surface &s, const Box &c) { s.fill({-3, 1, 20, 9}, kInk, c); }},
        {"hline", [](Surface &s, const Box &c) { s.hline(-2, 14, 4, kInk, c); }},
        {"vline", [](Surface &s, const Box &c) { s.vline(5, 14, -1, kInk, c); }},
        {"frame", [](Surface &s, const Box &c) { s.frame({1, 1, 11, 9}, kInk, c); }},
        {"dotted", [](Surface &s, const Box &c) { s.dottedFrame({0, 0, 12, 10}, kInk, c); }},
        {"line", [](Surface &s, const Box &c) { s.line(-4, -2, 14, 11, kInk, c); }},
        {"bitmap", [&](Surface &s, const Box &c) { s.bitmap(1, 0, 4, 4, arrow, 2, kInk, c); }},
    };
    const Box clip{3, 2, 8, 7};
    for (const Primitive &p : cases) {
        SCOPED_TRACE(p.name);
        Surface whole = paper(12, 10), clipped = paper(12, 10);
        p.draw(whole, whole.bounds());
        p.draw(clipped, clip);
        ASSERT_NE(picture(whole), picture(paper(12, 10)));
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 12; x++)
                EXPECT_EQ(clipped.at(x, y), clip.contains(x, y) ? whole.at(x, y) : kPaper)
                    << x << "," << y;
    }
}

// Coordinates off the surface must not wrap into the next or previous row.
TEST(Surface, DrawingPastTheEdgesStaysOnTheSurface) {
    Surface s = paper(6, 4);
    s.hline(-10, 20, 1, kInk, {-100, -100, 100, 100});
    s.fill({-5, -5, 0, 10}, kInk, s.bounds());
    s.set(6, 0, kInk, {-100, -100, 100, 100});
    s.set(-1, 2, kInk, {-100, -100, 100, 100});
    EXPECT_EQ(picture(s), "......\n######\n......\n......\n");
    EXPECT_EQ(s.at(-1, 0), 0u);
    EXPECT_EQ(s.at(6, 3), 0u);
}

TEST(Surface, ShapesOfTheOutlines) {
    Surface s = paper(7, 6);
    s.frame({0, 0, 5, 4}, kInk, s.bounds());
    s.hline(1, 4, 5, kInk, s.bounds());  // right end exclusive
    EXPECT_EQ(picture(s), "#####..\n#...#..\n#...#..\n#####..\n.......\n.###...\n");

    Surface d = paper(6, 4);
    d.dottedFrame({0, 0, 6, 4}, kInk, d.bounds());
    EXPECT_EQ(picture(d), "#.#.#.\n.....#\n#.....\n.#.#.#\n");

    Surface l = paper(7, 3);
    l.line(0, 0, 6, 2, kInk, l.bounds());  // the end point is left out
    EXPECT_EQ(picture(l), "##.....\n..###..\n.....#.\n");
}

TEST(Surface, BitmapIsMostSignificantBitFirstAndScaled) {
    // 10 pixels wide: two bytes a row, the second holding only two pixels.
    const uint8_t bits[] = {0x81, 0x40, 0x00, 0x80};
    Surface s = paper(10, 2);
    s.bitmap(0, 0, 10, 2, bits, 1, kInk, s.bounds());
    EXPECT_EQ(picture(s), "#......#.#\n........#.\n");

    Surface big = paper(4, 4);
    const uint8_t one[] = {0x40};  // ".#"
    big.bitmap(0, 1, 2, 1, one, 2, kInk, big.bounds());
    EXPECT_EQ(picture(big), "....\n..##\n..##\n....\n");
}

struct Scroll {
    const char *name;
    int dx, dy;
    Box area, clip;
};

// Pixels whose source and destination both lie in area ∩ clip take the
// source's old value; every other pixel keeps its own.
// A first picture drawn in the display's memory: filled as the resize
// asked, drawn in there until it is shown, and drawn in no more once the
// display may read it; the surface goes on with a copy of it.  After a
// lendable resize its own pixels are not made until needed.
TEST(Surface, ALentPictureIsDrawnInUntilShownAndCopiedBackAfter) {
    Surface s;
    s.resize(4, 3, kPaper, true);
    EXPECT_TRUE(s.unmade());
    EXPECT_TRUE(s.pixels.empty());
    EXPECT_EQ(s.at(3, 2), kPaper);
    std::vector<uint32_t> display(12, 0);
    s.lend(display.data());
    EXPECT_FALSE(s.unmade());
    EXPECT_EQ(display, std::vector<uint32_t>(12, kPaper));
    s.set(1, 1, 0x123456, s.bounds());
    EXPECT_EQ(display[5], 0x123456u);
    EXPECT_EQ(s.data(), display.data());
    EXPECT_TRUE(s.pixels.empty());
    s.shown();
    std::vector<uint32_t> shown = display;
    s.fill({0, 0, 4, 1}, 0xABCDEF, s.bounds());
    EXPECT_EQ(display, shown) << "drawn in the display's memory after it was shown";
    EXPECT_NE(s.data(), display.data());
    EXPECT_EQ(s.at(1, 1), 0x123456u);
    EXPECT_EQ(s.at(2, 0), 0xABCDEFu);
    // A resize ends the loan; a surface made at once takes none.
    s.resize(2, 2, kPaper);
    s.lend(display.data());
    EXPECT_NE(s.data(), display.data());
    EXPECT_EQ(s.at(1, 1), kPaper);
}

TEST(Surface, ScrollMovesOverlappingAreasInEveryDirection) {
    const Box all{-50, -50, 50, 50};
    const Scroll cases[] = {
        {"right", 2, 0, {1, 1, 9, 7}, all},   {"left", -3, 0, {1, 1, 9, 7}, all},
        {"down", 0, 2, {1, 1, 9, 7}, all},    {"up", 0, -1, {1, 1, 9, 7}, all},
        {"diagonal", 2, -2, {0, 0, 10, 8}, all},
        {"clipped", 0, 3, {0, 0, 10, 8}, {2, 1, 7, 8}},
        {"past the area", 0, 9, {0, 0, 10, 8}, all},
        {"area off the surface", -2, 0, {-5, 2, 20, 4}, all},
    };
    for (const Scroll &c : cases) {
        SCOPED_TRACE(c.name);
        Surface s = numbered(10, 8);
        const Surface old = s;
        s.scroll(c.area, c.dx, c.dy, c.clip);
        Box region = c.area.intersect(c.clip).intersect(s.bounds());
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 10; x++) {
                bool moves = region.contains(x, y) && region.contains(x - c.dx, y - c.dy);
                EXPECT_EQ(s.at(x, y), moves ? old.at(x - c.dx, y - c.dy) : old.at(x, y))
                    << x << "," << y;
            }
    }
}

std::vector<uint32_t> readPng(const std::string &path, int &w, int &h) {
    std::vector<uint32_t> out;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_read_info(png, info);
        w = static_cast<int>(png_get_image_width(png, info));
        h = static_cast<int>(png_get_image_height(png, info));
        EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(png_get_bit_depth(png, info), 8);
        std::vector<png_byte> row(png_get_rowbytes(png, info));
        for (int y = 0; y < h; y++) {
            png_read_row(png, row.data(), nullptr);
            for (int x = 0; x < w; x++)
                out.push_back((row[3 * x] << 16) | (row[3 * x + 1] << 8) | row[3 * x + 2]);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return out;
}

TEST(Snapshot, PngRoundTrip) {
    Surface s = paper(5, 3);
    s.set(0, 0, 0xFF0000, s.bounds());
    s.set(4, 0, 0x00FF00, s.bounds());
    s.set(2, 1, 0x0000FF, s.bounds());
    s.set(4, 2, 0x010203, s.bounds());
    std::string path = ::testing::TempDir() + "gdi_roundtrip.png";
    ASSERT_TRUE(display::writePng(path, s.pixels.data(), s.width, s.height));
    int w = 0, h = 0;
    std::vector<uint32_t> back = readPng(path, w, h);
    std::remove(path.c_str());
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(back, s.pixels);
}

TEST(Snapshot, UnwritablePathFails) {
    Surface s = paper(2, 2);
    EXPECT_FALSE(display::writePng("/nonexistent-dir/x.png", s.pixels.data(), 2, 2));
    EXPECT_FALSE(display::writePng(::testing::TempDir() + "empty.png", s.pixels.data(), 0, 0));
}

}  // namespace
