// USER's internals, shared by its files: the window manager's own view of
// a window and a class, and what each part of USER offers the others.  The
// window core comes first (windows, classes, window words, messages,
// painting, focus, the frame's drawing, scroll bars) and calls nothing
// above it; the input, the loop, the frame's modal loops and the menus
// rest on it.  The program and the controls never see this: they hold
// HWNDs.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "gdi/surface.h"

namespace user {

// The class of the layer's popup menus.
constexpr const char *kMenuClass = "#menu";

struct Class {
    std::string name;
    WNDCLASS wc{};
    FARPROC proc = 0;
    // The class keeps a background brush of its own with the colour of the
    // one it was given, so the program deleting its brush while windows of
    // the class live never leaves them without a background.
    HBRUSH background = 0;
    int systemColor = -1;  // hbrBackground given as COLOR_* + 1
};

struct ScrollBar {
    int min = 0, max = 0, pos = 0;
    bool shown() const { return max > min; }
};

struct Window {
    HWND hwnd = 0;
    Class *cls = nullptr;
    FARPROC proc = 0;
    HWND parent = 0;               // child windows
    HWND owner = 0;                // top-level windows: popups, dialogs, boxes
    std::vector<HWND> children;    // bottom to top: later ones paint over earlier ones
    DWORD style = 0;
    std::string text;
    WORD id = 0;
    HINSTANCE instance = 0;
    RECT rect{};                   // top-level: screen; child: the parent's client area
    bool visible = false, enabled = true, iconic = false, shownOnce = false;
    bool destroying = false, active = false;

    RECT update{};                 // client coordinates; empty when none
    bool hasUpdate = false, erase = false, ncDirty = false;

    // Top-level windows only.
    display::NativeId native = 0;
    bool iconOwed = false;         // the class's icon, given once the window is on the screen
    gdi::Surface surface;
    gdi::Box dirty;                // surface coordinates, to present
    HMENU systemMenu = 0;          // its own copy, made by GetSystemMenu

    ScrollBar vscroll;
    std::vector<uint8_t> extra;
};

// The window core's state, all of it: what the core's files keep between
// calls.  The windows themselves are KERNEL's handles (find).  Only the
// core's files touch it; the parts above ask through the functions below.
// Each of those parts keeps its own state in one object at the top of its
// file (input.cpp's and dialog.cpp's `state`, menu.cpp's `popup`).
struct Core {
    std::vector<std::unique_ptr<Class>> classes;  // class.cpp
    std::vector<HWND> topLevels;                  // window.cpp: creation order
    HWND focus = 0, active = 0;                   // focus.cpp
    std::deque<MSG> posted;                       // messages.cpp
    bool quitPending = false;
    int quitCode = 0;
    HCURSOR cursor = 0;                           // cursor.cpp: SetCursor's
    int cursorShows = 0;                          // ShowCursor's count
    std::map<display::Cursor, HCURSOR> stockCursors;
    std::map<const ICONRES *, HICON> icons;       // LoadIcon's, one per resource
    bool presented = false;                       // paint.cpp: a picture reached the screen
};
Core &core();

Window *find(HWND hwnd);
Class *findClass(LPCSTR name);  // without regard to case; null when none
bool isTopLevel(const Window &w);
Window *topLevelOf(HWND hwnd);
// Every top-level window, in creation order.
const std::vector<HWND> &topLevels();

// Insets of the non-client area: what lies between the window's rectangle
// and its client rectangle.
RECT insets(const Window &w);
bool hasCaption(const Window &w);
// The client rectangle in the window's own coordinates (0, 0 = its corner).
RECT clientInWindow(const Window &w);
// Where the window's corner lies on its top-level window's surface.
POINT windowOrigin(const Window &w);
POINT clientOrigin(const Window &w);  // on the surface
// What was drawn on the top-level window's surface, to present.  Below the
// painting, so the frame's and scroll bars' drawing need nothing of it.
void markDirty(Window &w, const gdi::Box &surfaceBox);

LRESULT call(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// What a window whose procedure was freed under it still gets: the default
// handling, DefWindowProc, which is above the core (it runs the system
// menu and the frame's loops); the start-up gives it.
extern WNDPROCFN defaultProc;

// How a window's own copy of the system menu goes with the window: set by
// the menus when they make the first copy, so the core, below them, calls
// no menu code.
extern void (*dropSystemMenu)(HWND hwnd);

// Painting (paint.cpp).
void invalidateClient(Window &w, const RECT *rect, bool erase);
void invalidateAll(Window &w);  // frame and client, and the children
HWND nextToPaint();             // pre-order, parents before children
void paintFrame(Window &w);     // draws the non-client area now
void presentAll();
void ensureNative(Window &w);
void giveOwedIcon(Window &w);   // the class's icon, if ensureNative left it owed
void giveIcon(display::NativeId native, HICON icon);  // the window manager's icon

// What the display can do with top-level windows (window.cpp): bring one
// back from an icon, and place one where the layer says.
bool canIconify();
bool canPlace();
// Where a top-level window placed at r lies: on the screen (window.cpp).
RECT keepOnScreen(RECT r);
// MoveWindow; the user's own moves (onScreen false) may take a window off
// the screen's edges.
void moveWindow(HWND hwnd, int x, int y, int width, int height, bool onScreen);

// Focus and activation (focus.cpp).
void activate(HWND hwnd, int how);
void deactivate(HWND hwnd);
void focusGone(HWND destroyed);
HWND activeWindow();

// Posted messages (messages.cpp), below both the loop and the input that
// posts some of them.
bool takePosted(MSG &msg);  // the oldest for a live window; a broadcast is spread first
bool hasPosted();
bool takeQuit(int &exitCode);  // once after PostQuitMessage

// Input (input.cpp).
void translate(const display::Event &e);
bool takeInput(MSG &msg);
bool hasInput();
void noteKeyMessage(const MSG &msg);
// True once for the WM_SYSKEYUP of an Alt pressed and released alone, if it
// is the input message taken last: that release opens the window's menu.
bool takeAltTap();
// An Alt press that a menu took to close itself opens nothing on release.
void forgetAltTap();

// Non-client area (nonclient.cpp).
LRESULT hitTest(Window &w, int screenX, int screenY);
void drawFrame(Window &w);
// The system menu box, in screen coordinates, for the menu to drop from.
RECT systemMenuBox(const Window &w);
RECT minimizeBox(const Window &w);  // window coordinates; empty without one
void drawMinimizeButton(Window &w, const RECT &minBox, bool pressed);

// The frame's modal loops (nonclient_track.cpp).
void nonClientButtonDown(HWND hwnd, int hit, int screenX, int screenY);
void moveByKeyboard(HWND hwnd);

// Scroll bars (scrollbar.cpp).
RECT scrollBarRect(const Window &w);  // window coordinates; empty when hidden
void drawScrollBar(Window &w);
void trackScrollBar(HWND hwnd, int screenX, int screenY);

// The message loop's wait (loop.cpp): one event translated, waiting up to timeoutMs.
bool waitForInput(int timeoutMs);

// The system menu, opened and tracked (menu.cpp).  Returns after the
// chosen command, if any, was sent.
void trackSystemMenu(HWND hwnd, bool byKeyboard);

// Handles one message without waiting for one: false when there was none
// (quit set when it was WM_QUIT).  Tests pump with it until idle.
bool pumpOne(bool &quit);

}  // namespace user
