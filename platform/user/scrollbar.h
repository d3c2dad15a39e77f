// The vertical scroll bar's parts and where they lie, shared by its drawing
// (scrollbar.cpp) and its modal loop (scrollbar_track.cpp).
#pragma once

#include "internal.h"

namespace user::scrollbar {

enum Part { None, ArrowUp, ArrowDown, PageUp, PageDown, Thumb };

struct Geometry {
    RECT bar{};     // window coordinates
    RECT up{}, down{}, thumb{};
    int trackTop = 0, trackBottom = 0;  // the thumb's travel, top edges
};

Geometry geometry(const Window &w);
Part partAt(const Geometry &g, int x, int y);  // x, y in window coordinates
void paint(Window &w, Part pressed);            // pressed: the part drawn held down

}  // namespace user::scrollbar
