// A screen of two monitors side by side: every window the program opens
// (the button menu, the Associate dialog, help, a message box) lies inside
// the one monitor the layer chose, centred there as the program centres it.
#include "scenario.h"

namespace {

constexpr display::Rect kLeft{0, 0, 1280, 1024}, kRight{1280, 0, 1280, 1024};

struct MonitorCase {
    const char *name;
    bool leftPrimary, rightPrimary;
    bool pointerKnown;
    int pointerX;
    display::Rect expected;
};

class TwoMonitors : public ::testing::TestWithParam<MonitorCase> {};

bool inside(const display::Headless::Window *w, const display::Rect &m) {
    return w && w->x >= m.x && w->y >= m.y && w->x + w->w <= m.x + m.w && w->y + w->h <= m.y + m.h;
}

TEST_P(TwoMonitors, EveryWindowLiesInsideTheChosenOne) {
    const MonitorCase &c = GetParam();
    Scenario s("[forkopen]\nDOC=NOTEPAD WRITE\n", 2560, 1024);
    s.screen.screen->setMonitors({{kLeft, c.leftPrimary}, {kRight, c.rightPrimary}});
    if (c.pointerKnown) s.screen.screen->placePointer(c.pointerX, 500);
    const display::Rect m = c.expected;
    s.then([&] {
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), m.w);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), m.h);
        HWND main = Scenario::mainWindow();
        const display::Headless::Window *n = s.presented(main);
        ASSERT_TRUE(n);
        // Centred by the program's own arithmetic, on the monitor.
        RECT r = Scenario::rect(main);
        EXPECT_EQ(r.left, (m.w - (r.right - r.left)) / 2);
        EXPECT_EQ(n->x, m.x + r.left);
        EXPECT_EQ(n->y, m.y + r.top);
        EXPECT_TRUE(inside(n, m));
        // A click at the button's place on the screen reaches it.
        s.click(Scenario::children(main)[1]);
    });
    s.then([&] {
        EXPECT_EQ(GetFocus(), Scenario::children(Scenario::mainWindow())[1]);
        PostMessage(Scenario::mainWindow(), WM_SYSCOMMAND, IDM_HELP, 0);
    });
    s.then([&] {
        HWND help = Scenario::topBox();
        ASSERT_TRUE(help);
        EXPECT_EQ(Scenario::text(help), "forkopen -- Help");
        EXPECT_TRUE(inside(s.presented(help), m));
        PostMessage(help, WM_CLOSE, 0, 0);
        PostMessage(Scenario::mainWindow(), WM_SYSCOMMAND, IDM_ASSOCIATE, 0);
    });
    s.then([&] {
        HWND dialog = Scenario::topBox();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(Scenario::text(dialog), "Associate");
        EXPECT_TRUE(inside(s.presented(dialog), m));
        s.key(VK_ESCAPE);
    });
    s.then([&] { s.key(VK_ESCAPE); });
    EXPECT_EQ(s.run("LETTER.DOC"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, TwoMonitors,
    ::testing::Values(MonitorCase{"ThePointersMonitor", true, false, true, 1900, kRight},
                      MonitorCase{"ThePrimaryWithoutAPointer", false, true, false, 0, kRight},
                      MonitorCase{"ThePrimaryWhenThePointerIsOffBoth", true, false, true, 3000, kLeft},
                      MonitorCase{"TheWholeScreenWithNoPrimary", false, false, false, 0, {0, 0, 2560, 1024}}),
    [](const ::testing::TestParamInfo<MonitorCase> &info) { return std::string(info.param.name); });

}  // namespace
