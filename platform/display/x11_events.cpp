// X events become the layer's: keys, the pointer, exposure, focus, and
// what the window manager does to a window.  Every event the server has
// sent is translated at once, so that motion and exposure fold.
// First: it takes the layer's names that Xlib's macros would spoil.
#include "x11_backend.h"

#include <X11/Xatom.h>
#include <errno.h>
#include <poll.h>

#include <cstring>

#include "keysyms.h"
#include "kernel/utf8.h"

namespace display::x11 {

namespace {

constexpr int kNotch = 120;  // the layer's unit of a wheel's notch

// The first picture goes out right behind the map, and without a window
// manager the map's own Expose comes after it: the picture is already
// there.  An event's serial is the number of the last of our requests the
// server had processed when it made the event, so an Expose older than the
// present's first request was made before any of its pixels went to the
// window, and they all went after it to what the Expose exposed.  Were the
// window hidden or covered again meanwhile, showing it again makes a new
// Expose, newer than the present.  (Under a window manager the map waits
// for it, the picture sent before is lost, and the Expose of the real map
// is newer.)
bool drawnOver(const NativeWindow &w, const XExposeEvent &e) {
    const Rect &c = w.covered;
    return w.coveredFrom && e.serial < w.coveredFrom && e.x >= c.x && e.y >= c.y &&
           e.x + e.width <= c.x + c.w && e.y + e.height <= c.y + c.h;
}

}  // namespace

unsigned modsOf(unsigned state) {
    unsigned mods = 0;
    if (state & ShiftMask) mods |= ModShift;
    if (state & ControlMask) mods |= ModCtrl;
    if (state & Mod1Mask) mods |= ModAlt;
    return mods;
}

bool X11Backend::waitReadable(int timeoutMs, bool wake) {
    pollfd fds[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    nfds_t n = wake && wakeFd_ >= 0 ? 2 : 1;
    while (poll(fds, n, timeoutMs) < 0 && errno == EINTR) {}
    return n == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR));
}

// Waits for one event of one window, leaving every other event queued in
// Xlib for nextEvent to take in order.
bool X11Backend::waitFor(Window xid, int type, XEvent &ev, uint32_t deadline) {
    for (;;) {
        if (XCheckTypedWindowEvent(dpy_, xid, type, &ev)) return true;
        int left = (int)(deadline - now());
        if (left <= 0) return false;
        waitReadable(left);
    }
}

bool X11Backend::nextEvent(Event &event, int timeoutMs) {
    justShown_ = 0;
    return events_.next(event, timeoutMs, [this] { drain(); }, [this](int left) {
        if (left != 0 && !setUpFinished_) {
            finishSetUp();
            return false;
        }
        return waitReadable(left, true);
    });
}

// Everything the server has sent so far becomes events at once, so that
// motion and exposure of one batch fold into one event each.
void X11Backend::drain() {
    takeAnswers();
    while (XPending(dpy_)) {
        XEvent xev;
        XNextEvent(dpy_, &xev);
        if (XFilterEvent(&xev, None)) continue;
        translate(xev);
    }
}

void X11Backend::setIconic(NativeWindow &w, bool iconic) {
    if (w.iconic == iconic) return;
    w.iconic = iconic;
    events_.push(iconic ? EventKind::Iconified : EventKind::Restored, (NativeId)w.xid);
}

int X11Backend::wmState(Window xid) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    int state = -1;
    if (XGetWindowProperty(dpy_, xid, atoms_.wmState, 0, 2, False, atoms_.wmState, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && count >= 1)
        state = (int)((long *)data)[0];
    if (data) XFree(data);
    return state;
}

void X11Backend::translate(XEvent &xev) {
    if (xev.type == GenericEvent) {
        translateInput2(xev);
        return;
    }
    if (xev.type == MappingNotify) {
        XRefreshKeyboardMapping(&xev.xmapping);
        return;
    }
    if (xev.type == SelectionRequest) {
        answerSelection(xev.xselectionrequest);
        return;
    }
    if (xev.type == SelectionClear) {
        if (xev.xselectionclear.selection == atoms_.clipboard) ownsClipboard_ = false;
        return;
    }
    NativeWindow *w = find((NativeId)xev.xany.window);
    if (!w) return;
    NativeId id = (NativeId)w->xid;
    Event e;
    // A program started for this press gets the focus it earned as of
    // its time (handOff).
    if (xev.type == KeyPress) inputTime_ = xev.xkey.time;
    if (xev.type == ButtonPress) inputTime_ = xev.xbutton.time;
    switch (xev.type) {
    case KeyPress:
    case KeyRelease: translateKey(*w, xev.xkey); break;
    case ButtonPress:
    case ButtonRelease:
        e.x = xev.xbutton.x, e.y = xev.xbutton.y;
        e.rootX = xev.xbutton.x_root, e.rootY = xev.xbutton.y_root;
        e.mods = modsOf(xev.xbutton.state);
        translatePointer(*w, xev.type, xev.xbutton.button, e);
        break;
    case MotionNotify:
        e.x = xev.xmotion.x, e.y = xev.xmotion.y;
        e.rootX = xev.xmotion.x_root, e.rootY = xev.xmotion.y_root;
        e.mods = modsOf(xev.xmotion.state);
        translatePointer(*w, MotionNotify, 0, e);
        break;
    case Expose:
        // The layer presents the whole window again, so one is enough.
        if (!drawnOver(*w, xev.xexpose) && !events_.has(kExpose, id)) events_.push(kExpose, id);
        break;
    case FocusIn:
    case FocusOut: {
        // Grabs (a menu of another client, the window manager's moves) and
        // the pointer's wanderings do not move the focus.  A grab is still
        // news: a key held through it was not held for us alone.
        const XFocusChangeEvent &f = xev.xfocus;
        if (f.mode == NotifyGrab) events_.push(EventKind::Grabbed, id);
        if (f.mode == NotifyGrab || f.mode == NotifyUngrab || staleFocus(f)) break;
        if (f.detail == NotifyPointer || f.detail == NotifyPointerRoot ||
            f.detail == NotifyDetailNone || f.detail == NotifyInferior)
            break;
        if (w->ic) (xev.type == FocusIn ? XSetICFocus : XUnsetICFocus)(w->ic);
        events_.push(xev.type == FocusIn ? kFocusIn : kFocusOut, id);
        break;
    }
    case LeaveNotify:
        // Another client took the pointer: the window manager's move by
        // Alt and drag, which may leave the keyboard alone.
        if (xev.xcrossing.mode == NotifyGrab) events_.push(EventKind::Grabbed, id);
        // Out there the wheel may scroll other clients.
        forgetScrollPositions();
        break;
    case ClientMessage:
        if (xev.xclient.message_type == atoms_.protocols && xev.xclient.format == 32 &&
            (Atom)xev.xclient.data.l[0] == atoms_.deleteWindow)
            events_.push(EventKind::CloseRequest, id);
        break;
    case MapNotify:
        w->mapped = true;
        setIconic(*w, false);
        shown(*w);
        break;
    case UnmapNotify:
        w->mapped = false;
        if (w->ownUnmaps > 0) {
            w->ownUnmaps--;
            break;
        }
        // A window manager that still calls the window normal is only
        // reparenting it.
        if (wmState(w->xid) != NormalState) setIconic(*w, true);
        break;
    case PropertyNotify:
        // The window manager's WM_STATE comes with the map, and asking for
        // it is a round trip that the first picture need not wait for; an
        // icon gets no picture, so a restore is read at once.
        if (xev.xproperty.atom != atoms_.wmState) break;
        if (w->presented || w->iconic) translateState(*w);
        else w->stateUnread = true;
        break;
    case ConfigureNotify: translateConfigure(*w, xev.xconfigure); break;
    default: break;
    }
}

// The window the server has just mapped: the focus that was asked for it
// meanwhile, and the end of the launcher's notice for a window that map()
// showed.
void X11Backend::shown(NativeWindow &w) {
    bool asked = w.mapAsked;
    w.mapAsked = false;
    if (focusOnMap_ == w.xid) {
        takeFocus(w.xid);
        XFlush(dpy_);
    }
    if (asked) endStartup();
}

// A press, release or motion of the pointer, as the core protocol and
// XInput2 alike tell it (e: its place and modifiers).
void X11Backend::translatePointer(NativeWindow &w, int type, unsigned button, Event e) {
    NativeId id = (NativeId)w.xid;
    if (type == MotionNotify) {
        events_.dropLastMotion(id);
        events_.push(EventKind::Motion, id, &e);
        return;
    }
    // Buttons 4 and 5 are the wheel's notches up and down, pressed and
    // released at once; 6 and 7, a wheel's tilt, have nothing here to
    // scroll sideways.  The first notch switches on the smooth steps of
    // the devices that have them.
    if (button == 4 || button == 5) {
        e.delta = button == 4 ? kNotch : -kNotch;
        if (type == ButtonPress) events_.push(EventKind::Wheel, id, &e);
        if (!input2Tried_) startInput2();
        return;
    }
    if (button < 1 || button > 3) return;
    e.button = button;
    events_.push(type == ButtonPress ? EventKind::ButtonDown : EventKind::ButtonUp, id, &e);
}

// Compositing window managers iconify by WM_STATE alone, leaving the
// window mapped.
void X11Backend::translateState(NativeWindow &w) {
    int state = wmState(w.xid);
    if (state == IconicState) setIconic(w, true);
    else if (state == NormalState && w.mapped) setIconic(w, false);
}

void X11Backend::translateKey(NativeWindow &w, XKeyEvent &key) {
    finishSetUp();  // a key before the first wait still gets repeat and map
    Event e;
    e.mods = modsOf(key.state);
    // The symbol alone: XLookupString would also read Xlib's locale tables
    // (a millisecond and some 150 KB) to say what the key types in the
    // locale's charset, which the text below takes from elsewhere.
    KeySym sym = NoSymbol;
    unsigned consumed = 0;
    if (!XkbLookupKeySym(dpy_, (KeyCode)key.keycode, key.state, &consumed, &sym)) sym = NoSymbol;
    if (takenByInputMethod(w, key, sym)) return;
    // A shifted symbol without a code of its own ('!') is its key's ('1').
    e.vk = keysyms::vkForKeysym(sym);
    if (!e.vk) e.vk = keysyms::vkForKeysym(XLookupKeysym(&key, 0));
    bool down = key.type == KeyPress;
    if (down && !(e.mods & (ModCtrl | ModAlt))) {
        std::string text;
        if (w.ic) {
            char buf[32];
            Status status = 0;
            int n = Xutf8LookupString(w.ic, &key, buf, sizeof buf, nullptr, &status);
            if (n > 0 && (status == XLookupChars || status == XLookupBoth)) text.assign(buf, n);
        } else if (unsigned cp = keysyms::codepointForKeysym(sym)) {
            kernel::utf8Append(text, cp);
        }
        // Return, Tab, Escape and the like type no text.
        bool printable = !text.empty() && text.size() < sizeof e.text;
        for (unsigned char c : text)
            if (c < 0x20 || c == 0x7F) printable = false;
        if (printable) memcpy(e.text, text.data(), text.size());
    }
    // A key the layer has no code for still counts when it types text; its
    // release goes with its press, whatever the layout did since.
    unsigned code = key.keycode & 0xFF;
    if (down) {
        if (!e.vk && !e.text[0]) return;
        keysDown_.set(code);
    } else {
        if (!keysDown_.test(code)) return;
        keysDown_.reset(code);
    }
    events_.push(down ? EventKind::KeyDown : EventKind::KeyUp, (NativeId)w.xid, &e);
}

void X11Backend::translateConfigure(NativeWindow &w, XConfigureEvent &c) {
    int x = c.x, y = c.y;
    // A window manager's own notice is in root coordinates; the server's
    // is relative to the parent, which is a frame once we are reparented.
    if (!c.send_event) {
        Window child;
        if (!XTranslateCoordinates(dpy_, w.xid, root_, 0, 0, &x, &y, &child)) return;
    }
    if (x == w.x && y == w.y) return;
    w.x = x, w.y = y;
    Event e;
    e.x = x, e.y = y;
    events_.push(EventKind::Configured, (NativeId)w.xid, &e);
}

}  // namespace display::x11
