// The help window as a reader sees it: where it opens, which text rows
// show which lines, every way of scrolling with its clamps, the cases that
// must not even repaint, and its life beside the main window.
#include "core/operations.h"
#include "scenario.h"

namespace {

constexpr uint32_t kCyan = 0x00FFFF;

void openHelp() { PostMessage(Scenario::mainWindow(), WM_SYSCOMMAND, IDM_HELP, 0); }

// Help windows that are open, oldest first.
std::vector<HWND> helpWindows() {
    std::vector<HWND> out;
    for (HWND t : Scenario::shownWindows())
        if (user::Window *w = user::find(t); w && w->cls && w->cls->name == "forkopenHelp") out.push_back(t);
    return out;
}

int clientHeight(HWND w) {
    RECT c;
    GetClientRect(w, &c);
    return c.bottom;
}

// Whole text rows of the client area: a page.
int pageOf(HWND w) { return clientHeight(w) / cyLine; }

// Line i of the help text has something to draw.
bool hasInk(int line) {
    char text[80] = "";
    if (line < 0 || line >= HELP_LINES) return false;
    LoadString(instance, FIRST_HELP_LINE + line, text, sizeof text);
    for (const char *p = text; *p; p++)
        if (*p != ' ') return true;
    return false;
}

RECT rowRect(HWND w, int row) {
    RECT c;
    GetClientRect(w, &c);
    return RECT{0, row * cyLine, c.right, std::min<int>((row + 1) * cyLine, c.bottom)};
}

// Every whole row shows the line the position puts there: line top in row
// 1, the line above it in row 0, nothing where there is no line.
void expectRowsShow(Scenario &s, HWND w, int top) {
    for (int row = 0; row < pageOf(w); row++) {
        int line = top + row - 1;
        EXPECT_EQ(s.ink(w, rowRect(w, row), kCyan) > 0, hasInk(line)) << "row " << row << ", line " << line;
    }
}

void scrollTo(HWND w, int position) { SendMessage(w, WM_VSCROLL, SB_THUMBPOSITION, MAKELONG((WORD)position, 0)); }

// A whole repaint of the window, now.
void repaintAll(HWND w) {
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
}

// ----------------------------------------------------------- placing

struct ScreenSize {
    int width, height;
};

class HelpPlace : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(HelpPlace, OpensAtAnEighthAndAQuarterOfTheScreenAtTopPosition) {
    const ScreenSize size = GetParam();
    Scenario s("", size.width, size.height);
    s.then(openHelp).then([&] {
        auto help = helpWindows();
        ASSERT_EQ(help.size(), 1u);
        HWND w = help[0];
        EXPECT_EQ(w, helpWindow);
        EXPECT_EQ(Scenario::text(w), "forkopen -- Help");
        RECT r = Scenario::rect(w);
        EXPECT_EQ(r.left, size.width / 8);
        EXPECT_EQ(r.top, size.height / 4);
        EXPECT_EQ(r.right - r.left, 3 * size.width / 4);
        EXPECT_EQ(r.bottom - r.top, size.height / 2);
        EXPECT_EQ(GetFocus(), w);
        // The scroll bar's range ends where line 159 stands one row above
        // the bottom.
        int low = -1, high = -1;
        GetScrollRange(w, SB_VERT, &low, &high);
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 162 - pageOf(w));
        EXPECT_EQ(helpMaxTop, 162 - pageOf(w));
        EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
        expectRowsShow(s, w, 0);
        if (size.width == 640) s.picture("help.png");
        s.key(VK_F4, display::ModAlt);  // closes the help window
    });
    s.then([&] {
        EXPECT_TRUE(helpWindows().empty());
        EXPECT_TRUE(IsWindow(Scenario::mainWindow()));
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run(""), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpPlace,
                         ::testing::Values(ScreenSize{640, 480}, ScreenSize{645, 483}, ScreenSize{1024, 768}),
                         [](const ::testing::TestParamInfo<ScreenSize> &info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A client area of 162 rows holds the whole text with its empty row above
// and below: nothing to scroll, and the bar goes.
TEST(HelpWindow, TallEnoughForEveryLineHidesTheScrollBar) {
    Scenario s("", 640, 2 * (162 * 16 + 40));
    s.then(openHelp).then([&] {
        HWND w = helpWindow;
        ASSERT_GE(pageOf(w), 162);
        EXPECT_EQ(helpMaxTop, 0);
        EXPECT_FALSE(user::find(w)->vscroll.shown());
        // Without the bar the client area spans the window between the frames.
        RECT r = Scenario::rect(w), c;
        GetClientRect(w, &c);
        RECT frame{0, 0, 100, 100};
        AdjustWindowRect(&frame, WS_POPUPWINDOW | WS_CAPTION, FALSE);
        EXPECT_EQ(c.right, (r.right - r.left) - ((frame.right - frame.left) - 100));
        expectRowsShow(s, w, 0);
        s.key(VK_END);
        s.key(VK_NEXT);
    });
    s.then([&] {
        EXPECT_EQ(helpTop, 0);
        s.key(VK_F4, display::ModAlt);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

// ----------------------------------------------------------- painting

// An update rectangle at a scroll position, in client pixels.
struct PaintCase {
    const char *name;
    int top;  // scroll position; -1: the last one
    int fromY, toY;
};

class HelpPaint : public ::testing::TestWithParam<PaintCase> {};

// A paint of part of the window draws every line whose row the rectangle
// touches, the partly covered rows at its edges included: what it shows
// there is what a whole repaint shows.
TEST_P(HelpPaint, DrawsTheLinesOfTheRowsTheUpdateRectangleTouches) {
    const PaintCase c = GetParam();
    Scenario s("");
    std::vector<uint32_t> whole;
    RECT area{};
    s.then(openHelp);
    s.then([&] { scrollTo(helpWindow, c.top < 0 ? helpMaxTop : c.top); });
    s.then([&] {
        HWND w = helpWindow;
        RECT client;
        GetClientRect(w, &client);
        area = RECT{0, c.fromY, client.right, c.toY < 0 ? client.bottom : c.toY};
        whole = s.clientPixels(w, area);
        ASSERT_GT(s.ink(w, area, kCyan), 0) << "a rectangle with text in it";
        InvalidateRect(w, &area, TRUE);  // erased to cyan, then drawn again
    });
    s.then([&] {
        EXPECT_TRUE(s.clientPixels(helpWindow, area) == whole);
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, HelpPaint,
    ::testing::Values(PaintCase{"TitleRowsAtTop", 0, 0, 20}, PaintCase{"MidRowToMidRow", 0, 3 * 16 + 7, 6 * 16 + 9},
                      PaintCase{"OneWholeRowScrolled", 37, 4 * 16, 5 * 16},
                      PaintCase{"HalfARowScrolled", 11, 2 * 16 + 8, 3 * 16},
                      PaintCase{"BottomRowsAtTheEnd", -1, 5 * 16 + 3, -1}),
    [](const ::testing::TestParamInfo<PaintCase> &info) { return std::string(info.param.name); });

// ----------------------------------------------------------- scrolling

// A scroll position given as a count of lines and of pages from the top,
// or from the last position.
struct Position {
    bool fromEnd;
    int lines, pages;
    int in(HWND w) const { return (fromEnd ? helpMaxTop : 0) + lines + pages * pageOf(w); }
};
constexpr Position top(int lines, int pages = 0) { return Position{false, lines, pages}; }
constexpr Position end(int lines = 0, int pages = 0) { return Position{true, lines, pages}; }

enum class By { Key, Bar, Wheel };

struct ScrollCase {
    const char *name;
    Position start;
    By by;
    unsigned keyOrCode;
    int amount;  // the thumb's position, or how far the wheel turned
    Position expected;
};

ScrollCase byKey(const char *name, Position start, unsigned vk, Position expected) {
    return ScrollCase{name, start, By::Key, vk, 0, expected};
}
ScrollCase byBar(const char *name, Position start, unsigned code, int thumb, Position expected) {
    return ScrollCase{name, start, By::Bar, code, thumb, expected};
}
// Over the middle of the text, three lines a notch of WHEEL_DELTA.
ScrollCase byWheel(const char *name, Position start, int delta, Position expected) {
    return ScrollCase{name, start, By::Wheel, 0, delta, expected};
}

class HelpScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(HelpScroll, MovesByLinePageThumbOrToTheEndsWithinTheClamps) {
    const ScrollCase c = GetParam();
    Scenario s("");
    int start = 0, expected = 0, presentsBefore = 0;
    std::vector<uint32_t> before, scrolled;
    s.then(openHelp);
    s.then([&] {
        start = c.start.in(helpWindow);
        scrollTo(helpWindow, start);
    });
    s.then([&] {
        HWND w = helpWindow;
        ASSERT_EQ(helpTop, start);
        expected = c.expected.in(w);
        presentsBefore = s.presents(w);
        before = s.clientPixels(w);
        if (c.by == By::Key) {
            s.key(c.keyOrCode);
        } else if (c.by == By::Wheel) {
            RECT r;
            GetClientRect(w, &r);
            POINT p = s.screen.screenPoint(w, r.right / 2, r.bottom / 2);
            s.screen.screen->wheel(p.x, p.y, c.amount);
        } else {
            SendMessage(w, WM_VSCROLL, c.keyOrCode, MAKELONG((WORD)c.amount, 0));
        }
    });
    s.then([&] {
        HWND w = helpWindow;
        EXPECT_EQ(helpTop, expected);
        EXPECT_EQ(GetScrollPos(w, SB_VERT), expected);
        scrolled = s.clientPixels(w);
        if (expected == start) {
            // Nothing moved: nothing was scrolled, painted or presented.
            EXPECT_EQ(s.presents(w), presentsBefore);
            EXPECT_TRUE(scrolled == before);
        } else {
            expectRowsShow(s, w, expected);
        }
        repaintAll(w);
    });
    s.then([&] {
        // The moved pixels and the freshly painted rows together are
        // exactly what a whole repaint draws.
        EXPECT_TRUE(s.clientPixels(helpWindow) == scrolled);
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, HelpScroll,
    ::testing::Values(byBar("LineDown", top(0), SB_LINEDOWN, 0, top(1)),
                      byKey("UpArrowStepsALine", top(10), VK_UP, top(9)),
                      byKey("DownArrowMovesAPage", top(0), VK_DOWN, top(0, 1)),
                      byKey("PageDown", top(3), VK_NEXT, top(3, 1)),
                      byKey("PageUp", top(5, 1), VK_PRIOR, top(5)),
                      byKey("PageUpStopsAtTheTop", top(2), VK_PRIOR, top(0)),
                      byKey("PageDownStopsAtTheEnd", end(-2), VK_NEXT, end()),
                      byKey("DownArrowStopsAtTheEnd", end(-1), VK_DOWN, end()),
                      byBar("Thumb", top(0), SB_THUMBPOSITION, 50, top(50)),
                      byBar("ThumbBeyondTheEnd", top(0), SB_THUMBPOSITION, 1000, end()),
                      byBar("ThumbAboveTheTop", top(20), SB_THUMBPOSITION, -5, top(0)),
                      byKey("Home", top(30), VK_HOME, top(0)),
                      byKey("End", top(0), VK_END, end()),
                      // Nothing to do: no scroll and no repaint.
                      byKey("UpAtTheTop", top(0), VK_UP, top(0)),
                      byBar("LineDownAtTheEnd", end(), SB_LINEDOWN, 0, end()),
                      byKey("HomeAtTheTop", top(0), VK_HOME, top(0)),
                      byKey("EndAtTheEnd", end(), VK_END, end()),
                      byBar("ThumbTrackWaitsForTheRelease", top(0), SB_THUMBTRACK, 50, top(0)),
                      byBar("EndScroll", top(5), SB_ENDSCROLL, 0, top(5)),
                      byBar("UnknownCode", top(5), 0x8001, 0, top(5)),
                      byKey("LeftArrow", top(5), VK_LEFT, top(5)),
                      byKey("Letter", top(5), 'A', top(5)),
                      byWheel("WheelNotchDown", top(0), -WHEEL_DELTA, top(3)),
                      byWheel("WheelTwoNotchesUp", top(10), 2 * WHEEL_DELTA, top(4)),
                      byWheel("WheelSmoothStepOfALine", top(0), -WHEEL_DELTA / 3, top(1)),
                      byWheel("WheelUpStopsAtTheTop", top(1), WHEEL_DELTA, top(0)),
                      byWheel("WheelDownAtTheEnd", end(), -WHEEL_DELTA, end()),
                      byWheel("WheelLessThanALine", top(5), -WHEEL_DELTA / 6, top(5))),
    [](const ::testing::TestParamInfo<ScrollCase> &info) { return std::string(info.param.name); });

// ----------------------------------------------------------- its life

// The position is the run's, not the window's: a window opened after one
// was scrolled and closed shows the same lines at the same place.
TEST(HelpWindow, ReopensAtThePlaceAndPositionTheLastOneWasLeft) {
    Scenario s("");
    RECT first{};
    std::vector<uint32_t> shown;
    s.then(openHelp);
    s.then([&] { scrollTo(helpWindow, 40); });
    s.then([&] {
        first = Scenario::rect(helpWindow);
        shown = s.clientPixels(helpWindow);
        s.key(VK_ESCAPE);
    });
    s.then([&] {
        EXPECT_TRUE(helpWindows().empty());
        openHelp();
    });
    s.then([&] {
        ASSERT_EQ(helpWindows().size(), 1u);
        HWND w = helpWindow;
        EXPECT_EQ(helpTop, 40);
        EXPECT_EQ(GetScrollPos(w, SB_VERT), 40);
        RECT r = Scenario::rect(w);
        EXPECT_TRUE(r.left == first.left && r.top == first.top && r.right == first.right && r.bottom == first.bottom);
        EXPECT_TRUE(s.clientPixels(w) == shown);
        s.key(VK_RETURN);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

struct CloseCase {
    const char *name;
    unsigned vk, mods;
    bool older;  // close the older of two windows, else the newer
};

class HelpClose : public ::testing::TestWithParam<CloseCase> {};

// Two Help commands give two windows at one place; a closing key closes
// the window it was typed in and nothing else.
TEST_P(HelpClose, ClosesOnlyItsOwnWindow) {
    const CloseCase c = GetParam();
    Scenario s("");
    HWND older = 0, newer = 0;
    s.then([&] {
        openHelp();
        openHelp();
    });
    s.then([&] {
        auto help = helpWindows();
        ASSERT_EQ(help.size(), 2u);
        older = help[0], newer = help[1];
        EXPECT_EQ(helpWindow, newer);
        RECT a = Scenario::rect(older), b = Scenario::rect(newer);
        EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom);
        if (c.older) {
            // The reader drags the newer one aside and clicks into the older.
            MoveWindow(newer, 0, 0, b.right - b.left, b.bottom - b.top, TRUE);
            s.screen.clickClient(older, 20, clientHeight(older) - 8);
        }
    });
    s.then([&] {
        HWND target = c.older ? older : newer;
        ASSERT_EQ(GetFocus(), target);
        s.key(c.vk, c.mods);
    });
    s.then([&] {
        HWND target = c.older ? older : newer, other = c.older ? newer : older;
        EXPECT_FALSE(IsWindow(target));
        EXPECT_TRUE(IsWindowVisible(other));
        EXPECT_TRUE(IsWindow(Scenario::mainWindow()));
        EXPECT_EQ(helpWindow, newer);  // closing does not change it
        PostMessage(other, WM_CLOSE, 0, 0);
    });
    s.then([&] {
        EXPECT_TRUE(helpWindows().empty());
        EXPECT_TRUE(IsWindow(Scenario::mainWindow()));
        PostMessage(Scenario::mainWindow(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(s.run(""), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, HelpClose,
                         ::testing::Values(CloseCase{"EnterInTheNewer", VK_RETURN, 0, false},
                                           CloseCase{"EscapeInTheNewer", VK_ESCAPE, 0, false},
                                           CloseCase{"EnterInTheOlder", VK_RETURN, 0, true},
                                           CloseCase{"EscapeInTheOlder", VK_ESCAPE, 0, true},
                                           CloseCase{"AltF4InTheOlder", VK_F4, display::ModAlt, true}),
                         [](const ::testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

// The help window is modeless: with it open, the button menu still takes
// a click and a letter, and the launch ends the whole instance.
TEST(HelpWindow, TheMainWindowGoesOnWorkingBesideIt) {
    Scenario s("[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\n");
    s.recorder("write");
    s.then(openHelp);
    s.then([&] {
        HWND w = helpWindow;
        ASSERT_TRUE(IsWindowVisible(w));
        EXPECT_EQ(GetFocus(), w);
        // Moved to the bottom of the screen, it leaves the top of the main
        // window's client area free to click, beside the buttons.
        RECT r = Scenario::rect(w);
        MoveWindow(w, r.left, 480 - (r.bottom - r.top), r.right - r.left, r.bottom - r.top, TRUE);
        s.screen.clickClient(Scenario::mainWindow(), 2, 2);
    });
    s.then([&] {
        EXPECT_EQ(GetParent(GetFocus()), Scenario::mainWindow());
        s.key('W');
    });
    EXPECT_EQ(s.run("D:\\DOCS\\LETTER.DOC"), 0);
    EXPECT_EQ(s.started("write"), (std::vector<std::string>{"D:\\DOCS\\LETTER.DOC"}));
}

}  // namespace
