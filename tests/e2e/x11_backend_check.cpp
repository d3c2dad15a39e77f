// The X11 backend under a real X server (Xvfb, from test_x11_backend.sh):
// this check opens the backend through display.h (its set-up alone through
// x11_backend.h, to hold the server around it) and watches it from
// a connection of its own, injecting input with XTest and reading back
// pixels, properties and places with Xlib, as another client would.
#include <gtest/gtest.h>

#include "display/display.h"
#include "display/x11_resources.h"
#include "display/x11_scroll.h"

// Xlib's macros would spoil these names of the layer's event kinds (and
// gtest's names, which is why it comes first).
constexpr display::EventKind kExpose = display::EventKind::Expose;
constexpr display::EventKind kFocusIn = display::EventKind::FocusIn;
constexpr display::EventKind kFocusOut = display::EventKind::FocusOut;

#include "display/x11_backend.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using display::Event;
using display::EventKind;
using display::NativeId;
using K = display::EventKind;

namespace {

Display *xdpy;  // the check's own connection: the world outside the backend

Atom atom(const char *name) { return XInternAtom(xdpy, name, False); }

std::unique_ptr<display::Backend> openBackend() {
    std::string error;
    auto backend = display::openX11(error);
    EXPECT_TRUE(backend) << error;
    return backend;
}

std::string keyName(unsigned vk) {
    static const std::map<unsigned, const char *> names = {
        {0x08, "Back"},  {0x09, "Tab"},   {0x0D, "Return"}, {0x10, "Shift"}, {0x11, "Ctrl"},
        {0x12, "Alt"},   {0x1B, "Esc"},   {0x20, "Space"},  {0x22, "Next"},  {0x24, "Home"},
        {0x25, "Left"},  {0x2E, "Del"},   {0x73, "F4"},     {0x7B, "F12"},   {0xBD, "Minus"},
        {0x79, "F10"},   {0x5D, "Menu"}};
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, (char)vk);
    auto it = names.find(vk);
    if (it != names.end()) return it->second;
    char hex[8];
    snprintf(hex, sizeof hex, "0x%02X", vk);
    return hex;
}

std::string modNames(unsigned mods) {
    std::string s;
    if (mods & display::ModShift) s += "+shift";
    if (mods & display::ModCtrl) s += "+ctrl";
    if (mods & display::ModAlt) s += "+alt";
    return s;
}

// One line for an event, with what matters for its kind.
std::string describe(const Event &e) {
    auto at = [&] {
        return " " + std::to_string(e.x) + "," + std::to_string(e.y) + " (" + std::to_string(e.rootX) +
               "," + std::to_string(e.rootY) + ")";
    };
    switch (e.kind) {
    case K::KeyDown: return "down " + keyName(e.vk) + modNames(e.mods) + " '" + e.text + "'";
    case K::KeyUp: return "up " + keyName(e.vk) + modNames(e.mods);
    case K::ButtonDown: return "press " + std::to_string(e.button) + modNames(e.mods) + at();
    case K::ButtonUp: return "release " + std::to_string(e.button) + modNames(e.mods) + at();
    case K::Motion: return "motion" + at();
    case kExpose: return "expose";
    case kFocusIn: return "focus in";
    case kFocusOut: return "focus out";
    case K::CloseRequest: return "close";
    case K::Iconified: return "iconified";
    case K::Restored: return "restored";
    case K::Configured: return "configured " + std::to_string(e.x) + "," + std::to_string(e.y);
    case K::Wheel: return "wheel " + std::to_string(e.delta) + at();
    case K::Grabbed: return "grabbed";
    }
    return "?";
}

// The backend's events up to the first that `last` accepts (kept), or
// whatever came in three seconds.
std::vector<Event> collect(display::Backend &b, const std::function<bool(const Event &)> &last) {
    std::vector<Event> got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                       deadline - std::chrono::steady_clock::now())
                       .count();
        Event e;
        if (left <= 0 || !b.nextEvent(e, left)) return got;
        got.push_back(e);
        if (last(e)) return got;
    }
}

std::vector<std::string> lines(const std::vector<Event> &events) {
    std::vector<std::string> out;
    for (const Event &e : events) out.push_back(describe(e));
    return out;
}

void sendClose(NativeId id) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = id;
    ev.xclient.message_type = atom("WM_PROTOCOLS");
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)atom("WM_DELETE_WINDOW");
    XSendEvent(xdpy, id, False, NoEventMask, &ev);
    XSync(xdpy, False);
}

// Everything the backend has to say about what was done so far: a close
// request sent now comes after all of it, so the events before it are all.
// The backend's requests must be done first, and the server takes two
// connections in no set order: asking for the clipboard (nobody's, here)
// is a round trip on the backend's connection.  What the backend sends on
// reading those events (the focus at a window's MapNotify) has its own
// answer, which a second round takes.
std::vector<Event> settledEvents(display::Backend &b, NativeId id) {
    std::vector<Event> got;
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(b.clipboardText(), "");
        sendClose(id);
        auto more = collect(b, [](const Event &e) { return e.kind == K::CloseRequest; });
        EXPECT_FALSE(more.empty() || more.back().kind != K::CloseRequest) << "no close request came";
        if (!more.empty()) more.pop_back();
        got.insert(got.end(), more.begin(), more.end());
    }
    return got;
}

std::vector<std::string> settle(display::Backend &b, NativeId id) { return lines(settledEvents(b, id)); }

// The server has done what the backend asked so far (a round trip on its
// connection), before the check looks or acts from its own.
void done(display::Backend &b) { EXPECT_EQ(b.clipboardText(), ""); }

// XTest input is processed in the server's next turn: two round trips
// make sure it has gone out to the backend.
void syncInput() {
    XSync(xdpy, False);
    XSync(xdpy, False);
}

// Presses the keys in order and lets go of them the other way round.
void chord(const std::vector<KeySym> &keys) {
    for (KeySym k : keys) XTestFakeKeyEvent(xdpy, XKeysymToKeycode(xdpy, k), True, 0);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        XTestFakeKeyEvent(xdpy, XKeysymToKeycode(xdpy, *k), False, 0);
    syncInput();
}

std::vector<long> longs(Window w, Atom property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(xdpy, w, property, 0, 1 << 16, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32)
        // Xlib widens the 32-bit values to longs, sign and all.
        for (unsigned long i = 0; i < count; i++) out.push_back(((long *)data)[i] & 0xFFFFFFFF);
    if (data) XFree(data);
    return out;
}

std::string bytes(Window w, Atom property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string out;
    if (XGetWindowProperty(xdpy, w, property, 0, 1 << 16, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 8)
        out.assign((char *)data, count);
    if (data) XFree(data);
    return out;
}

struct Geometry {
    int x, y, w, h, mapState;
};

Geometry geometry(Window w) {
    XWindowAttributes a;
    XGetWindowAttributes(xdpy, w, &a);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(xdpy, w, DefaultRootWindow(xdpy), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height, a.map_state};
}

Window focused() {
    Window w;
    int revert;
    XGetInputFocus(xdpy, &w, &revert);
    return w;
}

bool windowManagerRuns() {
    XWindowAttributes a;
    XGetWindowAttributes(xdpy, DefaultRootWindow(xdpy), &a);
    return a.all_event_masks & SubstructureRedirectMask;
}

// A window of the check's own, outside any window manager's care.
Window otherWindow(int x, int y, int w, int h) {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0xFF00FF;
    Window win = XCreateWindow(xdpy, DefaultRootWindow(xdpy), x, y, w, h, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapWindow(xdpy, win);
    XSync(xdpy, False);
    return win;
}

// A window of the backend, shown, with the events of its showing taken.
struct Shown {
    std::unique_ptr<display::Backend> backend = openBackend();
    NativeId id = 0;
    double mapToPresentMs = 0;
    std::vector<uint32_t> pixels;

    explicit Shown(int x = 50, int y = 60, int w = 200, int h = 100, const std::string &title = "Check") {
        if (!backend) return;
        id = backend->create(x, y, w, h, title);
        pixels.assign((size_t)w * h, 0);
        for (int py = 0; py < h; py++)
            for (int px = 0; px < w; px++)
                pixels[(size_t)py * w + px] =
                    (uint32_t)(px * 5 % 256) << 16 | (py * 7 % 256) << 8 | ((px + py) % 256);
        auto t0 = std::chrono::steady_clock::now();
        backend->map(id, false);
        backend->present(id, {pixels.data(), w, h}, {0, 0, w, h});
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
        mapToPresentMs = took.count();
        settle(*backend, id);
    }
};

std::vector<uint32_t> readBack(Window w, int width, int height) {
    XImage *image = XGetImage(xdpy, w, 0, 0, width, height, AllPlanes, ZPixmap);
    std::vector<uint32_t> out;
    if (!image) return out;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) out.push_back((uint32_t)XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return out;
}

TEST(Open, SaysWhyWithoutADisplay) {
    std::string saved = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    std::string error;
    unsetenv("DISPLAY");
    EXPECT_FALSE(display::openX11(error));
    EXPECT_EQ(error, "no X display: $DISPLAY is not set");
    setenv("DISPLAY", ":9871", 1);
    EXPECT_FALSE(display::openX11(error));
    EXPECT_EQ(error, "cannot open X display :9871");
    setenv("DISPLAY", saved.c_str(), 1);
}

// The start-up's questions (RandR's opcode and the atoms) go out without a
// wait for their answers, which come while the layer starts: with the
// server held by another client, the backend is set up at once, and once
// the server is let go its monitors and its windows' atoms are the server's.
TEST(Open, SetUpAsksAndDoesNotWaitForTheAnswers) {
    std::string why;
    ASSERT_TRUE(display::x11::openXlib(why)) << why;
    Display *dpy = display::x11::openDisplay(getenv("DISPLAY"));
    ASSERT_TRUE(dpy);
    display::x11::X11Backend b(dpy);
    XGrabServer(xdpy);
    XSync(xdpy, False);
    std::thread letGo([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        XUngrabServer(xdpy);
        XFlush(xdpy);
    });
    auto t0 = std::chrono::steady_clock::now();
    bool setUp = b.setUp(why);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
    letGo.join();
    ASSERT_TRUE(setUp) << why;
    EXPECT_LT(took.count(), 200) << "setUp waited for the server";
    auto monitors = b.monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].rect.w, DisplayWidth(xdpy, DefaultScreen(xdpy)));
    NativeId id = b.create(10, 10, 40, 30, "Asked");
    XSync(dpy, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    ASSERT_EQ(XGetWindowProperty(xdpy, (Window)id, atom("WM_PROTOCOLS"), 0, 8, False, XA_ATOM, &type, &format,
                                 &count, &after, &data),
              Success);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(((Atom *)data)[0], atom("WM_DELETE_WINDOW"));
    XFree(data);
    b.destroy(id);
}

TEST(Open, ScreenSizeAndDpiFromTheResources) {
    auto b = openBackend();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->screenWidth(), DisplayWidth(xdpy, DefaultScreen(xdpy)));
    EXPECT_EQ(b->screenHeight(), DisplayHeight(xdpy, DefaultScreen(xdpy)));
    EXPECT_EQ(b->dpi(), 96);

    const char *resources = "Xft.antialias:\t1\nXft.dpi:\t144\n";
    Atom manager = atom("RESOURCE_MANAGER");
    XChangeProperty(xdpy, DefaultRootWindow(xdpy), manager, XA_STRING, 8, PropModeReplace,
                    (const unsigned char *)resources, (int)strlen(resources));
    XSync(xdpy, False);
    auto dense = openBackend();
    XDeleteProperty(xdpy, DefaultRootWindow(xdpy), manager);
    XSync(xdpy, False);
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->dpi(), 144);
}

// The DPI is found in the resource text as Xlib's resource manager finds
// it for Xft.dpi: the most specific line wins, the later of two alike.
TEST(Open, DpiResourceAsTheResourceManagerPicksIt) {
    struct Case {
        const char *resources;
        int dpi;
    } cases[] = {
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"Xft.dpi:  120.6  \n", 121},
        {"*dpi:\t120\n", 120},
        {"*Dpi:\t120\n", 120},
        {"Xft*dpi:\t120\n", 120},
        {".Xft.dpi:\t120\n", 120},
        {"?.dpi:\t120\n", 120},
        // More specific beats less, whatever the order of the lines.
        {"Xft.dpi:\t144\n*dpi:\t120\n", 144},
        {"*dpi:\t120\nXft.Dpi:\t144\n", 144},
        {"Xft.Dpi:\t120\nXft*dpi:\t144\n", 144},
        {"Xft*dpi:\t120\nXft.dpi:\t144\n", 144},
        {"?.dpi:\t120\nXft.Dpi:\t144\n", 144},
        {"Xft.dpi:\t120\nXft.dpi:\t144\n", 144},
        // Other resources, and lines that only look alike.
        {"", 0},
        {"Xft.dpix:\t144\nXftx.dpi:\t144\nxft.dpi:\t144\n", 0},
        {"dpi:\t144\nXterm.Xft.dpi:\t144\nXft.dpi.x:\t144\n", 0},
        {"Xft.dpi\t144\n", 0},
        {"Xft.dpi:\tninety-six\n", 0},
        {"Xft.dpi:\n", 0},
        {"Xft.dpi:\t144", 144},
    };
    for (const Case &c : cases)
        EXPECT_EQ(display::x11::resourceDpi(c.resources), c.dpi) << c.resources;
    EXPECT_EQ(display::x11::resourceDpi(nullptr), 0);
}

TEST(Window, ShownWhereMadeWithFocusAndTheLayersOwnFrame) {
    Shown s(50, 60, 200, 100, "Gr\xC3\xBC\xC3\x9F" "e");
    ASSERT_TRUE(s.backend);
    Geometry g = geometry(s.id);
    EXPECT_EQ(g.x, 50);
    EXPECT_EQ(g.y, 60);
    EXPECT_EQ(g.w, 200);
    EXPECT_EQ(g.h, 100);
    EXPECT_EQ(g.mapState, IsViewable);
    EXPECT_EQ(focused(), (Window)s.id);
    printf("map to first present: %.2f ms\n", s.mapToPresentMs);
    EXPECT_LT(s.mapToPresentMs, 100) << "map waited too long for the server";

    EXPECT_EQ(bytes(s.id, atom("_NET_WM_NAME")), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(bytes(s.id, XA_WM_NAME), "Gr\xFC\xDF" "e");
    EXPECT_EQ(bytes(s.id, XA_WM_CLASS), std::string("forkopen\0Forkopen\0", 18));
    std::vector<long> motif = longs(s.id, atom("_MOTIF_WM_HINTS"));
    ASSERT_GE(motif.size(), 3u);
    EXPECT_TRUE(motif[0] & 2) << "decorations flag";
    EXPECT_EQ(motif[2], 0) << "no decorations";
    EXPECT_EQ(longs(s.id, atom("WM_PROTOCOLS")), std::vector<long>{(long)atom("WM_DELETE_WINDOW")});

    XSizeHints hints{};
    long supplied;
    ASSERT_TRUE(XGetWMNormalHints(xdpy, s.id, &hints, &supplied));
    EXPECT_TRUE(hints.flags & USPosition);
    EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, 200);
    EXPECT_EQ(hints.max_width, 200);
    EXPECT_EQ(hints.min_height, 100);
    EXPECT_EQ(hints.max_height, 100);
    XWMHints *wm = XGetWMHints(xdpy, s.id);
    ASSERT_TRUE(wm);
    EXPECT_TRUE((wm->flags & InputHint) && wm->input);
    XFree(wm);

    // A title that is not UTF-8 shows its bytes as Latin-1.
    s.backend->setTitle(s.id, "A\xE9" "B");
    uint32_t icon[] = {0xFF000000, 0x00FFFFFF};
    s.backend->setIcon(s.id, 2, 1, icon);
    s.backend->setCursor(s.id, display::Cursor::Wait);
    EXPECT_EQ(settle(*s.backend, s.id), std::vector<std::string>{});
    EXPECT_EQ(bytes(s.id, atom("_NET_WM_NAME")), "A\xC3\xA9" "B");
    EXPECT_EQ(bytes(s.id, XA_WM_NAME), "A\xE9" "B");
    EXPECT_EQ(longs(s.id, atom("_NET_WM_ICON")), (std::vector<long>{2, 1, (long)0xFF000000, 0x00FFFFFF}));
    g = geometry(s.id);
    EXPECT_EQ(std::vector<int>({g.x, g.y, g.w, g.h}), std::vector<int>({50, 60, 200, 100}))
        << "moved or resized";
}

// Started by a launcher with startup notification: the window carries the
// launch's id and time before it is mapped, says whose it is, and once it
// is shown the launcher hears "remove" for that id; the programs we start
// do not inherit the id.
TEST(Window, EndsTheLaunchersStartupNotification) {
    Window root = DefaultRootWindow(xdpy);
    XSelectInput(xdpy, root, PropertyChangeMask);
    XSync(xdpy, False);
    const char id[] = "launcher-42 \"quoted\"_TIME1234";
    setenv("DESKTOP_STARTUP_ID", id, 1);
    {
        Shown s;
        ASSERT_TRUE(s.backend);
        EXPECT_EQ(getenv("DESKTOP_STARTUP_ID"), nullptr);
        EXPECT_EQ(bytes(s.id, atom("_NET_STARTUP_ID")), id);
        EXPECT_EQ(longs(s.id, atom("_NET_WM_USER_TIME")), std::vector<long>{1234});
        EXPECT_EQ(longs(s.id, atom("_NET_WM_PID")), std::vector<long>{(long)getpid()});
        EXPECT_FALSE(bytes(s.id, XA_WM_CLIENT_MACHINE).empty());

        std::string message;
        Atom begin = atom("_NET_STARTUP_INFO_BEGIN"), more = atom("_NET_STARTUP_INFO");
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (message.find('\0') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            XEvent ev;
            if (!XCheckTypedEvent(xdpy, ClientMessage, &ev)) {
                pollfd p{ConnectionNumber(xdpy), POLLIN, 0};
                poll(&p, 1, 50);
                continue;
            }
            if (ev.xclient.message_type == begin) message.clear();
            if (ev.xclient.message_type == begin || ev.xclient.message_type == more)
                message.append(ev.xclient.data.b, 20);
        }
        EXPECT_EQ(message.substr(0, message.find('\0')),
                  "remove: ID=\"launcher-42 \\\"quoted\\\"_TIME1234\"");
        // A second window of the program starts no second message.
        NativeId other = s.backend->create(10, 10, 50, 50, "Other");
        s.backend->map(other, false);
        done(*s.backend);
        EXPECT_EQ(bytes(other, atom("_NET_STARTUP_ID")), "");
        EXPECT_EQ(longs(other, atom("_NET_WM_PID")), std::vector<long>{(long)getpid()});
    }
    XSelectInput(xdpy, root, NoEventMask);
}

// The hourglass as the server shows it: black ink, white glass inside each
// row's ink, nothing around it, its hot spot at the waist.
TEST(Window, TheHourglassIsOurPicture) {
    Shown s;
    ASSERT_TRUE(s.backend);
    int event, error;
    if (!XFixesQueryExtension(xdpy, &event, &error)) GTEST_SKIP() << "no XFIXES to read the cursor";
    XWarpPointer(xdpy, None, s.id, 0, 0, 0, 0, 20, 20);
    s.backend->setCursor(s.id, display::Cursor::Wait);
    settle(*s.backend, s.id);
    XFixesCursorImage *image = XFixesGetCursorImage(xdpy);
    ASSERT_TRUE(image);
    const char *expected[16] = {
        "XXXXXXXXXXXXXXX.", "XwwwwwwwwwwwwwX.", "XXXXXXXXXXXXXXX.", ".XwwwwwwwwwwwX..",
        ".XwXXXXXXXXXwX..", "..XwXXXXXXXwX...", "...XwXXXXXwX....", "....XwXXXwX.....",
        "....XwwXwwX.....", "...XwwwXwwwX....", "..XwwwwXwwwwX...", ".XwwwwXXXwwwwX..",
        ".XwwXXXXXXXwwX..", "XXXXXXXXXXXXXXX.", "XwwwwwwwwwwwwwX.", "XXXXXXXXXXXXXXX.",
    };
    std::string got;
    if (image->width == 16 && image->height == 16)
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 16; x++) {
                unsigned long p = image->pixels[y * 16 + x] & 0xFFFFFFFF;
                got += p == 0xFF000000 ? 'X' : p == 0xFFFFFFFF ? 'w' : (p >> 24) == 0 ? '.' : '?';
            }
            got += '\n';
        }
    std::string want;
    for (const char *row : expected) want += std::string(row) + "\n";
    EXPECT_EQ(got, want);
    EXPECT_EQ(image->xhot, 7);
    EXPECT_EQ(image->yhot, 8);
    XFree(image);
}

TEST(Window, PresentsThePixelsAndOnlyTheDirtyRectangle) {
    Shown s;
    ASSERT_TRUE(s.backend);
    EXPECT_EQ(readBack(s.id, 200, 100), s.pixels);

    std::vector<uint32_t> expected = s.pixels;
    std::vector<uint32_t> changed(s.pixels.size(), 0x123456);
    display::Rect dirty{10, 20, 30, 15};
    for (int y = dirty.y; y < dirty.y + dirty.h; y++)
        for (int x = dirty.x; x < dirty.x + dirty.w; x++) expected[(size_t)y * 200 + x] = 0x123456;
    s.backend->present(s.id, {changed.data(), 200, 100}, dirty);
    // A rectangle reaching out of the window is cut to it.
    s.backend->present(s.id, {changed.data(), 200, 100}, {190, 95, 50, 50});
    for (int y = 95; y < 100; y++)
        for (int x = 190; x < 200; x++) expected[(size_t)y * 200 + x] = 0x123456;
    settle(*s.backend, s.id);
    EXPECT_EQ(readBack(s.id, 200, 100), expected);
    // And the screen shows it there.
    std::vector<uint32_t> screen = readBack(DefaultRootWindow(xdpy), 250, 160);
    EXPECT_EQ(screen[(size_t)(60 + 25) * 250 + 50 + 15], 0x123456u);
    EXPECT_EQ(screen[(size_t)60 * 250 + 50], s.pixels[0]);
}

// A picture beyond the 256 KB that XPutImage puts in one request (a dialog
// at 192 DPI) reaches the window whole in its bands, and so does a large
// rectangle of it that is narrower than the window.
TEST(Window, PresentsAPictureLargerThanOneRequestWhole) {
    const int w = 500, h = 400;  // on the check's screen of 640 by 480
    Shown s(0, 0, w, h);
    ASSERT_TRUE(s.backend);
    EXPECT_EQ(readBack(s.id, w, h), s.pixels);
    std::vector<uint32_t> expected = s.pixels, changed(s.pixels.size());
    for (size_t i = 0; i < changed.size(); i++) changed[i] = 0xFFFFFF - s.pixels[i];
    display::Rect dirty{37, 41, 400, 300};
    for (int y = dirty.y; y < dirty.y + dirty.h; y++)
        for (int x = dirty.x; x < dirty.x + dirty.w; x++) expected[(size_t)y * w + x] = changed[(size_t)y * w + x];
    s.backend->present(s.id, {changed.data(), w, h}, dirty);
    settle(*s.backend, s.id);
    EXPECT_EQ(readBack(s.id, w, h), expected);
}

struct KeyCase {
    std::vector<KeySym> chord;
    std::vector<std::string> events;
};

TEST(Input, KeysArriveWithCodeModifiersAndText) {
    Shown s;
    ASSERT_TRUE(s.backend);
    const KeyCase cases[] = {
        {{XK_a}, {"down A 'a'", "up A"}},
        {{XK_Shift_L, XK_a}, {"down Shift ''", "down A+shift 'A'", "up A+shift", "up Shift+shift"}},
        {{XK_Return}, {"down Return ''", "up Return"}},
        {{XK_Alt_L, XK_space}, {"down Alt ''", "down Space+alt ''", "up Space+alt", "up Alt+alt"}},
        {{XK_Tab}, {"down Tab ''", "up Tab"}},
        {{XK_Shift_L, XK_Tab}, {"down Shift ''", "down Tab+shift ''", "up Tab+shift", "up Shift+shift"}},
        {{XK_Control_L, XK_c}, {"down Ctrl ''", "down C+ctrl ''", "up C+ctrl", "up Ctrl+ctrl"}},
        {{XK_Shift_L, XK_1}, {"down Shift ''", "down 1+shift '!'", "up 1+shift", "up Shift+shift"}},
        {{XK_space}, {"down Space ' '", "up Space"}},
        {{XK_minus}, {"down Minus '-'", "up Minus"}},
        {{XK_Escape}, {"down Esc ''", "up Esc"}},
        {{XK_BackSpace}, {"down Back ''", "up Back"}},
        {{XK_Delete}, {"down Del ''", "up Del"}},
        {{XK_Left}, {"down Left ''", "up Left"}},
        {{XK_Home}, {"down Home ''", "up Home"}},
        {{XK_Next}, {"down Next ''", "up Next"}},
        {{XK_F4}, {"down F4 ''", "up F4"}},
        {{XK_F12}, {"down F12 ''", "up F12"}},
        {{XK_F10}, {"down F10 ''", "up F10"}},
        {{XK_Menu}, {"down Menu ''", "up Menu"}},
    };
    for (const KeyCase &c : cases) {
        chord(c.chord);
        // The first key pressed is the last let go.
        unsigned first = 0;
        auto got = collect(*s.backend, [&](const Event &e) {
            if (!first && e.kind == K::KeyDown) first = e.vk;
            return e.kind == K::KeyUp && e.vk == first;
        });
        EXPECT_EQ(lines(got), c.events) << "chord starting " << XKeysymToString(c.chord[0]);
    }
    EXPECT_EQ(settle(*s.backend, s.id), std::vector<std::string>{});
}

// A keycode the server's map leaves without a symbol, for a test to give
// one for a while; 0 when there is none.
KeyCode spareKeycode() {
    int low, high;
    XDisplayKeycodes(xdpy, &low, &high);
    for (int k = high; k >= low; k--)
        if (XkbKeycodeToKeysym(xdpy, k, 0, 0) == NoSymbol) return k;
    return 0;
}

// Gives the spare keycode the symbol (NoSymbol gives it back), and with one taps it.
void mapSpare(KeyCode spare, KeySym sym) {
    XChangeKeyboardMapping(xdpy, spare, 1, &sym, 1);
    XSync(xdpy, False);
}
void tapAs(KeyCode spare, KeySym sym) {
    mapSpare(spare, sym);
    XTestFakeKeyEvent(xdpy, spare, True, 0);
    XTestFakeKeyEvent(xdpy, spare, False, 0);
}

// Keys of other layouts: a spare keycode is given a keysym for a while.
TEST(Input, KeysOfOtherLayoutsTypeUtf8) {
    Shown s;
    ASSERT_TRUE(s.backend);
    KeyCode spare = spareKeycode();
    ASSERT_NE(spare, 0) << "no spare keycode";
    const std::pair<KeySym, const char *> cases[] = {
        {XK_eacute, "\xC3\xA9"}, {XK_Cyrillic_a, "\xD0\xB0"}, {0x10020AC /* euro sign */, "\xE2\x82\xAC"}};
    for (auto [sym, text] : cases) {
        tapAs(spare, sym);
        syncInput();
        auto got = collect(*s.backend, [](const Event &e) { return e.kind == K::KeyUp; });
        EXPECT_EQ(lines(got), (std::vector<std::string>{std::string("down 0x00 '") + text + "'", "up 0x00"}))
            << XKeysymToString(sym);
    }
    mapSpare(spare, NoSymbol);
}

// Caps Lock types letters in capitals, and leaves the other keys alone.
TEST(Input, CapsLockTypesCapitals) {
    Shown s;
    ASSERT_TRUE(s.backend);
    XkbLockModifiers(xdpy, XkbUseCoreKbd, LockMask, LockMask);
    XSync(xdpy, False);
    chord({XK_a});
    chord({XK_1});
    chord({XK_Shift_L, XK_b});
    XkbLockModifiers(xdpy, XkbUseCoreKbd, LockMask, 0);
    XSync(xdpy, False);
    std::vector<std::string> typed;
    for (const std::string &line : settle(*s.backend, s.id))
        if (line.rfind("down", 0) == 0) typed.push_back(line);
    EXPECT_EQ(typed, (std::vector<std::string>{"down A 'A'", "down 1 '1'", "down Shift ''", "down B+shift 'b'"}));
}

// A dead key, or the compose key and two more, type one character with
// the key that ends them; the keys that lead up to it type nothing.  Each
// case starts on a window of its own, so the first key of a run is the
// dead one.
TEST(Input, DeadAndComposeKeysTypeOneCharacter) {
    KeyCode spare = spareKeycode();
    ASSERT_NE(spare, 0) << "no spare keycode";
    const struct {
        KeySym lead;
        std::vector<KeySym> rest;
    } cases[] = {{XK_dead_acute, {XK_e}}, {XK_dead_diaeresis, {XK_u}}, {XK_Multi_key, {XK_apostrophe, XK_e}}};
    for (const auto &c : cases) {
        Shown s;
        ASSERT_TRUE(s.backend);
        tapAs(spare, c.lead);
        for (KeySym k : c.rest) chord({k});
        std::vector<std::string> typed;
        for (const std::string &line : settle(*s.backend, s.id))
            if (line.rfind("down", 0) == 0 && line.find("''") == std::string::npos) typed.push_back(line);
        // The input method hands back what it composed as a key of its own.
        const char *expected = c.lead == XK_dead_diaeresis ? "down 0x00 '\xC3\xBC'" : "down 0x00 '\xC3\xA9'";
        EXPECT_EQ(typed, std::vector<std::string>{expected}) << XKeysymToString(c.lead);
    }
    mapSpare(spare, NoSymbol);
}

// A key held down repeats as presses alone, with one release at the end:
// the keyboard extension, taken up after the first picture, says so.
TEST(Input, AHeldKeyRepeatsAsPressesAlone) {
    Shown s;
    ASSERT_TRUE(s.backend);
    unsigned delay = 0, interval = 0;
    ASSERT_TRUE(XkbGetAutoRepeatRate(xdpy, XkbUseCoreKbd, &delay, &interval));
    XkbSetAutoRepeatRate(xdpy, XkbUseCoreKbd, 50, 20);
    XSync(xdpy, False);
    KeyCode a = XKeysymToKeycode(xdpy, XK_a);
    XTestFakeKeyEvent(xdpy, a, True, 0);
    syncInput();
    int downs = 0;
    auto held = collect(*s.backend, [&](const Event &e) { return e.kind == K::KeyDown && ++downs == 4; });
    XTestFakeKeyEvent(xdpy, a, False, 0);
    syncInput();
    auto let = collect(*s.backend, [](const Event &e) { return e.kind == K::KeyUp; });
    XkbSetAutoRepeatRate(xdpy, XkbUseCoreKbd, delay, interval);
    XSync(xdpy, False);
    held.insert(held.end(), let.begin(), let.end());
    std::vector<std::string> got = lines(held);
    while (got.size() > 5 && got[4] == "down A 'a'") got.erase(got.begin() + 4);  // more repeats
    EXPECT_EQ(got, (std::vector<std::string>{"down A 'a'", "down A 'a'", "down A 'a'", "down A 'a'",
                                             "up A"}));
}

TEST(Input, ClickAfterMotionThatFolds) {
    Shown s;
    ASSERT_TRUE(s.backend);
    for (int i = 0; i < 5; i++) XTestFakeMotionEvent(xdpy, DefaultScreen(xdpy), 60 + i * 5, 70 + i * 7, 0);
    syncInput();
    XTestFakeButtonEvent(xdpy, 1, True, 0);
    XTestFakeButtonEvent(xdpy, 1, False, 0);
    syncInput();
    auto got = collect(*s.backend, [](const Event &e) { return e.kind == K::ButtonUp; });
    EXPECT_EQ(lines(got), (std::vector<std::string>{"motion 30,38 (80,98)", "press 1 30,38 (80,98)",
                                                    "release 1 30,38 (80,98)"}));
    // The wheel is no button of the layer's: a notch up (4) or down (5)
    // is one wheel event, and its tilt (6, 7) nothing.
    for (unsigned button : {4, 5, 6, 7, 3}) {
        XTestFakeButtonEvent(xdpy, button, True, 0);
        XTestFakeButtonEvent(xdpy, button, False, 0);
    }
    syncInput();
    EXPECT_EQ(settle(*s.backend, s.id),
              (std::vector<std::string>{"wheel 120 30,38 (80,98)", "wheel -120 30,38 (80,98)",
                                        "press 3 30,38 (80,98)", "release 3 30,38 (80,98)"}));
}

// The first notch opens XInput2, whose events then replace the core
// protocol's for the pointer: the clicks, the motion and the notches after
// it must still come, each as before.
TEST(Input, AfterTheFirstNotchThePointerComesThroughXInput2AsBefore) {
    Shown s;
    ASSERT_TRUE(s.backend);
    XTestFakeMotionEvent(xdpy, DefaultScreen(xdpy), 80, 98, 0);
    XTestFakeButtonEvent(xdpy, 4, True, 0);
    XTestFakeButtonEvent(xdpy, 4, False, 0);
    syncInput();
    EXPECT_EQ(settle(*s.backend, s.id), (std::vector<std::string>{"motion 30,38 (80,98)", "wheel 120 30,38 (80,98)"}));
    XTestFakeMotionEvent(xdpy, DefaultScreen(xdpy), 90, 100, 0);
    for (unsigned button : {1, 5, 7, 3}) {
        XTestFakeButtonEvent(xdpy, button, True, 0);
        XTestFakeButtonEvent(xdpy, button, False, 0);
    }
    XTestFakeKeyEvent(xdpy, XKeysymToKeycode(xdpy, XK_Shift_L), True, 0);
    XTestFakeButtonEvent(xdpy, 1, True, 0);
    XTestFakeButtonEvent(xdpy, 1, False, 0);
    XTestFakeKeyEvent(xdpy, XKeysymToKeycode(xdpy, XK_Shift_L), False, 0);
    syncInput();
    std::vector<std::string> got = settle(*s.backend, s.id);
    std::vector<std::string> pointer;
    for (const std::string &line : got)
        if (line.rfind("down", 0) != 0 && line.rfind("up", 0) != 0) pointer.push_back(line);
    EXPECT_EQ(pointer, (std::vector<std::string>{"motion 40,40 (90,100)", "press 1 40,40 (90,100)",
                                                 "release 1 40,40 (90,100)", "wheel -120 40,40 (90,100)",
                                                 "press 3 40,40 (90,100)", "release 3 40,40 (90,100)",
                                                 "press 1+shift 40,40 (90,100)",
                                                 "release 1+shift 40,40 (90,100)"}));
}

// A smooth device's axis: its position grows as it scrolls down, by its
// increment a notch; the layer counts 120 a notch, up positive.
TEST(Input, SmoothStepsBecomeTheirShareOfANotch) {
    struct Case {
        const char *name;
        double increment;
        std::vector<double> positions;
        std::vector<int> deltas;
    };
    const Case cases[] = {
        {"the first position only sets where it is", 15, {100}, {0}},
        {"a notch down", 15, {100, 115}, {0, -120}},
        {"a notch up", 15, {100, 85}, {0, 120}},
        {"a third of a notch", 15, {0, 5, 10, 15}, {0, -40, -40, -40}},
        {"two notches at once", 1, {3, 5}, {0, -240}},
        {"an inverted axis", -15, {100, 115}, {0, 120}},
        {"no increment scrolls nothing", 0, {0, 50}, {0, 0}},
    };
    for (const Case &c : cases) {
        display::x11::ScrollAxis axis;
        axis.number = 3;
        axis.increment = c.increment;
        std::vector<int> got;
        for (double p : c.positions) got.push_back(display::x11::scrollDelta(axis, p));
        EXPECT_EQ(got, c.deltas) << c.name;
    }
    // Forgotten (the pointer left), the next position starts afresh.
    display::x11::ScrollAxis axis;
    axis.increment = 10;
    display::x11::scrollDelta(axis, 0);
    axis.known = false;
    EXPECT_EQ(display::x11::scrollDelta(axis, 500), 0);
    EXPECT_EQ(display::x11::scrollDelta(axis, 510), -120);
}

TEST(Window, MovesAndReportsOnlyMovesByOthers) {
    Shown s;
    ASSERT_TRUE(s.backend);
    s.backend->move(s.id, 100, 120, 220, 110);
    // Its own move is no news to the layer; the grown part wants pixels.
    EXPECT_EQ(settle(*s.backend, s.id), std::vector<std::string>{"expose"});
    Geometry g = geometry(s.id);
    EXPECT_EQ(std::vector<int>({g.x, g.y, g.w, g.h}), std::vector<int>({100, 120, 220, 110}));
    XSizeHints hints{};
    long supplied;
    XGetWMNormalHints(xdpy, s.id, &hints, &supplied);
    EXPECT_EQ(std::vector<int>({hints.min_width, hints.max_width, hints.min_height, hints.max_height}),
              std::vector<int>({220, 220, 110, 110}));

    // As a window manager would: a real move, then its own notice.
    XMoveWindow(xdpy, s.id, 150, 130);
    XSync(xdpy, False);
    EXPECT_EQ(settle(*s.backend, s.id), std::vector<std::string>{"configured 150,130"});
    XEvent notice{};
    notice.xconfigure.type = ConfigureNotify;
    notice.xconfigure.event = notice.xconfigure.window = s.id;
    notice.xconfigure.x = 160, notice.xconfigure.y = 140;
    notice.xconfigure.width = 220, notice.xconfigure.height = 110;
    XSendEvent(xdpy, s.id, False, StructureNotifyMask, &notice);
    XSync(xdpy, False);
    EXPECT_EQ(settle(*s.backend, s.id), std::vector<std::string>{"configured 160,140"});
}

// The activation that follows a map asks again for the raise and the
// focus the map has just sent; any other window's asking in between is
// still carried out.
TEST(Window, RaiseAndFocusAfterAnotherWindowsMapStillHappen) {
    auto b = openBackend();
    ASSERT_TRUE(b);
    NativeId first = b->create(10, 10, 100, 80, "First"), second = b->create(40, 30, 100, 80, "Second");
    auto topmost = [&] {
        Window rootOut, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(xdpy, DefaultRootWindow(xdpy), &rootOut, &parent, &children, &count);
        Window top = 0;
        for (unsigned i = 0; i < count; i++)
            if (children[i] == (Window)first || children[i] == (Window)second) top = children[i];
        if (children) XFree(children);
        return (NativeId)top;
    };
    // The backend's requests reach the server on a connection of their
    // own: the state is waited for, with the backend reading its events
    // (the focus of a window not yet mapped is taken at its MapNotify).
    auto shows = [&](NativeId on) {
        Event e;
        for (int i = 0; i < 200 && !(focused() == (Window)on && topmost() == on); i++) {
            while (b->nextEvent(e, 0)) {}
            usleep(5000);
        }
        return focused() == (Window)on && topmost() == on;
    };
    b->map(first, false);
    b->raise(first);
    b->focus(first);
    EXPECT_TRUE(shows(first));
    b->map(second, false);
    b->raise(first);
    b->focus(first);
    EXPECT_TRUE(shows(first)) << "the second window kept what the first asked for";
    b->map(second, false);  // already mapped: raised and focused again
    b->raise(second);
    b->focus(second);
    EXPECT_TRUE(shows(second));
}

TEST(Window, FocusComesAndGoesButNotForGrabs) {
    auto b = openBackend();
    ASSERT_TRUE(b);
    NativeId id = b->create(50, 60, 200, 100, "Focus");
    b->map(id, false);
    EXPECT_EQ(settle(*b, id), (std::vector<std::string>{"expose", "focus in"}));

    Window other = otherWindow(300, 300, 50, 50);
    XSetInputFocus(xdpy, other, RevertToParent, CurrentTime);
    XSync(xdpy, False);
    EXPECT_EQ(settle(*b, id), std::vector<std::string>{"focus out"});
    b->focus(id);
    EXPECT_EQ(settle(*b, id), std::vector<std::string>{"focus in"});
    EXPECT_EQ(focused(), (Window)id);

    // Another client's grab (a menu, say) leaves the focus where it is,
    // but the layer hears that the keyboard, or the pointer over the
    // window, was taken: a key held meanwhile was not held for it alone.
    XGrabKeyboard(xdpy, other, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XUngrabKeyboard(xdpy, CurrentTime);
    XSync(xdpy, False);
    EXPECT_EQ(settle(*b, id), std::vector<std::string>{"grabbed"});
    XTestFakeMotionEvent(xdpy, DefaultScreen(xdpy), 100, 100, 0);
    syncInput();
    XGrabPointer(xdpy, other, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XUngrabPointer(xdpy, CurrentTime);
    XSync(xdpy, False);
    EXPECT_EQ(settle(*b, id), (std::vector<std::string>{"motion 50,40 (100,100)", "grabbed"}));
    XDestroyWindow(xdpy, other);
    XSync(xdpy, False);
}

// Two windows shown one after the other before the events are read: the
// first one's FocusIn, made before the second took the focus, is history
// and is not handed on (acting on it would take the focus back).
TEST(Window, AFocusInOlderThanTheLatestFocusRequestIsLetGo) {
    auto b = openBackend();
    ASSERT_TRUE(b);
    NativeId first = b->create(50, 60, 200, 100, "First");
    NativeId second = b->create(100, 120, 200, 100, "Second");
    b->map(first, false);
    b->map(second, false);
    std::vector<std::string> focusIns;
    for (const Event &e : settledEvents(*b, second))
        if (e.kind == kFocusIn) focusIns.push_back(e.window == first ? "first" : "second");
    EXPECT_EQ(focusIns, std::vector<std::string>{"second"});
    EXPECT_EQ(focused(), (Window)second);
}

// The first picture goes to the server right behind the map, with no wait
// for the map's answer between: with the server held by another client,
// map and present return at once, and once it is let go the picture is in
// the window (sent after the map; before, it would be lost), with no
// repaint asked for, and the window has the focus, taken at its MapNotify.
TEST(Window, ThePictureFollowsTheMapWithoutAWaitAndTheFocusComesAtTheMapNotify) {
    if (windowManagerRuns()) GTEST_SKIP() << "a window manager runs: the map waits for it";
    auto b = openBackend();
    ASSERT_TRUE(b);
    NativeId id = b->create(50, 60, 60, 40, "Held");
    std::vector<uint32_t> pixels(60 * 40);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (uint32_t)(i * 2654435761u) & 0xFFFFFF;
    XGrabServer(xdpy);
    XSync(xdpy, False);
    auto t0 = std::chrono::steady_clock::now();
    b->map(id, false);
    b->raise(id);
    b->focus(id);
    b->present(id, {pixels.data(), 60, 40}, {0, 0, 60, 40});
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
    XUngrabServer(xdpy);
    XSync(xdpy, False);
    EXPECT_LT(took.count(), 100) << "map or present waited for the server";
    EXPECT_EQ(settle(*b, id), std::vector<std::string>{"focus in"});
    EXPECT_EQ(focused(), (Window)id);
    EXPECT_EQ(readBack(id, 60, 40), pixels);
}

// The map's own Expose, made before the server read the present behind
// it, needs no repaint where that present drew; one outside what it drew,
// or made after it, does.
TEST(Window, AnExposeOlderThanThePresentThatCoveredItIsDropped) {
    if (windowManagerRuns()) GTEST_SKIP() << "a window manager runs: the map waits for it";
    const display::Rect whole{0, 0, 80, 50}, left{0, 0, 40, 50}, corner{5, 5, 10, 10};
    struct Case {
        const char *name;
        std::vector<display::Rect> presents;
        std::vector<std::string> events;
    } cases[] = {
        {"nothing presented", {}, {"expose", "focus in"}},
        {"the whole window", {whole}, {"focus in"}},
        {"a part of it", {left}, {"expose", "focus in"}},
        {"the whole, then a part", {whole, corner}, {"focus in"}},
        {"a part, then the whole", {corner, whole}, {"focus in"}},
    };
    std::vector<uint32_t> pixels(80 * 50, 0x336699);
    for (const Case &c : cases) {
        auto b = openBackend();
        ASSERT_TRUE(b);
        NativeId id = b->create(40, 40, 80, 50, "Exposed");
        b->map(id, false);
        for (const display::Rect &r : c.presents) b->present(id, {pixels.data(), 80, 50}, r);
        EXPECT_EQ(settle(*b, id), c.events) << c.name;
        // An exposure made after the present is drawn again.
        if (c.presents.empty()) continue;
        Window over = otherWindow(50, 50, 20, 20);
        XUnmapWindow(xdpy, over);
        XSync(xdpy, False);
        EXPECT_EQ(settle(*b, id), std::vector<std::string>{"expose"}) << c.name;
        XDestroyWindow(xdpy, over);
    }
}

// Under a window manager the map waits for it: a focus asked for before
// the window is viewable (X would refuse it) is taken when its MapNotify
// comes, and of two such windows the one asked for last gets it.  The
// check plays the window manager here, mapping the windows when it likes.
TEST(Window, AFocusAskedBeforeTheWindowManagerMapsIsTakenAtTheMapNotify) {
    if (windowManagerRuns()) GTEST_SKIP() << "a window manager runs: the check cannot play one";
    Window root = DefaultRootWindow(xdpy);
    XSelectInput(xdpy, root, SubstructureRedirectMask);
    XSync(xdpy, False);
    auto b = openBackend();
    ASSERT_TRUE(b);
    NativeId first = b->create(10, 10, 60, 40, "First"), second = b->create(90, 10, 60, 40, "Second");
    b->map(first, false);
    b->map(second, false);
    b->focus(first);
    EXPECT_EQ(settle(*b, first), std::vector<std::string>{});
    EXPECT_EQ(geometry(first).mapState, IsUnmapped);
    XMapWindow(xdpy, second);
    XSync(xdpy, False);
    EXPECT_EQ(settle(*b, second), std::vector<std::string>{"expose"}) << "the focus went to the window asked before";
    XMapWindow(xdpy, first);
    XSync(xdpy, False);
    EXPECT_EQ(settle(*b, first), (std::vector<std::string>{"expose", "focus in"}));
    EXPECT_EQ(focused(), (Window)first);
    // Such a focus is the latest request from when it is asked: the
    // FocusIn of the window focused just before is history.
    NativeId third = b->create(170, 10, 60, 40, "Third");
    b->focus(second);
    b->map(third, false);
    EXPECT_EQ(settle(*b, second), std::vector<std::string>{"focus out"});
    XMapWindow(xdpy, third);
    XSync(xdpy, False);
    EXPECT_EQ(settle(*b, third), (std::vector<std::string>{"expose", "focus out", "focus in"}));
    EXPECT_EQ(focused(), (Window)third);
    b.reset();
    XSelectInput(xdpy, root, NoEventMask);
    XSync(xdpy, False);
}

// The monitors as RandR tells them (Xvfb's one, the whole screen), and the
// pointer where it was put.
TEST(Open, MonitorsAndThePointer) {
    auto b = openBackend();
    ASSERT_TRUE(b);
    auto monitors = b->monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].rect.x, 0);
    EXPECT_EQ(monitors[0].rect.w, b->screenWidth());
    EXPECT_EQ(monitors[0].rect.h, b->screenHeight());
    XWarpPointer(xdpy, None, DefaultRootWindow(xdpy), 0, 0, 0, 0, 123, 45);
    XSync(xdpy, False);
    int x = 0, y = 0;
    ASSERT_TRUE(b->pointer(x, y));
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
}

TEST(Window, ExposuresFoldIntoOne) {
    Shown s;
    ASSERT_TRUE(s.backend);
    // Two windows over ours, gone at once: several exposed rectangles.
    Window a = otherWindow(60, 70, 40, 30), c = otherWindow(150, 100, 40, 30);
    XUnmapWindow(xdpy, a);
    XUnmapWindow(xdpy, c);
    XSync(xdpy, False);
    EXPECT_EQ(settle(*s.backend, s.id), std::vector<std::string>{"expose"});
    XDestroyWindow(xdpy, a);
    XDestroyWindow(xdpy, c);
}

TEST(Window, IconifiedAndRestoredByOthers) {
    Shown s;
    ASSERT_TRUE(s.backend);
    Atom wmState = atom("WM_STATE");
    auto setState = [&](long state) {
        long data[2] = {state, None};
        XChangeProperty(xdpy, s.id, wmState, wmState, 32, PropModeReplace, (unsigned char *)data, 2);
        XSync(xdpy, False);
    };
    // A window manager unmaps a window it iconifies...
    XUnmapWindow(xdpy, s.id);
    XSync(xdpy, False);
    EXPECT_EQ(settle(*s.backend, s.id), (std::vector<std::string>{"iconified", "focus out"}));
    XMapWindow(xdpy, s.id);
    XSync(xdpy, False);
    EXPECT_EQ(settle(*s.backend, s.id), (std::vector<std::string>{"restored", "expose"}));
    // ...or, compositing, only says so in WM_STATE.
    setState(IconicState);
    setState(IconicState);
    EXPECT_EQ(settle(*s.backend, s.id), std::vector<std::string>{"iconified"});
    setState(NormalState);
    EXPECT_EQ(settle(*s.backend, s.id), std::vector<std::string>{"restored"});
    // A reparenting window manager's unmapping of a normal window is none.
    XUnmapWindow(xdpy, s.id);
    XMapWindow(xdpy, s.id);
    XSync(xdpy, False);
    EXPECT_EQ(settle(*s.backend, s.id), std::vector<std::string>{"expose"});
}

// WM_STATE set before the window's first picture is read after it went out,
// not before.
TEST(Window, AStateBeforeTheFirstPictureIsReadAfterIt) {
    auto b = openBackend();
    ASSERT_TRUE(b);
    Atom wmState = atom("WM_STATE");
    auto setState = [&](NativeId id, long state) {
        long data[2] = {state, None};
        XChangeProperty(xdpy, id, wmState, wmState, 32, PropModeReplace, (unsigned char *)data, 2);
        XSync(xdpy, False);
    };
    NativeId id = b->create(10, 10, 60, 40, "State");
    b->map(id, false);
    done(*b);
    setState(id, IconicState);
    EXPECT_EQ(settle(*b, id), (std::vector<std::string>{"expose", "focus in"}));
    std::vector<uint32_t> pixels(60 * 40, 0xFFFFFF);
    b->present(id, {pixels.data(), 60, 40}, {0, 0, 60, 40});
    EXPECT_EQ(settle(*b, id), std::vector<std::string>{"iconified"});
}

TEST(Window, HiddenAndIconifiedByTheLayerWithoutNews) {
    if (windowManagerRuns()) GTEST_SKIP() << "a window manager runs: it shows icons its own way";
    Shown s;
    ASSERT_TRUE(s.backend);
    s.backend->iconify(s.id);
    EXPECT_EQ(settle(*s.backend, s.id), std::vector<std::string>{"focus out"});
    EXPECT_EQ(geometry(s.id).mapState, IsUnmapped) << "without a window manager an icon is off the screen";
    s.backend->map(s.id, false);
    EXPECT_EQ(settle(*s.backend, s.id), (std::vector<std::string>{"expose", "focus in"}));
    EXPECT_EQ(geometry(s.id).mapState, IsViewable);
    EXPECT_EQ(focused(), (Window)s.id);

    s.backend->unmap(s.id);
    EXPECT_EQ(settle(*s.backend, s.id), std::vector<std::string>{"focus out"});
    EXPECT_EQ(geometry(s.id).mapState, IsUnmapped);
    s.backend->map(s.id, true);
    EXPECT_EQ(settle(*s.backend, s.id), std::vector<std::string>{});
    EXPECT_EQ(geometry(s.id).mapState, IsUnmapped);
    XWMHints *wm = XGetWMHints(xdpy, s.id);
    ASSERT_TRUE(wm);
    EXPECT_EQ(wm->initial_state, IconicState);
    XFree(wm);
    s.backend->map(s.id, false);
    EXPECT_EQ(settle(*s.backend, s.id), (std::vector<std::string>{"expose", "focus in"}));
    EXPECT_EQ(geometry(s.id).mapState, IsViewable);
}

TEST(Window, IconifiedThroughTheWindowManager) {
    if (!windowManagerRuns())
        GTEST_SKIP() << "no window manager on this display: XIconifyWindow has nobody to ask";
    Shown s;
    ASSERT_TRUE(s.backend);
    s.backend->iconify(s.id);
    settle(*s.backend, s.id);
    EXPECT_EQ(longs(s.id, atom("WM_STATE")).at(0), IconicState);
    s.backend->map(s.id, false);
    settle(*s.backend, s.id);
    EXPECT_EQ(longs(s.id, atom("WM_STATE")).at(0), NormalState);
}

// Asks for the clipboard from the check's connection while the backend
// answers from nextEvent.
std::string askClipboard(display::Backend &b, Atom target, Atom *type) {
    Window requestor = XCreateSimpleWindow(xdpy, DefaultRootWindow(xdpy), 0, 0, 1, 1, 0, 0, 0);
    Atom property = atom("CHECK_CLIPBOARD");
    XConvertSelection(xdpy, atom("CLIPBOARD"), target, property, requestor, CurrentTime);
    XFlush(xdpy);
    XEvent ev;
    Event ignored;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!XCheckTypedWindowEvent(xdpy, requestor, SelectionNotify, &ev)) {
        if (std::chrono::steady_clock::now() > deadline) return "(no answer)";
        b.nextEvent(ignored, 10);
    }
    if (ev.xselection.property == None) return "(refused)";
    unsigned char *data = nullptr;
    int format;
    unsigned long count, after;
    XGetWindowProperty(xdpy, requestor, property, 0, 1 << 16, True, AnyPropertyType, type, &format, &count,
                       &after, &data);
    std::string out = format == 8 ? std::string((char *)data, count) : std::string();
    for (unsigned long i = 0; format == 32 && i < count; i++) {
        char *name = XGetAtomName(xdpy, ((Atom *)data)[i]);
        out += std::string(out.empty() ? "" : " ") + name;
        XFree(name);
    }
    if (data) XFree(data);
    XDestroyWindow(xdpy, requestor);
    return out;
}

TEST(Clipboard, TextGoesBetweenTwoConnections) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93";
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    if (child == 0) {
        // The other program: owns the clipboard and serves it till told.
        close(ready[0]);
        close(done[1]);
        std::string error;
        auto other = display::openX11(error);
        if (!other) _exit(2);
        other->setClipboardText(text);
        if (write(ready[1], "r", 1) != 1) _exit(3);
        pollfd fd{done[0], POLLIN, 0};
        Event e;
        while (poll(&fd, 1, 0) == 0) other->nextEvent(e, 10);
        _exit(0);
    }
    close(ready[1]);
    close(done[0]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    auto b = openBackend();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->clipboardText(), text);
    close(done[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    b->setClipboardText("na\xC3\xAFve");
    EXPECT_EQ(b->clipboardText(), "na\xC3\xAFve");
    Atom type = None;
    EXPECT_EQ(askClipboard(*b, atom("TARGETS"), &type), "TARGETS UTF8_STRING STRING TEXT");
    EXPECT_EQ(askClipboard(*b, atom("UTF8_STRING"), &type), "na\xC3\xAFve");
    EXPECT_EQ(type, atom("UTF8_STRING"));
    EXPECT_EQ(askClipboard(*b, XA_STRING, &type), "na\xEFve");
    EXPECT_EQ(type, XA_STRING);
    EXPECT_EQ(askClipboard(*b, XA_PIXMAP, &type), "(refused)");

    // An owner that never answers costs half a second, not the program.
    Window owner = XCreateSimpleWindow(xdpy, DefaultRootWindow(xdpy), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(xdpy, atom("CLIPBOARD"), owner, CurrentTime);
    XSync(xdpy, False);
    uint32_t t0 = b->now();
    EXPECT_EQ(b->clipboardText(), "");
    uint32_t waited = b->now() - t0;
    EXPECT_GE(waited, 400u);
    EXPECT_LT(waited, 1000u);
    XDestroyWindow(xdpy, owner);
    XSync(xdpy, False);
}

// A clipboard owner that answers with a property of 16 MiB (a letter, then
// four-byte characters, so the limit falls inside one): the paste takes
// the first 64 KiB and no more, cut before that character, in its usual
// time; Xlib never holds the rest; and the rest leaves the server.
TEST(Clipboard, AHugeAnswerIsCutAtTheLimit) {
    const std::string face = "\xF0\x9F\x98\x80";
    int ready[2], done[2], deleted[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    ASSERT_EQ(pipe(deleted), 0);
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        close(done[1]);
        close(deleted[0]);
        Display *d = XOpenDisplay(nullptr);
        if (!d) _exit(2);
        // An answer to a requestor that has gone (a try made again) is no error here.
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
        Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
        Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
        XSetSelectionOwner(d, clipboard, w, CurrentTime);
        if (XGetSelectionOwner(d, clipboard) != w) _exit(3);
        std::string huge = "a";
        while (huge.size() < (16u << 20)) huge += face;
        if (write(ready[1], "r", 1) != 1) _exit(4);
        Window requestor = None;
        Atom property = None;
        for (;;) {
            while (XPending(d)) {
                XEvent ev;
                XNextEvent(d, &ev);
                if (ev.type == SelectionRequest && ev.xselectionrequest.target == utf8) {
                    const XSelectionRequestEvent &r = ev.xselectionrequest;
                    requestor = r.requestor;
                    property = r.property;
                    XSelectInput(d, requestor, PropertyChangeMask);
                    const size_t slice = 4u << 20;  // well within a big request
                    for (size_t at = 0; at < huge.size(); at += slice)
                        XChangeProperty(d, requestor, property, utf8, 8,
                                        at ? PropModeAppend : PropModeReplace,
                                        (const unsigned char *)huge.data() + at,
                                        (int)std::min(slice, huge.size() - at));
                    XSelectionEvent reply{};
                    reply.type = SelectionNotify;
                    reply.requestor = requestor;
                    reply.selection = r.selection;
                    reply.target = r.target;
                    reply.property = property;
                    reply.time = r.time;
                    XSendEvent(d, requestor, False, NoEventMask, (XEvent *)&reply);
                    XFlush(d);
                } else if (ev.type == PropertyNotify && ev.xproperty.window == requestor &&
                           ev.xproperty.atom == property && ev.xproperty.state == PropertyDelete) {
                    if (write(deleted[1], "d", 1) != 1) _exit(5);
                }
            }
            pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {done[0], POLLIN, 0}};
            poll(fds, 2, -1);
            if (fds[1].revents) _exit(0);
        }
    }
    close(ready[1]);
    close(done[0]);
    close(deleted[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // The paste waits half a second for the owner.  A loaded machine can take
    // longer to move 16 MiB into the server; that try says nothing of the
    // paste, and is made again on a connection of its own, so that the late
    // answer goes to a window that is gone.
    std::unique_ptr<display::Backend> b;
    std::string text;
    uint32_t waited = 0;
    rusage before{}, after{};
    for (int attempt = 0; attempt < 3; attempt++) {
        b = openBackend();
        ASSERT_TRUE(b);
        getrusage(RUSAGE_SELF, &before);
        uint32_t t0 = b->now();
        text = b->clipboardText();
        waited = b->now() - t0;
        getrusage(RUSAGE_SELF, &after);
        if (!text.empty() || waited < 500) break;
    }

    std::string expected = "a";
    while (expected.size() + face.size() <= display::kMaxPaste) expected += face;
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected) << "the paste is not the owner's text cut before the limit";
    EXPECT_LT(waited, 1000u);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 8 * 1024) << "KiB more at the peak";
    // The backend's requests go out as it waits for events.
    pollfd fd{deleted[0], POLLIN, 0};
    Event ignored;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (poll(&fd, 1, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        b->nextEvent(ignored, 10);
    EXPECT_EQ(poll(&fd, 1, 0), 1) << "the rest of the property stays in the server";

    close(done[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(ready[0]);
    close(deleted[0]);
}

// The socket of the connection just opened: the newest socket we hold.
int connectionSocket() {
    int found = -1;
    for (int fd = 3; fd < 256; fd++) {
        char link[64] = {};
        std::string name = "/proc/self/fd/" + std::to_string(fd);
        if (readlink(name.c_str(), link, sizeof link - 1) > 0 && strncmp(link, "socket:", 7) == 0) found = fd;
    }
    return found;
}

// How the connection is lost: the server killed while the backend waits in
// nextEvent, or a request written into a socket that takes no more, as when
// the server goes away between Xlib's check that the socket takes more and
// its write, which SIGPIPE would end without a word.  For that the server
// is stopped, so that no end of the connection shows on our side before
// the write, and our side of the socket is shut for writing.
enum class Loss { ServerKilled, WriteRefused };

// Runs a program with a window on a server of its own, loses the
// connection, and says how the program ended.
void expectLossEndsWithAMessage(Loss loss) {
    int number[2], ready[2], errors[2], go[2];
    ASSERT_EQ(pipe(number), 0);
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(errors), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t server = fork();
    if (server == 0) {
        std::string fd = std::to_string(number[1]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        // A stopped server holding the program's standard error would keep
        // the reading below waiting for its end.
        for (int other : {ready[1], errors[1], go[1]}) close(other);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x200x24", "-nolisten", "tcp",
               (char *)nullptr);
        _exit(127);
    }
    close(number[1]);
    char digits[16] = {};
    pollfd started{number[0], POLLIN, 0};
    ASSERT_EQ(poll(&started, 1, 10000), 1) << "Xvfb did not start";
    ASSERT_GT(read(number[0], digits, sizeof digits - 1), 0);
    std::string name = ":" + std::to_string(atoi(digits));

    pid_t program = fork();
    if (program == 0) {
        dup2(errors[1], 2);
        setenv("DISPLAY", name.c_str(), 1);
        std::string error;
        auto b = display::openX11(error);
        if (!b) _exit(2);
        NativeId id = b->create(10, 10, 50, 50, "Doomed");
        b->map(id, false);
        Event e;
        if (loss == Loss::WriteRefused) b->nextEvent(e, 0);  // the window's requests are sent
        if (write(ready[1], "r", 1) != 1) _exit(3);
        if (loss == Loss::WriteRefused) {
            char started;
            if (read(go[0], &started, 1) != 1) _exit(3);
            shutdown(connectionSocket(), SHUT_WR);
            b->move(id, 20, 20, 50, 50);
        }
        while (b->nextEvent(e, -1)) {}
        _exit(4);
    }
    close(errors[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    if (loss == Loss::WriteRefused) {
        kill(server, SIGSTOP);
        ASSERT_EQ(write(go[1], "g", 1), 1);
    } else {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }

    std::string said;
    pollfd out{errors[0], POLLIN, 0};
    char buf[256];
    ssize_t n;
    while (poll(&out, 1, 5000) == 1 && (n = read(errors[0], buf, sizeof buf)) > 0) said.append(buf, n);
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    if (loss == Loss::WriteRefused) {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
    for (int fd : {number[0], ready[0], ready[1], errors[0], go[0], go[1]}) close(fd);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(said, std::string(program_invocation_short_name) + ": lost the connection to the X display\n");
}

TEST(Connection, LostServerEndsTheProgramWithAMessage) {
    for (Loss loss : {Loss::ServerKilled, Loss::WriteRefused}) {
        SCOPED_TRACE(loss == Loss::ServerKilled ? "server killed" : "write refused");
        expectLossEndsWithAMessage(loss);
    }
}

// For the harness's own test: a window of the backend at (50, 60),
// 200 × 100, all blue, that writes down each event it gets until Escape.
int echo(const char *title) {
    std::string error;
    auto b = display::openX11(error);
    if (!b) {
        fprintf(stderr, "x11_backend_check: %s\n", error.c_str());
        return 1;
    }
    NativeId id = b->create(50, 60, 200, 100, title);
    std::vector<uint32_t> blue(200 * 100, 0x0000FF);
    b->map(id, false);
    b->present(id, {blue.data(), 200, 100}, {0, 0, 200, 100});
    Event e;
    while (b->nextEvent(e, -1)) {
        if (e.kind == kExpose) b->present(id, {blue.data(), 200, 100}, {0, 0, 200, 100});
        if (e.kind == kExpose || e.kind == K::Motion) continue;
        printf("%s\n", describe(e).c_str());
        fflush(stdout);
        if (e.kind == K::KeyUp && e.vk == 0x1B) return 0;
    }
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--echo") return echo(argv[2]);
    testing::InitGoogleTest(&argc, argv);
    xdpy = XOpenDisplay(nullptr);
    if (!xdpy) {
        fprintf(stderr, "x11_backend_check: needs an X display (run it from test_x11_backend.sh)\n");
        return 1;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(xdpy, &event, &error, &major, &minor)) {
        fprintf(stderr, "x11_backend_check: the X server has no XTEST extension\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
