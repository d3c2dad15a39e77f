// What the layer tells an assistive technology's bridge, when there is one
// (platform/access).  Each hook is called where the thing has happened,
// after the window's state is whole.  The table is null unless the bridge
// installed itself, and again once it knows assistive technology is off,
// so such a start pays a test of a pointer.
#pragma once

#include <windows.h>

namespace user {

struct AccessHooks {
    // The loop is about to wait and what was painted is on the screen.
    // True when it served requests from outside, which may have posted or
    // sent messages: the loop looks again before it waits.
    bool (*idle)();
    // The longest the loop may wait for input before it calls idle again;
    // -1 as long as it likes.
    int (*waitMs)();
    void (*shown)(HWND hwnd, bool visible);
    void (*destroyed)(HWND hwnd);  // before its children go
    void (*focused)(HWND old, HWND now);
    void (*activated)(HWND hwnd, bool active);
    // A control's text, caret, selection or scroll position may have moved.
    void (*changed)(HWND hwnd);
    // The popup menu in menuWindow lit item n (-1 none), or closed (-2).
    void (*menu)(HWND menuWindow, int n);
    void (*scrolled)(HWND hwnd, int dy);  // ScrollWindow moved the client area's pixels
};

extern const AccessHooks *accessHooks;

// The open popup menu's window, its menu and its lit item (-1 none); 0
// when no menu is open (menu.cpp).
HWND openMenu(HMENU &menu, int &highlight);
// Where item n of the open menu lies in its window's client area.
RECT openMenuItem(int n);
// Item n of the open menu chosen as Enter on it chooses it, once the
// menu's loop looks; false for a separator or a greyed item.
bool chooseMenuItem(int n);
// Whether item n of the menu has a check mark to show, set or not.
bool menuItemCheckable(HMENU menu, int n);
// Whether a window's picture has gone to the display yet (paint.cpp).
bool presentedOnce();

}  // namespace user
