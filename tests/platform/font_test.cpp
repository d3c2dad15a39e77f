// The faces: the metrics the program's layout is built on, at 96 DPI and on
// a dense screen; measuring; bytes that are not UTF-8 (utf8_test.cpp reads
// them with every other reader); mnemonics; and what
// happens when the font files are missing.
#include "gdi/font.h"
#include "gdi/font_baked.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using gdi::Box;
using gdi::Face;
using gdi::Font;
using gdi::Surface;

constexpr uint32_t kPaper = 0xFFFFFF, kInk = 0x000000;

class FontTest : public ::testing::Test {
protected:
    void TearDown() override { Font::setDpi(96); }

    static int measure(Face face, const std::string &s) {
        return Font::get(face).measure(s.data(), static_cast<int>(s.size()));
    }

    // The box of all pixels that are not paper; empty when nothing was drawn.
    static Box inkBox(const Surface &s) {
        Box box;
        for (int y = 0; y < s.height; y++)
            for (int x = 0; x < s.width; x++)
                if (s.at(x, y) != kPaper) box = box.unite({x, y, x + 1, y + 1});
        return box;
    }

    static Surface drawn(Face face, const std::string &s, int x = 2, int y = 2) {
        Surface surface;
        surface.resize(200, 40, kPaper);
        Font::get(face).draw(surface, x, y, s.data(), static_cast<int>(s.size()), kInk,
                             surface.bounds());
        return surface;
    }
};

// The program's cxChar and cyLine come from these, and its layout is sized
// for 7 and 16 at 96 DPI.
TEST_F(FontTest, SystemFontIsSevenBySixteenAt96Dpi) {
    Font::setDpi(96);
    const gdi::Metrics &m = Font::get(Face::System).metrics();
    EXPECT_EQ(m.aveCharWidth, 7);
    EXPECT_EQ(m.height + m.externalLeading, 16);
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_GE(m.maxCharWidth, m.aveCharWidth);

    const gdi::Metrics &f = Font::get(Face::Fixed).metrics();
    EXPECT_EQ(f.aveCharWidth, 7);
    EXPECT_EQ(f.height + f.externalLeading, 16);
    EXPECT_EQ(measure(Face::Fixed, "iiii"), measure(Face::Fixed, "WWWW"));
}

// The display's DPI is asked at the first use of a face, once, and not
// before: a display may still be learning it at the start.
int asked = 0;
int dpiOf192() {
    asked++;
    return 192;
}

TEST_F(FontTest, DpiSourceIsAskedAtTheFirstUseOnly) {
    Font::setDpi(192);
    gdi::Metrics at192 = Font::get(Face::System).metrics();
    Font::setDpi(96);
    Font::get(Face::System).metrics();
    asked = 0;
    Font::setDpiSource(dpiOf192);
    EXPECT_EQ(asked, 0);
    const gdi::Metrics &m = Font::get(Face::System).metrics();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m.height, at192.height);
    EXPECT_EQ(m.aveCharWidth, at192.aveCharWidth);
    EXPECT_EQ(Font::dpi(), 192);
    Font::get(Face::Fixed).metrics();
    EXPECT_EQ(asked, 1);
    // A DPI set outright stands over a source not yet asked.
    Font::setDpiSource(dpiOf192);
    Font::setDpi(96);
    EXPECT_EQ(Font::get(Face::System).metrics().aveCharWidth, 7);
    EXPECT_EQ(asked, 1);
}

TEST_F(FontTest, MetricsScaleWithTheDpi) {
    Font::setDpi(96);
    gdi::Metrics at96 = Font::get(Face::System).metrics();
    int word96 = measure(Face::System, "Associate");
    Font::setDpi(192);
    const gdi::Metrics &at192 = Font::get(Face::System).metrics();
    EXPECT_NEAR(at192.aveCharWidth, 14, 1);
    EXPECT_NEAR(at192.height + at192.externalLeading, 32, 1);
    // Each edge of the cell rounds up on its own, so the cell may lose a
    // pixel at each end in doubling.
    EXPECT_NEAR(at192.height, 2 * at96.height, 2);
    EXPECT_NEAR(at192.ascent, 2 * at96.ascent, 2);
    EXPECT_NEAR(measure(Face::System, "Associate"), 2 * word96, 9);
    EXPECT_NEAR(Font::get(Face::Fixed).metrics().aveCharWidth, 14, 1);
}

TEST_F(FontTest, MeasureIsTheSumOfTheAdvances) {
    EXPECT_EQ(measure(Face::System, ""), 0);
    EXPECT_EQ(Font::get(Face::System).measure(nullptr, 5), 0);
    EXPECT_EQ(measure(Face::System, "NOTEPAD"),
              measure(Face::System, "NOTE") + measure(Face::System, "PAD"));
    EXPECT_GT(measure(Face::System, "W"), measure(Face::System, "i"));
    // Only count bytes are read.
    EXPECT_EQ(Font::get(Face::System).measure("abcdef", 3), measure(Face::System, "abc"));
}

TEST_F(FontTest, TextSitsOnItsBaselineInsideItsCell) {
    const gdi::Metrics &m = Font::get(Face::System).metrics();
    Box x = inkBox(drawn(Face::System, "x", 2, 2));
    EXPECT_EQ(x.bottom, 2 + m.ascent);  // no descent: the ink ends on the baseline
    EXPECT_GE(x.left, 2);
    EXPECT_LE(x.right, 2 + measure(Face::System, "x"));
    Box g = inkBox(drawn(Face::System, "g", 2, 2));
    EXPECT_GT(g.bottom, 2 + m.ascent);
    EXPECT_LE(g.bottom, 2 + m.height);
    Box e = inkBox(drawn(Face::System, "\xc3\x89", 2, 2));  // É reaches into the leading
    EXPECT_GE(e.top, 2);
}

TEST_F(FontTest, DrawingStaysInTheClip) {
    Surface s;
    s.resize(100, 30, kPaper);
    Box clip{10, 5, 30, 12};
    Font::get(Face::System).draw(s, 4, 2, "WWWWWWWW", 8, kInk, clip);
    Box ink = inkBox(s);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, clip.left);
    EXPECT_GE(ink.top, clip.top);
    EXPECT_LE(ink.right, clip.right);
    EXPECT_LE(ink.bottom, clip.bottom);
    // Text far off the surface draws nothing and does not crash.
    Font::get(Face::System).draw(s, -5000, -5000, "WWW", 3, 0xFF0000, s.bounds());
    Font::get(Face::System).draw(s, 99, 29, "WWW", 3, 0xFF0000, s.bounds());
}

// A file name in an 8-bit code page shows its letters, and a byte with no
// glyph still shows as a box.
TEST_F(FontTest, InvalidBytesMeasureAndDrawAsVisibleGlyphs) {
    EXPECT_EQ(measure(Face::System, "caf\xe9"), measure(Face::System, "caf\xc3\xa9"));
    EXPECT_EQ(measure(Face::System, "\xe2\x82"),
              measure(Face::System, "\xc3\xa2") + measure(Face::System, "\xc2\x82"));
    for (const char *bytes : {"\xe9", "\xff", "\x80", "\x9f", "\xc0\x80", "\x01"}) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_GT(measure(Face::System, bytes), 0);
        EXPECT_FALSE(inkBox(drawn(Face::System, bytes)).empty());
        EXPECT_FALSE(inkBox(drawn(Face::Fixed, bytes)).empty());
    }
}

struct MnemonicCase {
    const char *text;
    const char *shown;
};

TEST_F(FontTest, MnemonicsStripAndMeasure) {
    const MnemonicCase cases[] = {
        {"&Add", "Add"}, {"A&&B", "A&B"}, {"&", ""},         {"x&", "x"},
        {"", ""},        {"&&&x", "&x"},  {"&\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    Font &font = Font::get(Face::System);
    for (const MnemonicCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gdi::stripMnemonic(c.text), c.shown);
        EXPECT_EQ(gdi::measureMnemonic(font, c.text), measure(Face::System, c.shown));
    }
    EXPECT_EQ(gdi::stripMnemonic(nullptr), "");
}

TEST_F(FontTest, MnemonicUnderlinesItsCharacterBelowTheBaseline) {
    Font &font = Font::get(Face::System);
    const gdi::Metrics &m = font.metrics();
    auto draw = [&](const char *text, bool underline) {
        Surface s;
        s.resize(120, 30, kPaper);
        gdi::drawMnemonic(font, s, 5, 3, text, kInk, s.bounds(), underline);
        return s;
    };
    int row = 3 + m.ascent + 1;
    auto inkInRow = [&](const Surface &s, int from, int to) {
        int n = 0;
        for (int x = from; x < to; x++) n += s.at(x, row) == kInk;
        return n;
    };
    int a = measure(Face::System, "A"), add = measure(Face::System, "Add");
    Surface marked = draw("&Add", true);
    EXPECT_EQ(inkInRow(marked, 5, 5 + a), a);
    EXPECT_EQ(inkInRow(marked, 5 + a, 120), 0);
    EXPECT_EQ(inkInRow(marked, 0, 5), 0);
    EXPECT_EQ(inkInRow(draw("A&dd", true), 5, 5 + a), 0);
    EXPECT_EQ(inkInRow(draw("A&dd", true), 5 + a, 5 + add), measure(Face::System, "d"));
    EXPECT_EQ(inkInRow(draw("&Add", false), 0, 120), 0);
    EXPECT_EQ(inkInRow(draw("A&&B", true), 0, 120), 0);
    EXPECT_EQ(inkInRow(draw("x&", true), 0, 120), 0);
    // The shown text is the text without its "&".
    EXPECT_EQ(inkBox(draw("&Add", false)).right, inkBox(drawn(Face::System, "Add", 5, 3)).right);
}

// Sets FORKOPEN_FONT_DIR for one scope, and puts it back.
class FontDirectory {
public:
    explicit FontDirectory(const char *dir) {
        if (const char *old = std::getenv("FORKOPEN_FONT_DIR")) saved_ = old;
        setenv("FORKOPEN_FONT_DIR", dir, 1);
        Font::setDpi(96);
    }
    ~FontDirectory() {
        if (saved_)
            setenv("FORKOPEN_FONT_DIR", saved_->c_str(), 1);
        else
            unsetenv("FORKOPEN_FONT_DIR");
        Font::setDpi(96);
    }

private:
    std::optional<std::string> saved_;
};

// At the common DPIs the faces are the raster copy the build made, which
// must be exactly what FreeType draws from the same files: every metric,
// advance and pixel of U+0000 to U+00FF, and the characters beyond it
// still drawn.
TEST_F(FontTest, BuiltInFacesAreFreeTypesOwnRendering) {
    Font::setDpi(110);
    EXPECT_FALSE(Font::builtIn(Face::System));

    struct Seen {
        gdi::Metrics metrics;
        std::vector<int> advances;
        std::vector<Surface> pictures;
    };
    auto look = [](Face face) {
        Seen seen;
        seen.metrics = Font::get(face).metrics();
        for (int cp = 1; cp < 256; cp++) {
            std::string text;
            if (cp < 0x80) {
                text = static_cast<char>(cp);
            } else {
                text += static_cast<char>(0xC0 | (cp >> 6));
                text += static_cast<char>(0x80 | (cp & 0x3F));
            }
            seen.advances.push_back(measure(face, text));
            seen.pictures.push_back(drawn(face, text + "\xe2\x82\xac"));  // and a euro
        }
        return seen;
    };
    for (int dpi : gdi::baked::kDpis) {
        for (Face face : {Face::System, Face::Fixed}) {
            SCOPED_TRACE(testing::Message() << (face == Face::System ? "system" : "fixed")
                                            << " at " << dpi);
            Font::setDpi(dpi);
            ASSERT_TRUE(Font::builtIn(face));
            Seen builtIn = look(face);
            Seen rendered;
            {
                FontDirectory dir(FORKOPEN_FONT_DIR);
                Font::setDpi(dpi);
                ASSERT_FALSE(Font::builtIn(face));
                rendered = look(face);
            }
            const gdi::Metrics &a = builtIn.metrics, &b = rendered.metrics;
            EXPECT_EQ(a.height, b.height);
            EXPECT_EQ(a.ascent, b.ascent);
            EXPECT_EQ(a.descent, b.descent);
            EXPECT_EQ(a.internalLeading, b.internalLeading);
            EXPECT_EQ(a.externalLeading, b.externalLeading);
            EXPECT_EQ(a.aveCharWidth, b.aveCharWidth);
            EXPECT_EQ(a.maxCharWidth, b.maxCharWidth);
            EXPECT_EQ(builtIn.advances, rendered.advances);
            for (size_t i = 0; i < builtIn.pictures.size(); i++)
                EXPECT_TRUE(builtIn.pictures[i].pixels == rendered.pictures[i].pixels)
                    << "U+" << std::hex << i + 1 << " is drawn otherwise";
        }
    }
}

// Without the font files the program still lays out and shows its text:
// the metrics keep their sizes and every character is a box.
TEST_F(FontTest, MissingFontFilesFallBackToBoxes) {
    {
        FontDirectory dir("/nonexistent-font-dir");
        const gdi::Metrics &m = Font::get(Face::System).metrics();
        EXPECT_EQ(m.aveCharWidth, 7);
        EXPECT_EQ(m.height + m.externalLeading, 16);
        EXPECT_EQ(measure(Face::System, "abc"), 21);
        EXPECT_FALSE(inkBox(drawn(Face::System, "abc")).empty());
    }
    EXPECT_NE(measure(Face::System, "iii"), measure(Face::System, "WWW"));
}

// A character beyond the faces' own fonts is drawn from an installed font
// that has it (the test command installs a CJK one), in both faces and at
// any DPI; one no font has is the face's box for a missing character.
// Both are measured as drawn.
TEST_F(FontTest, CharactersTheFacesLackComeFromAnInstalledFont) {
    const std::string han = "\xe4\xb8\xad", nobody = "\xf4\x8f\xbf\xbd";  // U+4E2D, U+10FFFD
    for (int dpi : {96, 110, 144}) {
        for (Face face : {Face::System, Face::Fixed}) {
            SCOPED_TRACE(testing::Message() << (face == Face::System ? "system" : "fixed") << " at " << dpi);
            Font::setDpi(dpi);
            Surface box = drawn(face, nobody), glyph = drawn(face, han);
            int boxWidth = measure(face, nobody), glyphWidth = measure(face, han);
            // Ideographs are square: wider than the box, a Latin letter's.
            EXPECT_GT(glyphWidth, boxWidth);
            Box ink = inkBox(glyph);
            ASSERT_FALSE(ink.empty());
            EXPECT_LE(ink.right, 2 + glyphWidth + 1);
            EXPECT_FALSE(glyph.pixels == box.pixels);
            // The box is a hollow frame; the ideograph has strokes inside.
            int inside = 0;
            for (int y = ink.top + 1; y < ink.bottom - 1; y++)
                for (int x = ink.left + 1; x < ink.right - 1; x++) inside += glyph.at(x, y) != kPaper;
            EXPECT_GT(inside, glyphWidth);
        }
    }
}

// fontconfig is for the characters the faces lack: Latin-1 text at a
// built-in DPI, and text that the faces' own font has, load none of it.
TEST_F(FontTest, FontconfigIsLoadedOnlyForAMissingCharacter) {
    auto loaded = [] { return dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD) != nullptr; };
    ASSERT_FALSE(loaded());
    Font::setDpi(96);
    drawn(Face::System, "forkopen -- caf\xc3\xa9.doc");
    drawn(Face::Fixed, "\xe2\x82\xac and \xce\xb1\xce\xb2");  // the euro, Greek: DejaVu has them
    EXPECT_FALSE(loaded());
    drawn(Face::System, "\xe4\xb8\xad");
    EXPECT_TRUE(loaded());
}

}  // namespace
