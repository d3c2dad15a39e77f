/*
 * Simulates a screen, keyboard and pointer in memory, with no window system behind them. Script
 * calls such as key() and click() become queued events, which nextEvent() hands to the program;
 * when the queue is empty and the program is ready to wait, idle lets the script go on. Windows,
 * their stacking order, the focus and the pointer grab are shared state: they decide which window
 * an event is addressed to and what composite() and the snapshots show.
 */
#include "headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "snapshot.h"

namespace display {

namespace {

constexpr uint32_t kDesktop = 0x008080;
constexpr unsigned VK_SHIFT_ = 0x10, VK_CONTROL_ = 0x11, VK_MENU_ = 0x12, VK_SPACE_ = 0x20;

void setText(Event &e, const char *text) {
    // Seven bytes and the closing zero fit; longer text is cut.
    if (text) snprintf(e.text, sizeof e.text, "%s", text);
}

}  // namespace

Headless::Headless(int width, int height, int dpi) : width_(width), height_(height), dpi_(dpi) {}

const Headless::Window *Headless::window(NativeId id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

NativeId Headless::topAt(int sx, int sy) const {
    // The topmost window is last in stacking_, so the search runs backwards. Unmapped and iconic
    // windows let the point through to what lies below.
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
        const Window *w = window(*it);
        if (w && w->mapped && !w->iconic && sx >= w->x && sy >= w->y && sx < w->x + w->w && sy < w->y + w->h)
            return *it;
    }
    return 0;
}

void Headless::push(const Event &event) {
    Event e = event;
    // Stamps come from the simulated clock, whatever time the caller's event carried.
    e.time = clock_;
    queue_.push_back(e);
}

void Headless::keyDown(unsigned vk, unsigned mods, const char *text) {
    Event e;
    e.kind = EventKind::KeyDown;
    // The target is fixed when the event is queued, not when the program reads it. key() queues
    // press and release together, so both go to the same window even if handling the press moves
    // the focus.
    e.window = focus_;
    e.vk = vk;
    e.mods = mods;
    // Text given by the caller wins, even an empty string, which makes a key that types nothing.
    // Ctrl and Alt combinations get no text unless it is given.
    if (text) {
        setText(e, text);
    } else if (!(mods & (ModCtrl | ModAlt))) {
        // The text a plain key types, as a keyboard would give it.
        char c = 0;
        // Letter codes are capitals: 'A' is 65, and 65 + 32 = 97 is 'a'.
        if (vk >= 'A' && vk <= 'Z') c = (mods & ModShift) ? (char)vk : (char)(vk + 32);
        else if (vk >= '0' && vk <= '9') c = (char)vk;
        else if (vk == VK_SPACE_) c = ' ';
        if (c) e.text[0] = c;
    }
    push(e);
}

void Headless::keyUp(unsigned vk, unsigned mods) {
    Event e;
    e.kind = EventKind::KeyUp;
    e.window = focus_;
    e.vk = vk;
    e.mods = mods;
    push(e);
}

void Headless::key(unsigned vk, unsigned mods, const char *text) {
    keyDown(vk, mods, text);
    keyUp(vk, mods);
}

void Headless::typeText(const std::string &text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        // The lead byte tells the length of the UTF-8 sequence: 0xC3 means 2 bytes. A stray
        // continuation byte (0x80 to 0xBF) goes alone, and substr shortens a sequence cut off by
        // the end of the string.
        size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        std::string one = text.substr(i, n);
        i += n;
        unsigned vk = 0, mods = 0;
        // Characters without a case here, such as punctuation or accented letters, keep vk 0 and
        // travel as text only.
        if (c >= 'a' && c <= 'z') vk = c - 32;
        else if (c >= 'A' && c <= 'Z') vk = c, mods = ModShift;
        else if (c >= '0' && c <= '9') vk = c;
        else if (c == ' ') vk = VK_SPACE_;
        // A capital makes four events: Shift down, letter down, letter up, Shift up. Shift's own
        // events carry no modifier.
        if (mods & ModShift) keyDown(VK_SHIFT_, 0);
        keyDown(vk, mods, one.c_str());
        keyUp(vk, mods);
        if (mods & ModShift) keyUp(VK_SHIFT_, 0);
    }
}

bool Headless::pointer(int &x, int &y) {
    x = pointerX_, y = pointerY_;
    return pointerKnown_;
}

void Headless::pointer(EventKind kind, int sx, int sy, unsigned button, int delta) {
    placePointer(sx, sy);
    // While a button is held, the window that was pressed gets the pointer events wherever the
    // pointer goes. Its coordinates may then lie outside it: a window at x = 100 with the pointer
    // at 90 gets x = -10.
    NativeId id = grab_ ? grab_ : topAt(sx, sy);
    if (kind == EventKind::ButtonDown) grab_ = id;
    // Cleared only after id was taken, so the release still reaches the window that got the press.
    if (kind == EventKind::ButtonUp) grab_ = 0;
    const Window *w = window(id);
    if (!w) return;
    Event e;
    e.kind = kind;
    e.window = id;
    e.x = sx - w->x;
    e.y = sy - w->y;
    e.rootX = sx;
    e.rootY = sy;
    e.button = button;
    e.delta = delta;
    push(e);
}

void Headless::press(int sx, int sy, unsigned button) { pointer(EventKind::ButtonDown, sx, sy, button); }
void Headless::release(int sx, int sy, unsigned button) { pointer(EventKind::ButtonUp, sx, sy, button); }
void Headless::moveTo(int sx, int sy) { pointer(EventKind::Motion, sx, sy, 0); }
void Headless::wheel(int sx, int sy, int delta) { pointer(EventKind::Wheel, sx, sy, 0, delta); }

void Headless::click(int sx, int sy, unsigned button) {
    press(sx, sy, button);
    release(sx, sy, button);
}

void Headless::deiconify(NativeId id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    // The window shows again but is neither raised nor focused here; the program learns of it from
    // the Restored event.
    it->second.iconic = false;
    it->second.mapped = true;
    Event e;
    e.kind = EventKind::Restored;
    e.window = id;
    push(e);
}

// Only asks: the window stays until destroy() is called.
void Headless::requestClose(NativeId id) {
    Event e;
    e.kind = EventKind::CloseRequest;
    e.window = id;
    push(e);
}

NativeId Headless::create(int x, int y, int w, int h, const std::string &title) {
    Window win;
    win.id = next_++;
    win.x = x, win.y = y, win.w = w, win.h = h;
    win.title = title;
    // A negative size gives an empty picture. Until the first present() the window has the
    // desktop's colour.
    win.pixels.assign((size_t)std::max(0, w) * std::max(0, h), kDesktop);
    windows_[win.id] = win;
    stacking_.push_back(win.id);
    return win.id;
}

void Headless::destroy(NativeId id) {
    windows_.erase(id);
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
    // No other window inherits the focus: until the next map() or focus(), keys are queued for
    // window 0. No FocusOut is queued either.
    if (focus_ == id) focus_ = 0;
    if (grab_ == id) grab_ = 0;
}

void Headless::setRole(NativeId id, Role role, NativeId owner) {
    if (auto it = windows_.find(id); it != windows_.end()) {
        it->second.role = role;
        it->second.owner = owner;
    }
}

void Headless::map(NativeId id, bool iconic) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    it->second.mapped = true;
    // An iconic window counts as mapped too, so code that looks for visible windows must test both
    // flags.
    it->second.iconic = iconic;
    if (!iconic) {
        raise(id);
        focus_ = id;
    }
}

void Headless::unmap(NativeId id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    it->second.mapped = false;
    if (focus_ == id) focus_ = 0;
}

void Headless::iconify(NativeId id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    it->second.iconic = true;
    if (focus_ == id) focus_ = 0;
}

void Headless::raise(NativeId id) {
    // Without this test an unknown id would enter the stacking order.
    if (!windows_.count(id)) return;
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
    stacking_.push_back(id);
}

void Headless::focus(NativeId id) {
    auto it = windows_.find(id);
    // A hidden or iconic window cannot take the focus; the request is dropped and the focus stays
    // where it was.
    if (it != windows_.end() && it->second.mapped && !it->second.iconic) focus_ = id;
}

void Headless::move(NativeId id, int x, int y, int w, int h) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    Window &win = it->second;
    if (w != win.w || h != win.h) {
        // Rows are laid out by width, so a new size needs a new buffer, with the overlap copied
        // row by row. From 100x50 to 80x60, the left 80 columns of the 50 rows stay and the 10 new
        // rows get the desktop's colour.
        std::vector<uint32_t> px((size_t)std::max(0, w) * std::max(0, h), kDesktop);
        for (int row = 0; row < std::min(h, win.h); row++)
            for (int col = 0; col < std::min(w, win.w); col++) px[row * w + col] = win.pixels[row * win.w + col];
        win.pixels.swap(px);
    }
    win.x = x, win.y = y, win.w = w, win.h = h;
}

void Headless::setTitle(NativeId id, const std::string &title) {
    if (auto it = windows_.find(id); it != windows_.end()) it->second.title = title;
}

void Headless::setIcon(NativeId id, int, int, const uint32_t *) {
    // The image is not kept, only how many pictures had been presented when the icon came.
    if (auto it = windows_.find(id); it != windows_.end()) it->second.presentsBeforeIcon = it->second.presents;
}

void Headless::setCursor(NativeId id, Cursor cursor) {
    if (auto it = windows_.find(id); it != windows_.end()) it->second.cursor = cursor;
}

void Headless::present(NativeId id, const Pixels &pixels, const Rect &dirty) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    Window &win = it->second;
    // Counted before the size test, so a picture that is turned down below counts as well.
    win.presents++;
    if (pixels.width != win.w || pixels.height != win.h) return;
    // The dirty rectangle is clipped to the window: x = -5 with width 20 copies columns 0 to 14.
    int x1 = std::min(dirty.x + dirty.w, win.w), y1 = std::min(dirty.y + dirty.h, win.h);
    for (int y = std::max(0, dirty.y); y < y1; y++)
        for (int x = std::max(0, dirty.x); x < x1; x++) win.pixels[y * win.w + x] = pixels.data[y * pixels.width + x];
}

bool Headless::nextEvent(Event &event, int timeoutMs) {
    // The script runs whenever the program would wait, also for a while
    // (a held mouse button repeating): there it may release the button.
    if (queue_.empty() && timeoutMs != 0 && idle) {
        // idle() may queue events and returns whether more will follow. If it says no, nothing is
        // queued and the wait has no end, the program would hang, so the process exits with code
        // 3.
        bool more = idle();
        if (!more && queue_.empty() && timeoutMs < 0) {
            fprintf(stderr, "headless: the program waits for input and the script has no more\n");
            std::exit(3);
        }
    } else if (queue_.empty() && timeoutMs < 0) {
        fprintf(stderr, "headless: the program waits for input and nothing will come\n");
        std::exit(3);
    }
    // Also reached with an endless wait when idle() promised more but queued nothing: the caller
    // gets false and has to ask again. A timed wait does not sleep; 50 ms just adds 50 to the
    // clock.
    if (queue_.empty()) {
        // Time passes only while the program waits for it.
        if (timeoutMs > 0) clock_ += timeoutMs;
        return false;
    }
    event = queue_.front();
    queue_.pop_front();
    return true;
}

std::vector<uint32_t> Headless::composite() const {
    std::vector<uint32_t> screen((size_t)width_ * height_, kDesktop);
    // Painted from the bottom up, so higher windows cover lower ones. Parts beyond the screen's
    // edge are skipped.
    for (NativeId id : stacking_) {
        const Window *w = window(id);
        if (!w || !w->mapped || w->iconic) continue;
        for (int y = 0; y < w->h; y++)
            for (int x = 0; x < w->w; x++) {
                int sx = w->x + x, sy = w->y + y;
                if (sx >= 0 && sy >= 0 && sx < width_ && sy < height_) screen[sy * width_ + sx] = w->pixels[y * w->w + x];
            }
    }
    return screen;
}

uint32_t Headless::screenPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Finds the same pixel as composite() without building the whole screen. A point off the
    // screen gives 0, bare desktop its own colour.
    NativeId id = topAt(x, y);
    const Window *w = window(id);
    if (!w) return kDesktop;
    return w->pixels[(y - w->y) * w->w + (x - w->x)];
}

bool Headless::snapshotWindow(NativeId id, const std::string &path) const {
    const Window *w = window(id);
    // Writes the window's own picture, even where it is covered, hidden or off the screen; false
    // for an unknown id.
    return w && writePng(path, w->pixels.data(), w->w, w->h);
}

bool Headless::snapshotScreen(const std::string &path) const {
    std::vector<uint32_t> screen = composite();
    return writePng(path, screen.data(), width_, height_);
}

}  // namespace display
