// The in-memory backend for tests: a screen of a size the test sets, input
// injected through the same events the X11 backend produces, and a PNG
// snapshot of any window or of the whole screen.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "display.h"

namespace display {

class Headless : public Backend {
public:
    struct Window {
        NativeId id = 0;
        int x = 0, y = 0, w = 0, h = 0;
        bool mapped = false, iconic = false;
        std::string title;
        std::vector<uint32_t> pixels;  // what was presented, w × h
        int presents = 0;
        Cursor cursor = Cursor::Arrow;
        int presentsBeforeIcon = -1;   // how many pictures went before the icon; -1: no icon
        Role role = Role::Normal;
        NativeId owner = 0;
    };

    Headless(int width = 640, int height = 480, int dpi = 96);

    // Called when the layer would wait for input and none is queued, for
    // good or for a while.  The hook injects more (push, click, key, ...)
    // or returns false when it has nothing left: for good, that ends the
    // process with status 3, as a script that left the program waiting.
    std::function<bool()> idle;
    // Whether an iconified window can come back, as with a window manager;
    // a test makes it a desktop where nothing restores one.
    bool iconifies = true;
    // Whether the layer places its windows, as on X11; not on Wayland.
    bool places = true;

    void push(const Event &event);
    void key(unsigned vk, unsigned mods = 0, const char *text = nullptr);  // down and up
    void keyDown(unsigned vk, unsigned mods = 0, const char *text = nullptr);
    void keyUp(unsigned vk, unsigned mods = 0);
    void typeText(const std::string &text);  // each character as its key
    // A click at screen coordinates on the topmost mapped window there.
    void click(int screenX, int screenY, unsigned button = 1);
    void press(int screenX, int screenY, unsigned button = 1);
    void release(int screenX, int screenY, unsigned button = 1);
    void moveTo(int screenX, int screenY);
    // The wheel turned over the window there: 120 a notch, up positive.
    void wheel(int screenX, int screenY, int delta);
    void advance(uint32_t ms) { clock_ += ms; }
    // A screen split into monitors (as RandR splits one), and the pointer
    // placed on it without an event: what the program finds at its start.
    void setMonitors(std::vector<Monitor> monitors) { monitors_ = std::move(monitors); }
    void placePointer(int screenX, int screenY) { pointerX_ = screenX, pointerY_ = screenY, pointerKnown_ = true; }
    // What a window manager does when the user restores an icon, or asks a
    // window to close.
    void deiconify(NativeId id);
    void requestClose(NativeId id);

    const std::map<NativeId, Window> &windows() const { return windows_; }
    const Window *window(NativeId id) const;
    NativeId topAt(int screenX, int screenY) const;
    NativeId focused() const { return focus_; }

    // 0x00RRGGBB at a screen position, from the windows as presented.
    uint32_t screenPixel(int x, int y) const;
    bool snapshotWindow(NativeId id, const std::string &path) const;
    bool snapshotScreen(const std::string &path) const;

    int screenWidth() override { return width_; }
    int screenHeight() override { return height_; }
    int dpi() override { return dpi_; }
    std::vector<Monitor> monitors() override { return monitors_; }
    bool pointer(int &x, int &y) override;
    NativeId create(int x, int y, int w, int h, const std::string &title) override;
    void destroy(NativeId id) override;
    void setRole(NativeId id, Role role, NativeId owner) override;
    void map(NativeId id, bool iconic) override;
    void unmap(NativeId id) override;
    void iconify(NativeId id) override;
    bool canIconify() override { return iconifies; }
    bool canPlace() override { return places; }
    void raise(NativeId id) override;
    void focus(NativeId id) override;
    void move(NativeId id, int x, int y, int w, int h) override;
    void setTitle(NativeId id, const std::string &title) override;
    void setIcon(NativeId id, int w, int h, const uint32_t *argb) override;
    void setCursor(NativeId id, Cursor cursor) override;
    void present(NativeId id, const Pixels &pixels, const Rect &dirty) override;
    bool nextEvent(Event &event, int timeoutMs) override;
    uint32_t now() override { return clock_; }

private:
    std::vector<uint32_t> composite() const;
    void pointer(EventKind kind, int screenX, int screenY, unsigned button, int delta = 0);

    int width_, height_, dpi_;
    std::vector<Monitor> monitors_;
    int pointerX_ = 0, pointerY_ = 0;
    bool pointerKnown_ = false;
    std::map<NativeId, Window> windows_;
    std::vector<NativeId> stacking_;  // bottom to top
    std::deque<Event> queue_;
    NativeId next_ = 1, focus_ = 0, grab_ = 0;
    uint32_t clock_ = 1000;
};

}  // namespace display
