// The window life the program relies on: the order of creation, sizing,
// focus and destruction messages, stale handles, painting, and the loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_screen.h"

namespace {

std::vector<std::string> trace;
int nestedMoves = 0;

std::string name(UINT m) {
    switch (m) {
    case WM_CREATE: return "create";
    case WM_SIZE: return "size";
    case WM_SETFOCUS: return "setfocus";
    case WM_KILLFOCUS: return "killfocus";
    case WM_ACTIVATE: return "activate";
    case WM_DESTROY: return "destroy";
    case WM_PAINT: return "paint";
    default: return "";
    }
}

LRESULT traceProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    std::string n = name(m);
    if (m == WM_SIZE) n += " " + std::to_string(wp) + " " + std::to_string(LOWORD(lp)) + "x" + std::to_string(HIWORD(lp));
    if (!n.empty()) trace.push_back(n);
    if (m == WM_SIZE && wp == SIZENORMAL && nestedMoves-- > 0) MoveWindow(hwnd, 10, 20, 200, 100, TRUE);
    if (m == WM_DESTROY) PostQuitMessage(7);
    return DefWindowProc(hwnd, m, wp, lp);
}

// A shown top-level window of a class of its own with the given procedure.
HWND testWindow(const char *className, WNDPROCFN proc, DWORD style, int x, int y, int w, int h) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    if (!RegisterClass(&wc)) return 0;
    return CreateWindow(className, className, style, x, y, w, h, 0, 0, 0, nullptr);
}

HWND makeWindow(DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX) {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = traceProc;
        wc.hbrBackground = CreateSolidBrush(RGB(0, 255, 255));
        wc.lpszClassName = "trace";
        ASSERT_TRUE(RegisterClass(&wc)), registered = true;
    }
    return CreateWindow("trace", "title", style, 300, 200, 40, 40, 0, 0, 0, nullptr);
}

TEST(WindowLife, CreateThenFirstSizeAtFirstShowAndNestedSizeOnlyOnChange) {
    HeadlessScreen s;
    trace.clear();
    nestedMoves = 1;
    HWND w = makeWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(trace, (std::vector<std::string>{"create"}));
    ShowWindow(w, SW_SHOWNORMAL);
    // The handler's MoveWindow changes the size: one nested WM_SIZE, and
    // the second MoveWindow to the same place sends none.
    RECT c;
    GetClientRect(w, &c);
    std::string moved = "size 0 " + std::to_string(c.right) + "x" + std::to_string(c.bottom);
    EXPECT_EQ(trace, (std::vector<std::string>{"create", "size 0 38x18", moved, "activate", "setfocus"}));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(GetFocus(), w);
    // The native window was made once, at the final place.
    const auto *nw = s.screen->window(s.native(w));
    ASSERT_TRUE(nw);
    EXPECT_EQ(nw->x, 10);
    EXPECT_EQ(nw->w, 200);
    EXPECT_TRUE(nw->mapped);
}

TEST(WindowLife, SetFocusIsSynchronousAndDestroyMovesItAway) {
    HeadlessScreen s;
    HWND w = makeWindow();
    ShowWindow(w, SW_SHOW);
    HWND child = CreateWindow("trace", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w, (HMENU)5, 0, nullptr);
    trace.clear();
    SetFocus(child);
    EXPECT_EQ(trace, (std::vector<std::string>{"killfocus", "setfocus"}));
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 5);
    DestroyWindow(child);
    EXPECT_NE(GetFocus(), child);
    EXPECT_FALSE(IsWindow(child));
}

TEST(WindowLife, StaleAndWrongKindHandlesDoNothing) {
    HeadlessScreen s;
    HWND w = makeWindow();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    DestroyWindow(w);
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(brush));
    EXPECT_FALSE(ShowWindow(0, SW_SHOW));
    EXPECT_EQ(GetWindowWord(brush, GWW_ID), 0);
    MoveWindow(brush, 0, 0, 1, 1, TRUE);
    SetWindowText(0, "x");
    EXPECT_EQ(SendMessage(brush, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(CallWindowProc(12345, w, WM_CLOSE, 0, 0), 0);
}

TEST(WindowLife, LoopTakesPostedBeforePaintAndEndsWithQuit) {
    HeadlessScreen s;
    HWND w = makeWindow();
    ShowWindow(w, SW_SHOW);
    trace.clear();
    PostMessage(w, WM_CLOSE, 0, 0);
    MSG msg;
    std::vector<UINT> seen;
    while (GetMessage(&msg, 0, 0, 0)) {
        seen.push_back(msg.message);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(seen.front(), (UINT)WM_CLOSE);
    EXPECT_EQ(msg.wParam, 7);
    EXPECT_FALSE(IsWindow(w));
}

TEST(WindowLife, PaintingFillsTheClassBrushAndDrawsTheFrame) {
    HeadlessScreen s;
    HWND w = makeWindow();
    MoveWindow(w, 100, 100, 120, 80, TRUE);
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    s.pump();
    POINT p = s.screenPoint(w, 5, 5);
    EXPECT_EQ(s.screen->screenPixel(p.x, p.y), 0x00FFFFu);
    // The one-pixel black frame and an active caption.
    EXPECT_EQ(s.screen->screenPixel(100, 150), 0x000000u);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(s.screen->screenPixel(r.left + 60, r.top + 3) != 0xFFFFFFu, true);
}

TEST(WindowLife, MinimizeSendsIconicSizeAndRestoreSizesAgain) {
    HeadlessScreen s;
    HWND w = makeWindow();
    ShowWindow(w, SW_SHOW);
    trace.clear();
    SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0], "size 1 0x0");
    EXPECT_TRUE(IsIconic(w));
    trace.clear();
    s.screen->deiconify(s.native(w));
    s.pump();
    EXPECT_FALSE(IsIconic(w));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0].rfind("size 0 ", 0), 0u);
}

TEST(WindowLife, AltF4ClosesTheWindow) {
    HeadlessScreen s;
    HWND w = makeWindow();
    ShowWindow(w, SW_SHOW);
    s.pump();
    s.screen->key(VK_F4, display::ModAlt);
    s.pump();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(s.quit);
}

}  // namespace

namespace {

TEST(WindowLife, DoubleClickOnTheSystemMenuBoxCloses) {
    HeadlessScreen s;
    HWND w = makeWindow();
    ShowWindow(w, SW_SHOW);
    s.pump();
    RECT r;
    GetWindowRect(w, &r);
    // The first click opens the menu; the second, soon after, closes.
    s.screen->click(r.left + 5, r.top + 5);
    s.screen->click(r.left + 5, r.top + 5);
    s.pump();
    EXPECT_FALSE(IsWindow(w));
}

TEST(WindowLife, DraggingTheCaptionMovesTheWindowWithoutSizing) {
    HeadlessScreen s;
    HWND w = makeWindow();
    MoveWindow(w, 100, 100, 200, 100, TRUE);
    ShowWindow(w, SW_SHOW);
    s.pump();
    trace.clear();
    s.screen->press(200, 110);
    s.screen->moveTo(230, 150);
    s.screen->release(230, 150);
    s.pump();
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 140);
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](auto &t) { return t.rfind("size", 0) == 0; }), 0);
    EXPECT_EQ(s.screen->window(s.native(w))->x, 130);
}

}  // namespace

namespace {

int scrolls = 0, paints = 0;

LRESULT scrollingProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_VSCROLL && wp == SB_LINEDOWN) {
        scrolls++;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    if (m == WM_PAINT) paints++;
    return DefWindowProc(hwnd, m, wp, lp);
}

// Holding a scroll arrow repeats, and every step is painted while the
// button is still held, not all at once after its release.
TEST(WindowLife, AHeldScrollArrowRepeatsAndPaintsEachStep) {
    HeadlessScreen s;
    HWND w = testWindow("scrolling", scrollingProc, WS_OVERLAPPED | WS_CAPTION | WS_VSCROLL, 100, 100, 200, 200);
    ASSERT_TRUE(w);
    SetScrollRange(w, SB_VERT, 0, 50, FALSE);
    ShowWindow(w, SW_SHOW);
    s.pump();
    RECT r;
    GetWindowRect(w, &r);
    int x = r.right - GetSystemMetrics(SM_CXVSCROLL) / 2, y = r.bottom - 5;  // the down arrow
    int paintsWhileHeld = -1, waits = 0;
    s.screen->idle = [&] {
        if (++waits == 5) {
            paintsWhileHeld = paints;
            s.screen->release(x, y);
        }
        return waits <= 5;
    };
    paints = 0;
    s.screen->press(x, y);
    s.pump();
    EXPECT_GE(scrolls, 4);
    EXPECT_GE(paintsWhileHeld, 4) << scrolls;
}

}  // namespace

namespace {

// The window manager is told what each native window is: the layer's own
// menus are left to the layer, and owned windows stay above their owners.
TEST(WindowLife, NativeWindowsSayWhatTheyAre) {
    HeadlessScreen s;
    HWND w = makeWindow();
    ShowWindow(w, SW_SHOW);
    HWND box = CreateWindow("trace", "box", WS_POPUP | WS_CAPTION, 10, 10, 100, 60, w, 0, 0, nullptr);
    ShowWindow(box, SW_SHOW);
    s.pump();
    const auto *owned = s.screen->window(s.native(box));
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->role, display::Role::Owned);
    EXPECT_EQ(owned->owner, s.native(w));
    EXPECT_EQ(s.screen->window(s.native(w))->role, display::Role::Normal);
    DestroyWindow(box);

    display::Role menuRole = display::Role::Normal;
    s.screen->idle = [&] {
        // The newest native window is the open menu.
        menuRole = s.screen->windows().rbegin()->second.role;
        s.screen->key(VK_ESCAPE);
        return true;
    };
    SetFocus(w);
    s.screen->key(VK_SPACE, display::ModAlt);
    s.pump();
    EXPECT_EQ(menuRole, display::Role::Menu);
}

}  // namespace

namespace {

std::vector<UINT> keyMessages;

LRESULT keyProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) keyMessages.push_back(m);
    return DefWindowProc(hwnd, m, wp, lp);
}

// A window manager may grab Alt+Space for its own menu, so the release of
// Alt goes to it, not to us: the next key must not count as held with Alt.
TEST(WindowLife, AnAltReleaseThatWentElsewhereLeavesNoAltHeld) {
    HeadlessScreen s;
    HWND w = testWindow("keys", keyProc, WS_OVERLAPPED | WS_CAPTION, 10, 10, 100, 100);
    ASSERT_TRUE(w);
    ShowWindow(w, SW_SHOW);
    s.pump();
    s.screen->keyDown(VK_MENU);
    s.pump();
    keyMessages.clear();
    s.screen->key('W');
    s.pump();
    EXPECT_EQ(keyMessages, (std::vector<UINT>{WM_KEYDOWN}));
    EXPECT_EQ(GetKeyState(VK_MENU), 0);
}

}  // namespace
