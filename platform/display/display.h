// The one interface between the layer and a window system: native windows
// of pixels go out, input events come in.  Everything above it (USER, GDI)
// is shared by the X11 backend people use and the headless one tests use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/launch.h"

namespace display {

using NativeId = uint32_t;  // 0 is none

constexpr size_t kMaxPaste = 64 * 1024;  // bytes of a paste from another program

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

enum Modifier : unsigned { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

enum class EventKind {
    KeyDown,      // vk, text (what the key types, UTF-8, may be empty), mods
    KeyUp,        // vk, mods
    ButtonDown,   // button, x, y (window coordinates, frame included), mods
    ButtonUp,
    Motion,       // x, y
    Expose,       // the native window lost its picture: present it again
    FocusIn,      // the window system gave the window the input focus
    FocusOut,
    CloseRequest, // the window manager asked the window to close
    Iconified,    // the window manager iconified the window
    Restored,     // the window manager de-iconified it
    Configured,   // the window manager moved it: x, y are its new screen place
    Wheel,        // x, y, rootX, rootY as for a button; delta, mods
    Grabbed,      // another client (the window manager's key or mouse binding) took
                  // the keyboard or the pointer: what is held now was not for us alone
};

struct Event {
    EventKind kind = EventKind::Expose;
    NativeId window = 0;
    int x = 0, y = 0;
    unsigned button = 0;  // 1 left, 2 middle, 3 right
    int delta = 0;        // the wheel: 120 a notch, less for a smooth step; up is positive
    unsigned vk = 0;      // virtual-key code (VK_*), letters and digits as 'A', '0'
    unsigned mods = 0;
    char text[8] = {};
    uint32_t time = 0;    // milliseconds, from now()
    int rootX = 0, rootY = 0;  // pointer events: the same point on the screen
};

// One monitor of the screen, in the window system's coordinates.
struct Monitor {
    Rect rect;
    bool primary = false;
};

enum class Cursor { Arrow, Wait, IBeam };

// The focus handed to a program we start: an X startup ID, a Wayland
// activation token; empty where there is none.
struct HandOff {
    std::string startupId;
    std::string activationToken;
};

// How a window manager is to treat a window.  A menu is the layer's own,
// short-lived and placed by it: no window manager touches it.  An owned
// window (a dialog, a message box) stays above its owner.
enum class Role { Normal, Owned, Menu };

// An image handed to present: 0x00RRGGBB pixels, row by row.
struct Pixels {
    const uint32_t *data = nullptr;
    int width = 0, height = 0;  // the whole window
};

class Backend {
public:
    virtual ~Backend() = default;

    // The whole screen, all monitors together.
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
    virtual int dpi() = 0;
    // The monitors the screen is split into; none when it is not split.
    virtual std::vector<Monitor> monitors() { return {}; }
    // Where the pointer is on the screen; false when it is not known.
    virtual bool pointer(int &x, int &y) { (void)x, (void)y; return false; }

    // A native window at its final place and size, not yet mapped, without
    // window-manager decorations (the layer draws its own frame).
    virtual NativeId create(int x, int y, int w, int h, const std::string &title) = 0;
    virtual void destroy(NativeId id) = 0;
    // Before the window is first mapped.
    virtual void setRole(NativeId id, Role role, NativeId owner) = 0;
    // Maps the window (iconic: straight into the iconified state) and gives
    // it the input focus when it is not iconic.
    virtual void map(NativeId id, bool iconic) = 0;
    virtual void unmap(NativeId id) = 0;
    virtual void iconify(NativeId id) = 0;
    virtual void raise(NativeId id) = 0;
    virtual void focus(NativeId id) = 0;
    virtual void move(NativeId id, int x, int y, int w, int h) = 0;
    // Hands the drag of a top-level window to the window system, from the
    // button press going on; false when the layer moves it itself.
    virtual bool dragMove(NativeId) { return false; }
    // Whether something on this desktop shows a window sent to an icon and
    // brings it back: a window manager, a compositor that minimizes.  Where
    // nothing does, an iconified window would be lost for good.
    virtual bool canIconify() { return true; }
    // Whether move() places a top-level window; false where the window
    // system alone places them.
    virtual bool canPlace() { return true; }
    virtual void setTitle(NativeId id, const std::string &title) = 0;
    // A two-colour icon for the window manager (ARGB, alpha 0 or 255).
    virtual void setIcon(NativeId id, int w, int h, const uint32_t *argb) = 0;
    virtual void setCursor(NativeId id, Cursor cursor) = 0;
    // Puts the changed rectangle of the window's picture on screen.
    virtual void present(NativeId id, const Pixels &pixels, const Rect &dirty) = 0;
    // Memory of width * height pixels that the window's next picture may be
    // drawn in, which present() of those pixels then shows without a copy;
    // the backend's, valid while the window is.  Null where it has none:
    // the picture is copied as it is presented.
    virtual uint32_t *canvas(NativeId, int /*width*/, int /*height*/) { return nullptr; }
    virtual bool lendsCanvas() const { return false; }

    // The next event, waiting up to timeoutMs (-1: as long as it takes).
    // False when none came.
    virtual bool nextEvent(Event &event, int timeoutMs) = 0;
    // A further file (the accessibility bus's socket) whose input ends
    // nextEvent's wait as if its time had run out; -1 for none.  False when
    // the backend cannot, and the caller must wait in short slices.
    virtual bool wakeOn(int fd) { (void)fd; return false; }
    virtual uint32_t now() = 0;

    // Made for a program about to be started, from the latest key or click
    // on our windows, which earned it the focus.  Nothing where the window
    // system has no hand-off or no input came.
    virtual HandOff handOff(const kernel::Launch &launch) { (void)launch; return {}; }
    // The program could not be started after all: what handOff announced
    // for it is ended.
    virtual void handOffFailed(const HandOff &handOff) { (void)handOff; }
    // The launch that started us is over without a window of ours (the
    // opener started its program directly): the launcher is told.
    virtual void endLaunch() {}

    // What another program put on the clipboard comes from outside: its
    // owner may offer any amount, and a paste longer than any edit control
    // can take is cut at kMaxPaste bytes.
    virtual std::string clipboardText() { return clipboard_; }
    virtual void setClipboardText(const std::string &text) { clipboard_ = text; }

protected:
    std::string clipboard_;
};

// The backend in use; the start-up code installs one before WinMain runs.
Backend *current();
void install(std::unique_ptr<Backend> backend);

// The screen the program sees: the monitor that holds the pointer, else
// the primary one, else the whole screen.  It is chosen on the first call
// for the installed backend and kept, so every window of a run shares one
// monitor and the coordinates never shift under a window.  The layer's
// screen coordinates start at its top-left corner.
const Rect &screen();
// The monitor the rule picks, from what a backend told.
Rect chooseMonitor(const std::vector<Monitor> &monitors, bool knowPointer, int pointerX,
                   int pointerY, const Rect &whole);

// The X11 backend on $DISPLAY; null with a reason when there is none.
std::unique_ptr<Backend> openX11(std::string &why);

// The Wayland backend on $WAYLAND_DISPLAY, from a library of its own that
// is loaded only here; null with a reason when there is none.
std::unique_ptr<Backend> openWayland(std::string &why);

}  // namespace display
