// Device contexts: a surface, an origin and a clip, with the selected
// objects and text state.  USER makes them for windows; GDI draws through
// them.
#pragma once

#include <windows.h>

#include "font.h"
#include "surface.h"

namespace gdi {

struct DC {
    Surface *surface = nullptr;
    int originX = 0, originY = 0;  // where (0, 0) of the context lies on the surface
    Box clip;                      // surface coordinates
    HWND window = 0;
    HFONT font = 0;                // 0: the system font
    HBRUSH brush = 0;
    HPEN pen = 0;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT penPos{0, 0};
};

// Told of the text drawn with TextOut into a window (the accessibility
// bridge, when it is on), in the window's client coordinates.
extern void (*textDrawn)(HWND window, int x, int y, const char *text, int count);

HDC createDC(Surface *surface, int originX, int originY, const Box &clip, HWND window);
void deleteDC(HDC hdc);
DC *dcOf(HDC hdc);

// The face of a font handle (a stock font or 0: the system font).
Font &fontOf(HFONT font);
// A brush's colour; false for the null brush or a bad handle.
bool brushColor(HBRUSH brush, uint32_t &pixel);
// COLORREF (0x00BBGGRR) to a surface pixel (0x00RRGGBB) and back.
inline uint32_t toPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF toColorRef(uint32_t p) {
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

}  // namespace gdi
