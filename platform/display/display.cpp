/*
 * Holds the one installed backend and settles which rectangle of its screen the program gets.
 * install() swaps the backend and voids the earlier choice; the next screen() asks the new one for
 * its monitors and keeps what chooseMonitor() picks.
 */
#include "display.h"

namespace display {
namespace {
std::unique_ptr<Backend> installed;
Rect chosen;
bool haveChosen = false;

bool contains(const Rect &r, int x, int y) {
    // The right and bottom edges lie outside: with monitors at 0 and 1920, each 1920 wide, x =
    // 1920 belongs to the second alone.
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}
}  // namespace

Backend *current() { return installed.get(); }

void install(std::unique_ptr<Backend> backend) {
    installed = std::move(backend);
    haveChosen = false;
}

Rect chooseMonitor(const std::vector<Monitor> &monitors, bool knowPointer, int pointerX,
                   int pointerY, const Rect &whole) {
    if (monitors.size() == 1) return monitors[0].rect;
    if (knowPointer)
        for (const Monitor &m : monitors)
            if (contains(m.rect, pointerX, pointerY)) return m.rect;
    for (const Monitor &m : monitors)
        if (m.primary) return m.rect;
    return whole;
}

const Rect &screen() {
    if (haveChosen) return chosen;
    if (!installed) {
        static const Rect none{0, 0, 640, 480};
        return none;
    }
    haveChosen = true;
    Rect whole{0, 0, installed->screenWidth(), installed->screenHeight()};
    std::vector<Monitor> monitors = installed->monitors();
    int x = 0, y = 0;
    // One monitor, or none, leaves nothing to choose: the pointer is not
    // asked for.
    bool knowPointer = monitors.size() > 1 && installed->pointer(x, y);
    chosen = chooseMonitor(monitors, knowPointer, x, y, whole);
    // A monitor without area would leave no room for windows.
    if (chosen.w <= 0 || chosen.h <= 0) chosen = whole;
    return chosen;
}

}  // namespace display
