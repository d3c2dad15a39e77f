// The wheel: the window under the pointer scrolls three lines a notch by
// the scroll messages of its bar's arrows; smooth steps add up to lines; a
// window without a scroll bar hands the wheel to its parent; the list box
// scrolls by it; a window that a modal box disables hears nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_screen.h"

namespace {

std::string scrolls;  // the WM_VSCROLL codes so far

LRESULT scrolledProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_VSCROLL) scrolls += wp == SB_LINEUP ? "u" : wp == SB_LINEDOWN ? "d" : "?";
    return DefWindowProc(hwnd, m, wp, lp);
}

HWND scrolledWindow(HeadlessScreen &s, int rangeMax = 100) {
    WNDCLASS wc{};
    wc.lpfnWndProc = scrolledProc;
    wc.lpszClassName = "scrolled";
    RegisterClass(&wc);
    HWND w = CreateWindow("scrolled", "wheel", WS_OVERLAPPED | WS_CAPTION | WS_VSCROLL, 20, 20, 300, 200, 0, 0, 0,
                          nullptr);
    SetScrollRange(w, SB_VERT, 0, rangeMax, FALSE);
    ShowWindow(w, SW_SHOWNORMAL);
    s.pump();
    scrolls.clear();
    return w;
}

struct WheelCase {
    const char *name;
    std::vector<int> deltas;
    std::vector<std::string> after;  // the codes so far after each delta
};

class Wheel : public ::testing::TestWithParam<WheelCase> {};

TEST_P(Wheel, ScrollsThreeLinesANotchAndSmoothStepsAddUp) {
    const WheelCase c = GetParam();
    HeadlessScreen s;
    HWND w = scrolledWindow(s);
    POINT p = s.screenPoint(w, 100, 80);
    for (size_t i = 0; i < c.deltas.size(); i++) {
        s.screen->wheel(p.x, p.y, c.deltas[i]);
        s.pump();
        EXPECT_EQ(scrolls, c.after[i]) << "after step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Wheel,
    ::testing::Values(WheelCase{"NotchDown", {-120}, {"ddd"}},
                      WheelCase{"NotchUp", {120}, {"uuu"}},
                      WheelCase{"TwoNotchesAtOnce", {-240}, {"dddddd"}},
                      WheelCase{"SmoothStepsOfALine", {-40, -40}, {"d", "dd"}},
                      WheelCase{"HalfLinesAddUp", {-20, -20, -20}, {"", "d", "d"}},
                      // Turning back drops what was kept of the other way.
                      WheelCase{"BackAndForthMovesNothing", {-30, 30, -30}, {"", "", ""}},
                      WheelCase{"RestKeptAcrossANotch", {-20, -120, -20}, {"", "ddd", "dddd"}}),
    [](const ::testing::TestParamInfo<WheelCase> &info) { return std::string(info.param.name); });

// With nothing to scroll, the bar is hidden and the wheel sends nothing.
TEST(Wheel, AHiddenScrollBarScrollsNothing) {
    HeadlessScreen s;
    HWND w = scrolledWindow(s, 0);
    POINT p = s.screenPoint(w, 100, 80);
    s.screen->wheel(p.x, p.y, -120);
    s.pump();
    EXPECT_EQ(scrolls, "");
    // Once there is something to scroll, the same notch scrolls.
    SetScrollRange(w, SB_VERT, 0, 10, TRUE);
    s.screen->wheel(p.x, p.y, -120);
    s.pump();
    EXPECT_EQ(scrolls, "ddd");
}

// A child without a bar of its own (a button over the text) hands the
// wheel to the window that has one.
TEST(Wheel, AChildWithoutAScrollBarHandsItToItsParent) {
    HeadlessScreen s;
    HWND w = scrolledWindow(s);
    HWND button = CreateWindow("button", "B", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 30, w, (HMENU)1, 0,
                               nullptr);
    s.pump();
    POINT p = s.screenPoint(button, 20, 10);
    s.screen->wheel(p.x, p.y, 120);
    s.pump();
    EXPECT_EQ(scrolls, "uuu");
}

// A window that a modal box disables takes no wheel; the box's own text
// would scroll instead, were the pointer over it.
TEST(Wheel, ADisabledWindowHearsNothing) {
    HeadlessScreen s;
    HWND w = scrolledWindow(s);
    EnableWindow(w, FALSE);
    POINT p = s.screenPoint(w, 100, 80);
    s.screen->wheel(p.x, p.y, -120);
    s.pump();
    EXPECT_EQ(scrolls, "");
    EnableWindow(w, TRUE);
    s.screen->wheel(p.x, p.y, -120);
    s.pump();
    EXPECT_EQ(scrolls, "ddd");
}

// The list box scrolls by the wheel as by its bar, and stops at its ends;
// the selection stays where it was.
TEST(Wheel, TheListBoxScrollsThreeEntriesANotchWithinItsEnds) {
    HeadlessScreen s;
    HWND w = scrolledWindow(s);
    HWND list = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY, 10, 10, 200,
                             100, w, (HMENU)2, 0, nullptr);
    for (int i = 0; i < 30; i++) {
        std::string entry = "entry " + std::to_string(i);
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)entry.c_str());
    }
    SendMessage(list, LB_SETCURSEL, 1, 0);
    s.pump();
    // The last top shows the last entry in the last whole row.
    RECT client;
    GetClientRect(list, &client);
    TEXTMETRIC tm;
    HDC dc = GetDC(list);
    GetTextMetrics(dc, &tm);
    ReleaseDC(list, dc);
    int lastTop = 30 - client.bottom / tm.tmHeight;
    POINT p = s.screenPoint(list, 30, 30);
    auto turn = [&](int delta) {
        s.screen->wheel(p.x, p.y, delta);
        s.pump();
        return (int)SendMessage(list, LB_GETTOPINDEX, 0, 0);
    };
    EXPECT_EQ(turn(-120), 3);
    EXPECT_EQ(turn(-120), 6);
    EXPECT_EQ(turn(120), 3);
    EXPECT_EQ(turn(360), 0);
    EXPECT_EQ(turn(-120 * 20), lastTop);
    EXPECT_EQ(turn(-120), lastTop);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), lastTop);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    // The window behind the list never scrolled.
    EXPECT_EQ(scrolls, "");
}

}  // namespace
