// The GDI objects behind brush, pen and font handles.  Private to the
// layer: the program sees only the handles.
#pragma once

#include <windows.h>

#include <cstdint>

#include "font.h"

namespace gdi {

struct Brush {
    uint32_t pixel = 0;
    bool hollow = false;  // NULL_BRUSH: fills nothing
    bool stock = false;   // DeleteObject leaves it
};

struct Pen {
    uint32_t pixel = 0;
    int width = 1;
    bool hollow = false;  // NULL_PEN or PS_NULL: draws nothing
    bool stock = false;
};

// Only stock fonts exist: the program selects the fixed font and otherwise
// keeps the system font of its contexts.
struct FontObject {
    Face face = Face::System;
    bool stock = true;
};

Brush *brushOf(HBRUSH brush);
Pen *penOf(HPEN pen);

}  // namespace gdi
