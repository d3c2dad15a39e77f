#include "look.h"

#include <algorithm>

#include "gdi/font.h"

namespace look {

// The 3.x metrics at a 16-pixel system font line, scaled with it: a dense
// screen gets a larger font and with it a larger frame.
const Metrics &metrics() {
    static Metrics m = [] {
        const gdi::Metrics &f = gdi::Font::get(gdi::Face::System).metrics();
        int line = std::max(8, f.height + f.externalLeading);
        auto scale = [line](int at16) { return std::max(1, (at16 * line + 8) / 16); };
        Metrics r;
        r.border = 1;
        r.dlgFrame = scale(4);
        r.caption = scale(20);
        r.captionBox = scale(20) - 1;
        r.scrollWidth = scale(17);
        r.scrollArrow = scale(17);
        r.menuItem = line + scale(4);
        r.iconSize = scale(32);
        return r;
    }();
    return m;
}

}  // namespace look
