// The main window as a person sees it: the intro screen without a file,
// the button menu with one, and every way of closing it.
#include "scenario.h"

#include <gtest/gtest-spi.h>

namespace {

const char *kTypical = "[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\n";

std::vector<std::string> texts(const std::vector<HWND> &windows) {
    std::vector<std::string> out;
    for (HWND w : windows) out.push_back(Scenario::text(w));
    return out;
}

// Dark pixels in one text row of the window's client area.
int inkInRow(Scenario &s, HWND w, int row) {
    int count = 0;
    RECT c;
    GetClientRect(w, &c);
    for (int y = row * cyLine; y < (row + 1) * cyLine && y < c.bottom; y++)
        for (int x = 0; x < c.right; x++) {
            POINT p = s.screen.screenPoint(w, x, y);
            if (s.screen.screen->screenPixel(p.x, p.y) != 0x00FFFFu) count++;
        }
    return count;
}

TEST(IntroScreen, ShowsEightLinesAtTheIntroSizeAndPlace) {
    Scenario s("");
    s.then([&] {
        HWND w = Scenario::mainWindow();
        EXPECT_EQ(Scenario::text(w), "forkopen");
        // The system font gives the figures the layout was made for.
        ASSERT_EQ(cxChar, 7);
        ASSERT_EQ(cyLine, 16);
        RECT r = Scenario::rect(w);
        EXPECT_EQ(r.left, 152);
        EXPECT_EQ(r.top, 176);
        EXPECT_EQ(r.right - r.left, 322);
        EXPECT_EQ(r.bottom - r.top, 192);
        EXPECT_TRUE(Scenario::children(w).empty());
        EXPECT_EQ(inkInRow(s, w, 0), 0);
        for (int line = 1; line <= 8; line++) EXPECT_GT(inkInRow(s, w, line), 0) << "line " << line;
        EXPECT_EQ(inkInRow(s, w, 9), 0);
        EXPECT_EQ(GetFocus(), w);
        s.picture("intro.png", w);
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run(""), 0);
}

// The place worked out is (-18, -14); the platform keeps the caption on
// the screen.
TEST(IntroScreen, OnAScreenSmallerThanTheWindowItsCornerStaysOnIt) {
    Scenario s("", 300, 100);
    s.then([&] {
        RECT r = Scenario::rect(Scenario::mainWindow());
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run(""), 0);
}

TEST(ButtonMenu, TypicalRunLaunchesWriteByItsLetter) {
    Scenario s(kTypical);
    s.recorder("notepad");
    s.recorder("write");
    s.then([&] {
        HWND w = Scenario::mainWindow();
        EXPECT_EQ(Scenario::text(w), "forkopen -- LETTER.DOC");
        auto buttons = Scenario::children(w);
        EXPECT_EQ(texts(buttons), (std::vector<std::string>{"&NOTEPAD", "&WRITE"}));
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(GetFocus(), buttons[0]);
        // One column of buttons 2 lines high, one line from the top, the
        // window centred at (programCount + 2) × 2 lines.
        RECT b0 = Scenario::rect(buttons[0]), b1 = Scenario::rect(buttons[1]), r = Scenario::rect(w);
        EXPECT_EQ(b0.bottom - b0.top, 32);
        EXPECT_EQ(b1.top, b0.bottom);
        EXPECT_EQ(r.bottom - r.top, 128);
        EXPECT_EQ(r.left, (640 - (r.right - r.left)) / 2);
        EXPECT_EQ(r.top, (480 - 128) / 2);
        s.picture("button-menu.png", w);
        s.key('W');
    });
    EXPECT_EQ(s.run("D:\\DOCS\\LETTER.DOC"), 0);
    EXPECT_EQ(s.started("write"), (std::vector<std::string>{"D:\\DOCS\\LETTER.DOC"}));
    EXPECT_EQ(Scenario::launches(), (std::vector<std::string>{s.dir + "/bin/write D:\\DOCS\\LETTER.DOC"}));
}

// The window manager's icon is of no use before the window is seen, and
// making it costs the start: it goes once the first picture has.
TEST(ButtonMenu, TheIconComesAfterTheFirstPicture) {
    Scenario s(kTypical);
    s.then([&] {
        const display::Headless::Window *n = s.presented(Scenario::mainWindow());
        ASSERT_TRUE(n);
        EXPECT_GE(n->presentsBeforeIcon, 1);
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run("LETTER.DOC"), 0);
}

// The program's state is process-wide, so each way runs as a test of its
// own (ctest gives each a process).
struct CloseWay {
    const char *name;
    void (*close)(Scenario &);
};
void PrintTo(const CloseWay &c, std::ostream *os) { *os << c.name; }


class EveryWayOfClosing : public ::testing::TestWithParam<CloseWay> {};

TEST_P(EveryWayOfClosing, EndsWithZeroAndLaunchesNothing) {
    Scenario s(kTypical);
    s.recorder("notepad");
    s.then([&] { GetParam().close(s); });
    EXPECT_EQ(s.run("D:\\DOCS\\LETTER.DOC"), 0);
    EXPECT_FALSE(IsWindow(Scenario::mainWindow()));
    Scenario::nothingStarted();
}

// The check of the closes above sees a start as it happens: with a "close"
// that types N, which starts notepad, it must fail.
TEST(ButtonMenu, TheNothingStartedCheckFailsWhenACloseStartsAProgram) {
    Scenario s(kTypical);
    s.recorder("notepad");
    s.then([&] { s.key('N'); });
    EXPECT_EQ(s.run("D:\\DOCS\\LETTER.DOC"), 0);
    EXPECT_NONFATAL_FAILURE(Scenario::nothingStarted(), "/bin/notepad D:\\DOCS\\LETTER.DOC");
}

INSTANTIATE_TEST_SUITE_P(
    ButtonMenu, EveryWayOfClosing,
    ::testing::Values(
        CloseWay{"Escape", [](Scenario &s) { s.key(VK_ESCAPE); }},
        CloseWay{"AltF4", [](Scenario &s) { s.key(VK_F4, display::ModAlt); }},
        CloseWay{"CloseCommand", [](Scenario &) { PostMessage(Scenario::mainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        CloseWay{"WindowManager",
                 [](Scenario &s) { s.screen.screen->requestClose(s.screen.native(Scenario::mainWindow())); }}),
    [](const ::testing::TestParamInfo<CloseWay> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// On a dense screen the system font grows with the DPI, and with it every
// size of the layout.
TEST(IntroScreen, ScalesWithTheDpi) {
    Scenario s("", 1920, 1080, 192);
    s.then([&] {
        EXPECT_EQ(cxChar, 14);
        EXPECT_EQ(cyLine, 32);
        RECT r = Scenario::rect(Scenario::mainWindow());
        EXPECT_EQ(r.right - r.left, 46 * 14);
        EXPECT_EQ(r.bottom - r.top, 12 * 32);
        EXPECT_EQ(r.left, (1920 - 48 * 14) / 2);
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run(""), 0);
}

}  // namespace
