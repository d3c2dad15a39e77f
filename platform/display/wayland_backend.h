// The Wayland backend's insides, shared by its files: the native windows,
// their buffers and the backend that owns the connection.  Only the
// wayland files include it.
#pragma once

#include <wayland-client.h>

#include <bitset>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display.h"
#include "event_queue.h"
#include "wayland_libs.h"
#include "keysyms.h"
#include "kernel/utf8.h"

struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_popup;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct xdg_activation_v1;
struct wp_viewporter;
struct wp_viewport;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace display::wayland {

class WaylandBackend;

using keysyms::vkForKeysym;

// What a compositor tells is outside input: its numbers are held to what
// a real display and keyboard can have.  An output's scale beyond 8, or a
// side beyond 16384 pixels, is no screen there is; a window holds at most
// four buffers (the compositor shows one and may keep two more); a keymap
// is some tens of kilobytes, and one of megabytes is no keymap.  (A paste
// is cut at display.h's kMaxPaste, on every display.)
constexpr int kMaxScale = 8;
constexpr int kMaxSide = 16384;
constexpr size_t kMaxBuffers = 4;
constexpr uint32_t kMaxKeymap = 4u << 20;
constexpr int kMaxRepeatDelay = 10000;  // milliseconds

// A side as told, or 0 when no real output could have it.
inline int sideOrNone(int32_t v) { return v > 0 && v <= kMaxSide ? v : 0; }

// The compositor's keymap, read from the file it sent: never more than the
// file holds nor more than a keymap needs, and only up to its first zero
// byte.  False, with what is wrong, when it cannot be a keymap.
bool readKeymap(int fd, uint32_t size, std::string &text, std::string &why);

// What an output says of itself: its mode in its own pixels, its scale as
// a whole number, its rotation and, through xdg-output, its size on the
// compositor's scale.
struct Output {
    uint32_t name = 0;  // the registry's, for its removal
    wl_output *output = nullptr;
    zxdg_output_v1 *xdg = nullptr;
    int modeW = 0, modeH = 0, scale = 1, logicalW = 0, logicalH = 0;
    bool turned = false;  // rotated by a quarter: its mode is upright
    ~Output();
};

// One picture the compositor may be holding: a wl_shm buffer of its own
// memory, busy from its commit until the compositor releases it.
struct Buffer {
    WaylandBackend *backend = nullptr;
    NativeId window = 0;
    wl_buffer *buffer = nullptr;
    uint32_t *data = nullptr;
    size_t bytes = 0;
    int width = 0, height = 0;
    bool busy = false;
    bool lent = false;  // the layer draws in it, and presents it without a copy (canvas)
    ~Buffer();
};

struct NativeWindow {
    NativeId id = 0;
    wl_surface *surface = nullptr;
    wp_viewport *viewport = nullptr;
    xdg_surface *xdg = nullptr;
    xdg_toplevel *toplevel = nullptr;
    xdg_popup *popup = nullptr;
    zxdg_toplevel_decoration_v1 *decoration = nullptr;
    // The place and size the layer gave, in pixels.  The compositor keeps
    // the true place of a toplevel to itself; the layer's own coordinates
    // stay consistent, and a popup is placed against its parent's.
    int x = 0, y = 0, w = 0, h = 0;
    std::string title;
    Role role = Role::Normal;
    NativeId owner = 0;
    NativeId parent = 0;      // a popup's: the window it opened from
    bool configured = false;  // the role's first configure was acknowledged
    bool iconic = false;
    Cursor cursor = Cursor::Arrow;
    std::vector<std::unique_ptr<Buffer>> buffers;
    Buffer *waiting = nullptr;  // painted before the first configure
    bool starved = false;       // a picture found every buffer held
    bool mapped() const { return xdg != nullptr; }
};

class WaylandBackend final : public Backend {
public:
    explicit WaylandBackend(wl_display *dpy) : dpy_(dpy) {}
    ~WaylandBackend() override;
    bool setUp(std::string &why);

    int screenWidth() override {
        learnOutputs();
        return screenW_;
    }
    int screenHeight() override {
        learnOutputs();
        return screenH_;
    }
    int dpi() override {
        learnOutputs();
        return 96 * scale120_ / 120;
    }
    NativeId create(int x, int y, int w, int h, const std::string &title) override;
    void destroy(NativeId id) override;
    void setRole(NativeId id, Role role, NativeId owner) override;
    void map(NativeId id, bool iconic) override;
    void unmap(NativeId id) override;
    void iconify(NativeId id) override;
    void raise(NativeId) override {}
    void focus(NativeId) override {}
    void move(NativeId id, int x, int y, int w, int h) override;
    bool dragMove(NativeId id) override;
    bool canIconify() override { return minimizes_; }
    // The compositor places every toplevel: the layer's moves are ignored.
    bool canPlace() override { return false; }
    void setTitle(NativeId id, const std::string &title) override;
    void setIcon(NativeId, int, int, const uint32_t *) override {}
    void setCursor(NativeId id, Cursor cursor) override;
    void present(NativeId id, const Pixels &pixels, const Rect &dirty) override;
    uint32_t *canvas(NativeId id, int width, int height) override;
    bool nextEvent(Event &event, int timeoutMs) override;
    bool wakeOn(int fd) override {
        wakeFd_ = fd;
        return true;
    }
    uint32_t now() override { return monotonicMs(); }
    std::string clipboardText() override;
    void setClipboardText(const std::string &text) override;
    // A fresh activation token for a program we start, from the latest
    // key or click (wayland_activation.cpp); empty when the compositor has
    // no activation or gave none in time.  appId is the program's desktop
    // entry's, where it has one.
    std::string launchToken(const std::string &appId);
    HandOff handOff(const kernel::Launch &launch) override { return {"", launchToken(launch.appId)}; }

    // What the listeners call.
    void global(wl_registry *registry, uint32_t name, const char *interface, uint32_t version);
    void globalRemoved(uint32_t name);
    void released(Buffer &b);
    void outputsAnswered();
    void watchSeat();
    void watchClipboard();
    void seatCapabilities(uint32_t caps);
    void configured(NativeWindow &w, uint32_t serial);
    void toplevelState(NativeWindow &w, bool activated);
    void toplevelCapabilities(wl_array *capabilities);
    void closeRequested(NativeWindow &w);
    void popupDone(NativeWindow &w);
    void keymap(uint32_t format, int fd, uint32_t size);
    void keyboardEnter(wl_surface *surface, uint32_t serial);
    void keyboardLeave(wl_surface *surface);
    void key(uint32_t serial, uint32_t code, bool down);
    void modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    void repeatInfo(int32_t rate, int32_t delay);
    void pointerEnter(wl_surface *surface, uint32_t serial, wl_fixed_t x, wl_fixed_t y);
    void pointerLeave(wl_surface *surface);
    void pointerMotion(wl_fixed_t x, wl_fixed_t y);
    void pointerButton(uint32_t serial, uint32_t button, bool down);
    void wheelSmooth(wl_fixed_t value) { wheelSmooth_ += wl_fixed_to_double(value); }
    void wheelNotches(int notches) { wheelNotches_ += notches; }
    void pointerFrame();
    void offer(wl_data_offer *offer, const char *type);
    void selection(wl_data_offer *offer);
    void sendClipboard(const char *type, int fd);
    void clipboardCancelled(wl_data_source *source);

private:
    NativeWindow *find(NativeId id);
    NativeWindow *bySurface(wl_surface *surface);
    void makeRole(NativeWindow &w);
    void dropRole(NativeWindow &w);
    bool makePopup(NativeWindow &w);
    void setSizeLimits(NativeWindow &w);
    void setViewport(NativeWindow &w);
    void activateFromLauncher(NativeWindow &w);
    Buffer *freeBuffer(NativeWindow &w, int width, int height);
    void commit(NativeWindow &w, Buffer *b, const Rect &damage);
    void pushPointer(EventKind kind, unsigned button, int delta = 0);
    bool dispatch(int timeoutMs);
    int wakeFd_ = -1;  // see wakeOn
    void fail();
    void repeat();
    bool repeatDue();
    void dropSeat();
    void compileKeymap();
    void startCompose(xkb_keysym_t sym);
    void finishSetUp();
    unsigned mods() const;
    void showCursor();
    void learnOutputs();
    void chooseScale();
    int toPixels(wl_fixed_t v) const { return (int)(wl_fixed_to_double(v) * scale120_ / 120); }
    // Our pixels on the compositor's scale, rounded up so nothing is cut.
    int toLogical(int pixels) const {
        return (int)(((int64_t)pixels * 120 + scale120_ - 1) / scale120_);
    }

    wl_display *dpy_;
    wl_registry *registry_ = nullptr;
    wl_compositor *compositor_ = nullptr;
    wl_shm *shm_ = nullptr;
    wl_seat *seat_ = nullptr;
    uint32_t seatName_ = 0;
    std::vector<std::unique_ptr<Output>> outputs_;  // in the order the compositor lists them
    zxdg_output_manager_v1 *outputManager_ = nullptr;
    xdg_wm_base *wmBase_ = nullptr;
    zxdg_decoration_manager_v1 *decorations_ = nullptr;
    xdg_activation_v1 *activation_ = nullptr;
    wp_viewporter *viewporter_ = nullptr;
    wl_data_device_manager *dataManager_ = nullptr;
    wl_data_device *dataDevice_ = nullptr;
    wl_keyboard *keyboard_ = nullptr;
    wl_pointer *pointer_ = nullptr;
    int screenW_ = 1024, screenH_ = 768;
    // The scale we draw at, in 120ths (180 is 1.5), and the whole number at
    // or above it, for the cursor and for a compositor without the
    // viewporter.
    int scale120_ = 120, wholeScale_ = 1;

    std::map<NativeId, NativeWindow> windows_;
    NativeId next_ = 1;
    EventQueue events_;
    std::string activationToken_;  // from the launcher that started us, used once

    // Input.  The serial of the last press is what a grab, a move and the
    // clipboard must show the compositor.
    uint32_t serial_ = 0;
    NativeId serialWindow_ = 0;
    NativeId keyboardWindow_ = 0, reportedFocus_ = 0;
    const Xkb *xk_ = nullptr;  // xkbcommon, once the first keymap is compiled
    xkb_context *xkb_ = nullptr;
    xkb_keymap *keymap_ = nullptr;
    xkb_state *state_ = nullptr;
    xkb_compose_state *compose_ = nullptr;
    bool composeTried_ = false;
    int keymapFd_ = -1;  // the keymap the compositor sent, until it is compiled
    uint32_t keymapSize_ = 0;
    uint32_t mods_[4] = {};  // depressed, latched, locked, group
    bool listed_ = false;  // the first round trip listed the globals
    wl_callback *outputsAsked_ = nullptr;  // until the outputs have said what they are
    bool scaleChosen_ = false;
    bool setUpFinished_ = false;
    // The compositor said that it minimizes toplevels (xdg_wm_base 5); one
    // that does not say may ignore the request, and nothing restores.
    bool minimizes_ = false;
    bool cursorPending_ = false;
    std::bitset<512> keysDown_;  // evdev codes whose press went to the layer
    int repeatInterval_ = 40, repeatDelay_ = 600;  // milliseconds; no repeat at 0
    uint32_t repeatCode_ = 0, nextRepeat_ = 0;
    Event repeatEvent_;
    NativeId pointerWindow_ = 0;
    uint32_t enterSerial_ = 0;
    int pointerX_ = 0, pointerY_ = 0;
    int wheelNotches_ = 0;      // this frame's turn of the wheel
    double wheelSmooth_ = 0;
    const CursorLibrary *cursorLib_ = nullptr;
    wl_cursor_theme *cursorTheme_ = nullptr;
    wl_surface *cursorSurface_ = nullptr;

    // The clipboard: the offer the compositor says holds it, and our own
    // source while the program's text is on it.
    std::map<wl_data_offer *, std::string> offers_;  // offer → its best name for text
    wl_data_offer *selection_ = nullptr;
    wl_data_source *source_ = nullptr;
};

}  // namespace display::wayland
