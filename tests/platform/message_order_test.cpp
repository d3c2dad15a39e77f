// The orders of messages the program relies on, checked as whole recorded
// sequences: creation and the first show, focus moving, activation passing
// between top-level windows, sizing, and destruction.  A message the layer
// starts sending, or stops sending, in one of these shows here.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/headless_screen.h"

namespace {

std::vector<std::string> log;
std::map<HWND, std::string> names;
const char *nextName = "";

// The messages whose order is promised; painting, hit tests and cursors
// come whenever the screen asks and are left out.
std::string describe(UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_CREATE: return "create";
    case WM_SHOWWINDOW: return wp ? "show" : "hide";
    case WM_SIZE: return "size " + std::to_string(wp) + " " + std::to_string(LOWORD(lp)) + "x" + std::to_string(HIWORD(lp));
    case WM_ACTIVATE: return wp == WA_INACTIVE ? "deactivate" : "activate";
    case WM_SETFOCUS: return "setfocus";
    case WM_KILLFOCUS: return "killfocus";
    case WM_DESTROY: return "destroy";
    case WM_NCDESTROY: return "ncdestroy";
    default: return "";
    }
}

LRESULT recordingProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    if (!names.count(hwnd)) names[hwnd] = nextName;
    std::string what = describe(m, wp, lp);
    if (!what.empty()) log.push_back(names[hwnd] + " " + what);
    return DefWindowProc(hwnd, m, wp, lp);
}

HWND make(const char *name, DWORD style, HWND parent, int w = 120, int h = 80) {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = recordingProc;
        wc.lpszClassName = "recording";
        registered = RegisterClass(&wc);
    }
    nextName = name;
    return CreateWindow("recording", name, style, 50, 50, w, h, parent, 0, 0, nullptr);
}

// What the actions sent, and a fresh record for the next ones.
std::vector<std::string> taken() {
    std::vector<std::string> seen;
    seen.swap(log);
    return seen;
}

const DWORD kTopLevel = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
using Seq = std::vector<std::string>;

struct MessageOrder : ::testing::Test {
    HeadlessScreen s;
    void SetUp() override {
        log.clear();
        names.clear();
    }
};

// Nothing is sized before the first show; the show sizes the window, then
// activates it, and its default handling gives it the focus.
TEST_F(MessageOrder, CreationThenTheFirstShow) {
    HWND main = make("main", kTopLevel, 0);
    EXPECT_EQ(taken(), (Seq{"main create"}));
    ShowWindow(main, SW_SHOWNORMAL);
    s.pump();
    EXPECT_EQ(taken(), (Seq{"main size 0 118x58", "main activate", "main setfocus"}));
    ShowWindow(main, SW_SHOWNORMAL);
    s.pump();
    EXPECT_EQ(taken(), Seq{});
}

// The old window hears that it lost the focus before the new one hears it
// has it, and both before SetFocus returns.
TEST_F(MessageOrder, FocusMovesKillBeforeSet) {
    HWND main = make("main", kTopLevel, 0);
    ShowWindow(main, SW_SHOWNORMAL);
    HWND a = make("a", WS_CHILD | WS_VISIBLE, main, 20, 20);
    HWND b = make("b", WS_CHILD | WS_VISIBLE, main, 20, 20);
    s.pump();
    taken();
    SetFocus(a);
    SetFocus(b);
    SetFocus(b);
    EXPECT_EQ(taken(), (Seq{"main killfocus", "a setfocus", "a killfocus", "b setfocus"}));
}

// An owned box shown takes the activation and the focus from its owner;
// destroyed, it hands both back before it hears WM_DESTROY.
TEST_F(MessageOrder, ActivationPassesToAnOwnedWindowAndBack) {
    HWND main = make("main", kTopLevel, 0);
    ShowWindow(main, SW_SHOWNORMAL);
    HWND b = make("b", WS_CHILD | WS_VISIBLE, main, 20, 20);
    SetFocus(b);
    s.pump();
    taken();
    HWND box = make("box", WS_POPUP | WS_CAPTION, main);
    ShowWindow(box, SW_SHOW);
    s.pump();
    EXPECT_EQ(taken(), (Seq{"box create", "box size 0 118x58", "main deactivate", "box activate", "b killfocus",
                            "box setfocus"}));
    DestroyWindow(box);
    s.pump();
    EXPECT_EQ(taken(), (Seq{"box deactivate", "box killfocus", "main activate", "main setfocus", "box destroy",
                            "box ncdestroy"}));
}

// MoveWindow sends WM_SIZE, synchronously, only when the size changes.
TEST_F(MessageOrder, SizingOnlyOnAChange) {
    HWND main = make("main", kTopLevel, 0);
    ShowWindow(main, SW_SHOWNORMAL);
    s.pump();
    taken();
    MoveWindow(main, 10, 10, 120, 80, TRUE);
    EXPECT_EQ(taken(), Seq{});
    MoveWindow(main, 10, 10, 150, 90, TRUE);
    EXPECT_EQ(taken(), (Seq{"main size 0 148x68"}));
}

// A window hears WM_DESTROY before its children, and WM_NCDESTROY after
// them, once they are all gone; the focus leaves first.
TEST_F(MessageOrder, DestructionParentFirstThenChildren) {
    HWND main = make("main", kTopLevel, 0);
    ShowWindow(main, SW_SHOWNORMAL);
    make("a", WS_CHILD | WS_VISIBLE, main, 20, 20);
    make("b", WS_CHILD | WS_VISIBLE, main, 20, 20);
    s.pump();
    taken();
    DestroyWindow(main);
    EXPECT_EQ(taken(), (Seq{"main deactivate", "main killfocus", "main destroy", "a destroy", "a ncdestroy",
                            "b destroy", "b ncdestroy", "main ncdestroy"}));
}

}  // namespace
