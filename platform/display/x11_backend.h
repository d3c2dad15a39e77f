// The X11 backend's insides, shared by its files: the native windows and
// the backend that owns the connection.  Only the x11 files include it.
#pragma once

#include "display.h"
#include "event_queue.h"

namespace display::x11 {
// Xlib's headers define Expose, FocusIn and FocusOut as macros, so the
// layer's event kinds of those names are taken before they are included.
constexpr EventKind kExpose = EventKind::Expose;
constexpr EventKind kFocusIn = EventKind::FocusIn;
constexpr EventKind kFocusOut = EventKind::FocusOut;
}  // namespace display::x11

#include "x11_lib.h"

#include <bitset>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace display::x11 {

// The modifiers of an X event's state as the layer names them.
unsigned modsOf(unsigned state);


// XOpenDisplay with the keyboard extension put off (x11_keyboard.cpp).
Display *openDisplay(const char *name);

// XInput2, once it is open (x11_input2.cpp).
struct Input2;
struct Input2Deleter {
    void operator()(Input2 *input2) const;
};

struct NativeWindow {
    Window xid = 0;
    int x = 0, y = 0, w = 0, h = 0;
    bool mapped = false;   // as the server last said
    bool mapAsked = false;  // map() sent MapWindow; its MapNotify has not come
    bool iconic = false;   // as last told to the layer, or asked by it
    int ownUnmaps = 0;     // UnmapNotify events our own unmapping will bring
    XIC ic = nullptr;
    XImage *image = nullptr;  // wraps the layer's pixels while they go out
    bool presented = false;           // since its first paint
    // The pixels of the present that drew `covered`, sent from this
    // request on (an Expose older than it needs no repaint there).
    unsigned long coveredFrom = 0;
    Rect covered{};
    bool stateUnread = false;         // WM_STATE changed before the first paint
    std::vector<unsigned long> icon;  // _NET_WM_ICON's data until it goes out
};

class X11Backend final : public Backend {
public:
    explicit X11Backend(Display *dpy);
    ~X11Backend() override;
    bool setUp(std::string &why);

    int screenWidth() override { return DisplayWidth(dpy_, screen_); }
    int screenHeight() override { return DisplayHeight(dpy_, screen_); }
    int dpi() override { return dpi_; }
    std::vector<Monitor> monitors() override;
    // RandR's opcode and the atoms: asked for in setUp, their answers
    // taken at the first need (x11_questions.cpp).
    void ask(const char *const *names, Atom *const *slots, size_t count);
    void takeAnswers();
    bool answered_ = false;
    bool pointer(int &x, int &y) override;
    NativeId create(int x, int y, int w, int h, const std::string &title) override;
    void destroy(NativeId id) override;
    void setRole(NativeId id, Role role, NativeId owner) override;
    void map(NativeId id, bool iconic) override;
    void unmap(NativeId id) override;
    void iconify(NativeId id) override;
    bool canIconify() override { return windowManagerRuns(); }
    void raise(NativeId id) override;
    void focus(NativeId id) override;
    void move(NativeId id, int x, int y, int w, int h) override;
    void setTitle(NativeId id, const std::string &title) override;
    void setIcon(NativeId id, int w, int h, const uint32_t *argb) override;
    void setCursor(NativeId id, Cursor cursor) override;
    void present(NativeId id, const Pixels &pixels, const Rect &dirty) override;
    bool nextEvent(Event &event, int timeoutMs) override;
    bool wakeOn(int fd) override {
        wakeFd_ = fd;
        return true;
    }
    uint32_t now() override { return monotonicMs(); }
    std::string clipboardText() override;
    void setClipboardText(const std::string &text) override;
    HandOff handOff(const kernel::Launch &launch) override;
    void handOffFailed(const HandOff &handOff) override;
    void endLaunch() override { endStartup(); }

private:
    NativeWindow *find(NativeId id);
    bool chooseVisual(std::string &why);
    void readDpi();
    bool windowManagerRuns();
    void setSizeHints(Window xid, int x, int y, int w, int h);
    void setWmHints(Window xid, int state);
    void askToActivate(Window xid);
    void takeFocus(Window xid);
    void focusAtMap(Window xid);
    void focusFromHere();
    void shown(NativeWindow &w);
    void forgetMap(NativeWindow &w);
    bool staleFocus(const XFocusChangeEvent &f) const;
    void putConverted(NativeWindow &w, const Pixels &p, const Rect &r);
    // True when the wake file (with wake) has input.
    bool waitReadable(int timeoutMs, bool wake = false);
    bool waitFor(Window xid, int type, XEvent &ev, uint32_t deadline);
    void drain();
    void translate(XEvent &xev);
    void translateKey(NativeWindow &w, XKeyEvent &key);
    bool takenByInputMethod(NativeWindow &w, XKeyEvent &key, KeySym sym);
    void translateConfigure(NativeWindow &w, XConfigureEvent &c);
    void translateState(NativeWindow &w);
    void translatePointer(NativeWindow &w, int type, unsigned button, Event e);
    void setIconic(NativeWindow &w, bool iconic);
    int wmState(Window xid);
    void clipboardAtoms();
    bool convertClipboard(Atom target, std::string &out, uint32_t deadline);
    void answerSelection(const XSelectionRequestEvent &r);

    Display *dpy_;
    int screen_;
    Window root_;
    int randrOpcode_ = -1;  // 0: the server has no RandR; -1: not known
    Visual *visual_ = nullptr;
    int depth_ = 0;
    Colormap colormap_ = 0;
    bool directPixels_ = false;  // the visual takes 0x00RRGGBB as it is
    int dpi_ = 96;
    GC gc_ = nullptr;
    XIM im_ = nullptr;
    bool imTried_ = false;  // the input method: opened at the first key that needs it
    bool setUpFinished_ = false;
    int wakeFd_ = -1;
    unsigned long focusRequest_ = 0;  // the number of our latest XSetInputFocus
    Window focusOnMap_ = 0;  // to be focused at its MapNotify: asked before it was viewable
    // The window map() has just raised and given the focus (or will at its
    // MapNotify), until anything else happens: the layer's activation that
    // follows asks for both again, and need not be sent twice.
    Window justShown_ = 0;
    void finishSetUp();
    void takeKeyboardExtension();
    XIC createIC(Window xid);
    ::Cursor cursorFor(int i);
    ::Cursor hourglass();
    void sendIcon(NativeWindow &w);
    void takeStartupId();
    void markOwner(Window xid);
    void endStartup();
    void sendStartupMessage(std::string message);
    std::string startupId_;  // of the launch that started us, until it is ended
    Time inputTime_ = 0;     // the server's time of the latest key or button press
    Window helper_ = 0;  // owns our selection and receives the ones we ask for
    ::Cursor cursors_[3] = {};
    bool ownsClipboard_ = false;
    std::map<NativeId, NativeWindow> windows_;
    EventQueue events_;
    std::bitset<256> keysDown_;  // keycodes whose press went to the layer
    // Smooth scrolling through XInput2 (x11_input2.cpp): libXi is opened at
    // the wheel's first notch, and from then on the pointer's events come
    // through it.
    std::unique_ptr<Input2, Input2Deleter> input2_;
    bool input2Tried_ = false;
    void startInput2();
    void selectInput2(Window xid);
    void translateInput2(XEvent &xev);
    void forgetScrollPositions();
    struct {
        Atom protocols, deleteWindow, wmState, netWmName, netWmIconName, utf8, motifHints,
            netWmIcon, activeWindow, clipboard, targets, text, incoming, incr, netWmPid,
            netStartupId, netWmUserTime, netStartupInfoBegin, netStartupInfo;
    } atoms_{};
};

}  // namespace display::x11
