// What programs draw with TextOut in their own windows (the help window's
// lines, the intro screen), kept by where it was drawn so that an
// assistive technology can read a window that has no controls.  A line
// drawn again at its place replaces the old one; a scroll moves them all.
#include <map>
#include <utility>

#include "tree.h"
#include "user/internal.h"

namespace accessibility {
namespace {

using Place = std::pair<int, int>;  // y, x in the client area
std::map<HWND, std::map<Place, std::string>> drawn;

}  // namespace

void recordText(HWND hwnd, int x, int y, const char *text, int count) {
    user::Window *w = user::find(hwnd);
    if (!w || !user::isTopLevel(*w) || !text || count <= 0) return;
    drawn[hwnd][{y, x}] = std::string(text, (size_t)count);
}

void scrollText(HWND hwnd, int dy) {
    auto it = drawn.find(hwnd);
    if (it == drawn.end() || dy == 0) return;
    std::map<Place, std::string> moved;
    for (auto &[place, text] : it->second) moved[{place.first + dy, place.second}] = std::move(text);
    it->second = std::move(moved);
}

void forgetText(HWND hwnd) { drawn.erase(hwnd); }

std::string drawnText(HWND hwnd) {
    auto it = drawn.find(hwnd);
    if (it == drawn.end()) return "";
    RECT c;
    GetClientRect(hwnd, &c);
    int height = 1;
    std::string out;
    int lastY = 0;
    bool first = true;
    for (const auto &[place, text] : it->second) {
        // What scrolled out of the client area is not shown any more.
        if (place.first + height <= 0 || place.first >= c.bottom) continue;
        if (!first) out += place.first == lastY ? " " : "\n";
        out += text;
        lastY = place.first;
        first = false;
    }
    return out;
}

}  // namespace accessibility
