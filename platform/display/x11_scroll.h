// A smooth-scrolling device's vertical scroll axis, as XInput2 reports it:
// an absolute position that grows as the user scrolls down, `increment` of
// it a notch.  What the layer wants is how far it turned since the last
// event: 120 a notch, less for a small step, up positive.
#pragma once

namespace display::x11 {

struct ScrollAxis {
    int number = -1;         // the valuator that carries it
    double increment = 1;    // one notch of it; negative on an inverted axis
    double last = 0;
    bool known = false;      // last is a position seen from this device
};

// The turn since the last position, in the layer's unit.  The first
// position after the axis was forgotten (the pointer left our windows,
// where it may have scrolled other clients) only sets where it is.
inline int scrollDelta(ScrollAxis &axis, double position) {
    double moved = axis.known && axis.increment != 0 ? (position - axis.last) / axis.increment : 0;
    axis.last = position;
    axis.known = true;
    // Rounded half away from zero by hand, and held to a sane range: the
    // chooser links no libm for one call, and a device that jumps must not
    // overflow the cast.
    double turn = -moved * 120;
    if (turn > 120000) turn = 120000;
    if (turn < -120000) turn = -120000;
    return (int)(turn < 0 ? turn - 0.5 : turn + 0.5);
}

}  // namespace display::x11
