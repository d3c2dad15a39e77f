// The two faces the layer draws text in: the system font (proportional, the
// look of a 3.x system font) and the fixed font (monospace), built in at
// 96 DPI and rendered by FreeType otherwise.  Text is 8-bit bytes decoded as UTF-8; a byte that is not
// valid UTF-8 stands for its Latin-1 character, so any file name shows.
#pragma once

#include <cstdint>
#include <string>

#include "surface.h"

namespace gdi {

enum class Face { System, Fixed };

struct Metrics {
    int height = 0;            // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

class Font {
public:
    // The face at the size the display's DPI gives (set by setDpi or
    // setDpiSource before the first use).  Loaded on first use, never on
    // start-up's path otherwise.
    static Font &get(Face face);
    // Setting the DPI drops what the faces have loaded: the next use loads
    // them again at the new size (and looks up the font directory afresh).
    static void setDpi(int dpi);
    // The DPI asked of source at the first use of a face, not before: a
    // display may still be learning it while the program starts.
    static void setDpiSource(int (*source)());
    static int dpi();
    // Whether the face at the current DPI is the built-in raster copy, which
    // needs no font file and no FreeType.
    static bool builtIn(Face face);

    virtual ~Font() = default;
    virtual const Metrics &metrics() = 0;
    // The advance width of the text in pixels.
    virtual int measure(const char *text, int count) = 0;
    // Draws the text with its cell's top at y (the baseline is y + ascent).
    virtual void draw(Surface &surface, int x, int y, const char *text, int count, uint32_t color,
                      const Box &clip) = 0;
};

// Text with "&x" mnemonics: the "&" is not drawn and the next character is
// underlined; "&&" is one literal "&".
std::string stripMnemonic(const char *text);
// The byte after the first single "&" (0 when there is none): the key that
// picks a button, a dialog's control or a menu item.
char mnemonicByte(const char *text);
int measureMnemonic(Font &font, const char *text);
void drawMnemonic(Font &font, Surface &surface, int x, int y, const char *text, uint32_t color,
                  const Box &clip, bool underline = true);

}  // namespace gdi
