// The X11 backend: each native window is a plain X window without
// decorations, whose every pixel the layer presents; X input comes back as
// the backend's events.  Nothing here waits on the server longer than a
// few hundred milliseconds, and only where X offers no other way.

// First: it takes the layer's names that Xlib's macros would spoil.
#include "x11_backend.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <iterator>
#include <utility>
#include <vector>

#include "keysyms.h"
#include "kernel/utf8.h"
#include "x11_resources.h"
#include "x11_text.h"

namespace display {

namespace x11 {

namespace {

// The server is gone: nothing of the program can go on, and no destructor
// may talk to the dead connection, so the process ends here.
int onIOError(Display *) {
    fprintf(stderr, "%s: lost the connection to the X display\n", program_invocation_short_name);
    fflush(stderr);
    _exit(1);
}

// A request on a window that went away before the server read it is no
// fault of ours; anything else is told once.
int onError(Display *dpy, XErrorEvent *e) {
    static std::set<std::pair<int, int>> told;
    if (e->error_code == BadWindow || e->error_code == BadDrawable) return 0;
    if (e->error_code == BadMatch && e->request_code == X_SetInputFocus) return 0;
    if (!told.insert({e->error_code, e->request_code}).second) return 0;
    char text[160];
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    fprintf(stderr, "%s: X error: %s (request %d)\n", program_invocation_short_name, text,
            e->request_code);
    return 0;
}

// The one value of a channel's mask for an 8-bit channel value.
unsigned long scaled(uint32_t value, unsigned long mask) {
    if (!mask) return 0;
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    return ((value * max + 127) / 255) << shift;
}

}  // namespace

X11Backend::X11Backend(Display *dpy)
    : dpy_(dpy), screen_(DefaultScreen(dpy)), root_(RootWindow(dpy, DefaultScreen(dpy))) {}

X11Backend::~X11Backend() {
    // The set-up's answers go into this backend: they are taken before it
    // goes, or the closing connection would hand them to a handler whose
    // slots are gone.
    takeAnswers();
    while (!windows_.empty()) destroy(windows_.begin()->first);
    for (::Cursor c : cursors_)
        if (c) XFreeCursor(dpy_, c);
    if (gc_) XFreeGC(dpy_, gc_);
    if (helper_) XDestroyWindow(dpy_, helper_);
    if (im_) XCloseIM(im_);
    XCloseDisplay(dpy_);
}

bool X11Backend::setUp(std::string &why) {
    if (!chooseVisual(why)) return false;
    readDpi();
    Pixmap scratch = XCreatePixmap(dpy_, root_, 1, 1, depth_);
    XGCValues values{};
    values.graphics_exposures = False;
    gc_ = XCreateGC(dpy_, scratch, GCGraphicsExposures, &values);
    XFreePixmap(dpy_, scratch);
    helper_ = XCreateSimpleWindow(dpy_, root_, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(dpy_, helper_, PropertyChangeMask);
    takeStartupId();
    // All the atoms in one round trip, beside RandR's opcode, whose
    // answers are taken at their first need (x11_questions.cpp).  The
    // clipboard's come at its first use (clipboardAtoms): Xlib reads the
    // socket twice over for each answer.
    static const char *const names[] = {
        "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "_NET_WM_NAME", "_NET_WM_ICON_NAME",
        "UTF8_STRING", "_MOTIF_WM_HINTS", "_NET_WM_ICON", "_NET_ACTIVE_WINDOW", "_NET_WM_PID",
        "_NET_STARTUP_ID", "_NET_WM_USER_TIME", "_NET_STARTUP_INFO_BEGIN", "_NET_STARTUP_INFO"};
    Atom *const slots[] = {
        &atoms_.protocols, &atoms_.deleteWindow, &atoms_.wmState, &atoms_.netWmName,
        &atoms_.netWmIconName, &atoms_.utf8, &atoms_.motifHints, &atoms_.netWmIcon,
        &atoms_.activeWindow, &atoms_.netWmPid, &atoms_.netStartupId, &atoms_.netWmUserTime,
        &atoms_.netStartupInfoBegin, &atoms_.netStartupInfo};
    static_assert(std::size(names) == std::size(slots));
    ask(names, slots, std::size(names));
    return true;
}

bool X11Backend::chooseVisual(std::string &why) {
    visual_ = DefaultVisual(dpy_, screen_);
    depth_ = DefaultDepth(dpy_, screen_);
    if (visual_->c_class != TrueColor) {
        XVisualInfo info;
        if (!XMatchVisualInfo(dpy_, screen_, 24, TrueColor, &info)) {
            why = "the X display has no TrueColor visual";
            return false;
        }
        visual_ = info.visual;
        depth_ = info.depth;
        colormap_ = XCreateColormap(dpy_, root_, visual_, AllocNone);
    }
    int bitsPerPixel = 0, count = 0;
    XPixmapFormatValues *formats = XListPixmapFormats(dpy_, &count);
    for (int i = 0; i < count; i++)
        if (formats[i].depth == depth_) bitsPerPixel = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    directPixels_ = bitsPerPixel == 32 && visual_->red_mask == 0xFF0000 &&
                    visual_->green_mask == 0xFF00 && visual_->blue_mask == 0xFF;
    return true;
}

// The desktop's choice of DPI lives in the server's resources (Xft.dpi),
// where every toolkit looks for it.
void X11Backend::readDpi() {
    int dpi = resourceDpi(XResourceManagerString(dpy_));
    if (dpi >= 48 && dpi <= 960) dpi_ = dpi;
}

// A window manager is whoever redirects the root's children.
bool X11Backend::windowManagerRuns() {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy_, root_, &a) && (a.all_event_masks & SubstructureRedirectMask);
}

NativeWindow *X11Backend::find(NativeId id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}


// The program's windows keep the size it gives them: the window manager
// may neither resize them nor place them elsewhere.
void X11Backend::setSizeHints(Window xid, int x, int y, int w, int h) {
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
    hints.x = x, hints.y = y;
    hints.width = hints.min_width = hints.max_width = w;
    hints.height = hints.min_height = hints.max_height = h;
    XSetWMNormalHints(dpy_, xid, &hints);
}

void X11Backend::setWmHints(Window xid, int state) {
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = state;
    XSetWMHints(dpy_, xid, &hints);
}

NativeId X11Backend::create(int x, int y, int w, int h, const std::string &title) {
    takeAnswers();
    w = w < 1 ? 1 : w, h = h < 1 ? 1 : h;
    XSetWindowAttributes a{};
    // No background: the server never paints over what we present.
    a.background_pixmap = None;
    a.border_pixel = 0;
    a.bit_gravity = NorthWestGravity;
    a.colormap = colormap_;
    a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | LeaveWindowMask | ExposureMask | FocusChangeMask |
                   StructureNotifyMask | PropertyChangeMask;
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask;
    if (colormap_) mask |= CWColormap;
    Window xid = XCreateWindow(dpy_, root_, x, y, w, h, 0, depth_, InputOutput, visual_, mask, &a);
    if (input2_) selectInput2(xid);

    setSizeHints(xid, x, y, w, h);
    setWmHints(xid, NormalState);
    XClassHint cls{(char *)"forkopen", (char *)"Forkopen"};
    XSetClassHint(dpy_, xid, &cls);
    // As XSetWMProtocols sets it, but with our atom: Xlib would ask the
    // server for its own.
    XChangeProperty(dpy_, xid, atoms_.protocols, XA_ATOM, 32, PropModeReplace,
                    (unsigned char *)&atoms_.deleteWindow, 1);
    markOwner(xid);
    // The layer draws the frame and caption, whose system menu holds the
    // program's commands: the window manager adds none of its own.
    long motif[5] = {2 /* decorations */, 0, 0, 0, 0};
    XChangeProperty(dpy_, xid, atoms_.motifHints, atoms_.motifHints, 32, PropModeReplace,
                    (unsigned char *)motif, 5);

    NativeWindow &nw = windows_[(NativeId)xid];
    nw.xid = xid;
    nw.x = x, nw.y = y, nw.w = w, nw.h = h;
    if (im_) nw.ic = createIC(xid);
    setTitle((NativeId)xid, title);
    return (NativeId)xid;
}

void X11Backend::setRole(NativeId id, Role role, NativeId owner) {
    NativeWindow *w = find(id);
    if (!w) return;
    if (role == Role::Menu) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        XChangeWindowAttributes(dpy_, w->xid, CWOverrideRedirect, &a);
    } else if (role == Role::Owned) {
        if (NativeWindow *o = find(owner)) XSetTransientForHint(dpy_, w->xid, o->xid);
    }
}

void X11Backend::destroy(NativeId id) {
    NativeWindow *w = find(id);
    if (!w) return;
    justShown_ = 0;
    forgetMap(*w);
    if (w->ic) XDestroyIC(w->ic);
    if (w->image) {
        w->image->data = nullptr;
        XDestroyImage(w->image);
    }
    XDestroyWindow(dpy_, w->xid);
    windows_.erase(id);
    events_.removeIf([id](const Event &e) { return e.window == id; });
    XFlush(dpy_);
}

// The map goes out without waiting for the server: the window's first
// picture follows it at once, with no round trip between.  What needs the
// window on the screen (the focus, the end of the launcher's notice) is
// done when its MapNotify comes (shown).
void X11Backend::map(NativeId id, bool iconic) {
    NativeWindow *w = find(id);
    if (!w) return;
    justShown_ = 0;
    if (iconic) {
        setWmHints(w->xid, IconicState);
        w->iconic = true;
        forgetMap(*w);
        // With no window manager to show an icon, an iconic window stays
        // off the screen until it is restored.
        if (windowManagerRuns()) XMapWindow(dpy_, w->xid);
        XFlush(dpy_);
        return;
    }
    setWmHints(w->xid, NormalState);
    bool wasIconic = w->iconic;
    w->iconic = false;
    // A compositing window manager keeps an icon's window mapped, and
    // restores it when asked to activate it.
    if (wasIconic && w->mapped && windowManagerRuns()) askToActivate(w->xid);
    if (!w->mapped) {
        XMapWindow(dpy_, w->xid);
        w->mapAsked = true;
    }
    // There may be no window manager to give the focus: take it, now or
    // once the window can have it.
    if (w->mapped) takeFocus(w->xid);
    else focusAtMap(w->xid);
    XRaiseWindow(dpy_, w->xid);
    XFlush(dpy_);
    justShown_ = w->xid;
    // We are on the screen: the launcher's busy pointer may go.
    if (w->mapped) endStartup();
}

// The window leaves the screen, or will: a focus kept for its map is
// not wanted any more.
void X11Backend::forgetMap(NativeWindow &w) {
    w.mapAsked = false;
    if (focusOnMap_ == w.xid) focusOnMap_ = 0;
}

// A FocusIn the server made before our latest focus request took effect
// tells where the focus was, not where it is: acted on, it would hand the
// focus back to a window we have just left, whose own FocusIn would then
// hand it back again, for good, with the newer window left below.  So the
// request's number is kept, and the FocusIn events that came before it
// (queued, or still in Xlib's queue) are let go.
void X11Backend::takeFocus(Window xid) {
    focusOnMap_ = 0;  // the latest request wins
    focusFromHere();
    XSetInputFocus(dpy_, xid, RevertToParent, CurrentTime);
}

// X refuses the focus to a window not yet viewable: it is taken at the
// window's MapNotify (shown).  It is our latest request from now on all
// the same, so a FocusIn made before it is history as above.
void X11Backend::focusAtMap(Window xid) {
    focusOnMap_ = xid;
    focusFromHere();
}

void X11Backend::focusFromHere() {
    focusRequest_ = NextRequest(dpy_);
    events_.removeIf([](const Event &e) { return e.kind == kFocusIn; });
}

bool X11Backend::staleFocus(const XFocusChangeEvent &f) const {
    return f.type == FocusIn && (long)(f.serial - focusRequest_) < 0;
}

void X11Backend::askToActivate(Window xid) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xid;
    ev.xclient.message_type = atoms_.activeWindow;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;  // from an application
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

void X11Backend::unmap(NativeId id) {
    NativeWindow *w = find(id);
    if (!w) return;
    justShown_ = 0;
    // A map not yet answered is done on the server before this unmap.
    if (w->mapped || w->mapAsked) w->ownUnmaps++;
    forgetMap(*w);
    // Withdrawing tells a window manager to forget the window, icon too.
    XWithdrawWindow(dpy_, w->xid, screen_);
    XFlush(dpy_);
}

void X11Backend::iconify(NativeId id) {
    NativeWindow *w = find(id);
    if (!w) return;
    justShown_ = 0;
    w->iconic = true;
    bool onScreen = w->mapped || w->mapAsked;
    forgetMap(*w);
    if (windowManagerRuns()) {
        XIconifyWindow(dpy_, w->xid, screen_);
    } else if (onScreen) {
        // Nobody would show an icon: the window leaves the screen, as it
        // would under a window manager.
        w->ownUnmaps++;
        XUnmapWindow(dpy_, w->xid);
    }
    XFlush(dpy_);
}

void X11Backend::raise(NativeId id) {
    NativeWindow *w = find(id);
    if (!w || w->xid == justShown_) return;
    justShown_ = 0;
    XRaiseWindow(dpy_, w->xid);
    XFlush(dpy_);
}

void X11Backend::focus(NativeId id) {
    NativeWindow *w = find(id);
    if (!w) return;
    if (w->xid == justShown_) {
        justShown_ = 0;
        return;
    }
    justShown_ = 0;
    if (!w->mapped) {
        if (w->mapAsked) focusAtMap(w->xid);
        return;
    }
    takeFocus(w->xid);
    XFlush(dpy_);
}

void X11Backend::move(NativeId id, int x, int y, int width, int height) {
    NativeWindow *w = find(id);
    if (!w) return;
    width = width < 1 ? 1 : width, height = height < 1 ? 1 : height;
    // The hints first, so a window manager that holds to them lets the new
    // size through.
    setSizeHints(w->xid, x, y, width, height);
    XMoveResizeWindow(dpy_, w->xid, x, y, width, height);
    w->x = x, w->y = y, w->w = width, w->h = height;
    XFlush(dpy_);
}

void X11Backend::setTitle(NativeId id, const std::string &title) {
    NativeWindow *w = find(id);
    if (!w) return;
    std::string old = latin1(title), utf8 = kernel::utf8Sanitise(title);
    for (Atom name : {(Atom)XA_WM_NAME, (Atom)XA_WM_ICON_NAME})
        XChangeProperty(dpy_, w->xid, name, XA_STRING, 8, PropModeReplace,
                        (const unsigned char *)old.data(), (int)old.size());
    for (Atom name : {atoms_.netWmName, atoms_.netWmIconName})
        XChangeProperty(dpy_, w->xid, name, atoms_.utf8, 8, PropModeReplace,
                        (const unsigned char *)utf8.data(), (int)utf8.size());
}

// The icon is for the window manager's task list, which picks up a change
// of it at any time: it goes out after the window's first paint.
void X11Backend::setIcon(NativeId id, int w, int h, const uint32_t *argb) {
    NativeWindow *nw = find(id);
    if (!nw || w <= 0 || h <= 0 || !argb) return;
    // Format 32 properties travel as longs on the client side.
    nw->icon.assign(2 + (size_t)w * h, 0);
    nw->icon[0] = w, nw->icon[1] = h;
    for (size_t i = 0; i < (size_t)w * h; i++) nw->icon[2 + i] = argb[i];
    if (nw->presented) sendIcon(*nw);
}

void X11Backend::sendIcon(NativeWindow &w) {
    if (w.icon.empty()) return;
    XChangeProperty(dpy_, w.xid, atoms_.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char *)w.icon.data(), (int)w.icon.size());
    w.icon.clear();
    w.icon.shrink_to_fit();
}

XIC X11Backend::createIC(Window xid) {
    return XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, xid,
                     XNFocusWindow, xid, nullptr);
}

// What start-up can do without: the keyboard extension and its repeat
// mode, the hourglass and the keyboard's map.  They are made the first time
// the program waits, after its first paint, so neither the first paint nor
// a launch pays for them.
void X11Backend::finishSetUp() {
    if (setUpFinished_) return;
    setUpFinished_ = true;
    takeKeyboardExtension();
    // A key held down repeats as presses alone, as the program expects,
    // not as release-press pairs.  (Three round trips: not before the
    // first paint.)
    XkbSetDetectableAutoRepeat(dpy_, True, nullptr);
    cursorFor((int)Cursor::Wait);
    // Xlib fetches the keyboard's map (a round trip and its parse) the
    // first time it looks a key up: now, rather than at the first key.
    XKeysymToKeycode(dpy_, XK_space);
}

// The built-in input method composes dead keys and says what a key types
// in UTF-8, and needs no input-method server that could hang us.  Its
// compose tables and Xlib's code for them are about 150 KB that a start
// whose keys all type as they are never uses, so it is opened at the first
// key that needs it: one that begins a composition, or one of the older
// keysyms (Cyrillic, Greek and the like) whose text only it knows.  That
// key then goes to it at once; true when it took the key.
bool X11Backend::takenByInputMethod(NativeWindow &w, XKeyEvent &key, KeySym sym) {
    if (imTried_ || key.type != KeyPress) return false;
    bool composes = (sym >= XK_dead_grave && sym <= XK_dead_longsolidusoverlay) || sym == XK_Multi_key;
    bool unknown = sym > 0xFF && sym < 0xFE00 && !keysyms::codepointForKeysym(sym);
    if (!composes && !unknown) return false;
    imTried_ = true;
    XSetLocaleModifiers("@im=none");
    im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
    if (!im_) return false;
    for (auto &[id, nw] : windows_)
        if (!nw.ic) nw.ic = createIC(nw.xid);
    // The key came to this window: it has the keyboard.
    if (w.ic) XSetICFocus(w.ic);
    return XFilterEvent(reinterpret_cast<XEvent *>(&key), None);
}

// The arrow is no cursor of ours: the window shows the desktop's own.
::Cursor X11Backend::cursorFor(int i) {
    if (i == (int)Cursor::Arrow || cursors_[i]) return cursors_[i];
    cursors_[i] = i == (int)Cursor::Wait ? hourglass() : XCreateFontCursor(dpy_, XC_xterm);
    return cursors_[i];
}

void X11Backend::setCursor(NativeId id, Cursor cursor) {
    NativeWindow *w = find(id);
    if (!w) return;
    int i = (int)cursor;
    if (i < 0 || i > 2) return;
    if (::Cursor c = cursorFor(i)) XDefineCursor(dpy_, w->xid, c);
    else XUndefineCursor(dpy_, w->xid);
    XFlush(dpy_);
}

void X11Backend::present(NativeId id, const Pixels &p, const Rect &dirty) {
    NativeWindow *w = find(id);
    if (!w || !p.data || p.width <= 0 || p.height <= 0) return;
    Rect r = dirty;
    if (r.x < 0) r.w += r.x, r.x = 0;
    if (r.y < 0) r.h += r.y, r.y = 0;
    if (r.x + r.w > p.width) r.w = p.width - r.x;
    if (r.y + r.h > p.height) r.h = p.height - r.y;
    if (r.w <= 0 || r.h <= 0) return;
    // A present that covers the one before stands for it (drawnOver).
    const Rect &c = w->covered;
    if (!w->coveredFrom ||
        (r.x <= c.x && r.y <= c.y && r.x + r.w >= c.x + c.w && r.y + r.h >= c.y + c.h)) {
        w->coveredFrom = NextRequest(dpy_);
        w->covered = r;
    }
    if (!directPixels_) {
        putConverted(*w, p, r);
    } else {
        if (w->image && (w->image->width != p.width || w->image->height != p.height)) {
            w->image->data = nullptr;
            XDestroyImage(w->image);
            w->image = nullptr;
        }
        if (!w->image) {
            w->image = XCreateImage(dpy_, visual_, depth_, ZPixmap, 0, nullptr, p.width, p.height,
                                    32, p.width * 4);
            // The pixels are in this machine's byte order; Xlib swaps them
            // for a server of the other order.
            uint32_t one = 1;
            w->image->byte_order = *(unsigned char *)&one ? LSBFirst : MSBFirst;
        }
        w->image->data = (char *)p.data;
        XPutImage(dpy_, w->xid, gc_, w->image, r.x, r.y, r.x, r.y, r.w, r.h);
        w->image->data = nullptr;
    }
    XFlush(dpy_);
    // What waited for the first paint goes out with the next flush.
    w->presented = true;
    sendIcon(*w);
    if (w->stateUnread) {
        w->stateUnread = false;
        translateState(*w);
    }
}

// A visual other than 24-bit 0xRRGGBB gets each pixel in its own layout.
void X11Backend::putConverted(NativeWindow &w, const Pixels &p, const Rect &r) {
    XImage *image = XCreateImage(dpy_, visual_, depth_, ZPixmap, 0, nullptr, r.w, r.h, 32, 0);
    if (!image) return;
    image->data = (char *)malloc((size_t)image->bytes_per_line * r.h);
    for (int y = 0; y < r.h; y++) {
        const uint32_t *row = p.data + (size_t)(r.y + y) * p.width + r.x;
        for (int x = 0; x < r.w; x++) {
            uint32_t c = row[x];
            XPutPixel(image, x, y,
                      scaled(c >> 16 & 0xFF, visual_->red_mask) |
                          scaled(c >> 8 & 0xFF, visual_->green_mask) |
                          scaled(c & 0xFF, visual_->blue_mask));
        }
    }
    XPutImage(dpy_, w.xid, gc_, image, 0, 0, r.x, r.y, r.w, r.h);
    XDestroyImage(image);
}

// The display named by $DISPLAY, once libX11 is loaded.
std::unique_ptr<Backend> open(std::string &why) {
    const char *name = getenv("DISPLAY");
    if (!name || !*name) {
        why = "no X display: $DISPLAY is not set";
        return nullptr;
    }
    if (!openXlib(why)) return nullptr;
    XSetIOErrorHandler(onIOError);
    XSetErrorHandler(onError);
    // A server that dies while we write to it would end us by SIGPIPE before
    // Xlib could see the broken connection and say so.  Programs we start
    // get every signal back at its default.
    signal(SIGPIPE, SIG_IGN);
    Display *dpy = openDisplay(name);
    if (!dpy) {
        why = std::string("cannot open X display ") + name;
        return nullptr;
    }
    auto backend = std::make_unique<X11Backend>(dpy);
    if (!backend->setUp(why)) return nullptr;
    return backend;
}

}  // namespace x11

std::unique_ptr<Backend> openX11(std::string &why) { return x11::open(why); }

}  // namespace display
