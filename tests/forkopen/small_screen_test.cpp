// Every window the program places stays on a small screen: the button menu
// of sixteen programs, the intro screen, the Associate dialog, the About
// box, the help window and a message box.  A window that fits lies wholly
// on the screen; one larger than the screen keeps its top-left corner on
// it, so that its caption can be reached and the window moved.
#include "scenario.h"

namespace {

const char *kThree = "[forkopen]\nDOC=NOTEPAD WRITE WORDPAD\n";

std::string sixteen() {
    std::string list = "[forkopen]\nDOC=";
    for (int i = 0; i < 16; i++) list += "PROGRAM" + std::to_string(i) + " ";
    return list + "\n";
}

// Whether a button lies wholly inside its window's client area, where a
// person sees it.
bool buttonShown(HWND button) {
    HWND main = GetParent(button);
    RECT client, r = Scenario::rect(button);
    POINT o{0, 0};
    GetClientRect(main, &client);
    ClientToScreen(main, &o);
    return r.top - o.y >= 0 && r.bottom - o.y <= client.bottom;
}

struct ScreenCase {
    const char *name;
    int width, height;
    std::string profile;
    const char *commandLine;
    WPARAM command;   // a system command that opens the window, or 0
    bool fits;        // the window is no larger than the screen
    const char *picture;
};

class SmallScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(SmallScreens, KeepTheWindowOnTheScreen) {
    const ScreenCase &c = GetParam();
    Scenario s(c.profile, c.width, c.height);
    HWND window = 0;
    s.then([&] {
        if (c.command) PostMessage(Scenario::mainWindow(), WM_SYSCOMMAND, c.command, 0);
    });
    s.then([&] {
        window = Scenario::topBox() ? Scenario::topBox() : Scenario::mainWindow();
        RECT r = Scenario::rect(window);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        if (c.fits) {
            EXPECT_LE(r.right, c.width);
            EXPECT_LE(r.bottom, c.height);
        } else {
            EXPECT_TRUE(r.right - r.left > c.width || r.bottom - r.top > c.height);
        }
        // The focused button of a menu is in view.
        if (HWND f = GetFocus(); f && GetParent(f) == Scenario::mainWindow()) {
            EXPECT_TRUE(buttonShown(f));
        }
        s.picture(c.picture);
        if (window != Scenario::mainWindow()) PostMessage(window, WM_CLOSE, 0, 0);
    });
    s.then([&] { PostMessage(Scenario::mainWindow(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(s.run(c.commandLine), 0);
    EXPECT_TRUE(window);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SmallScreens,
    ::testing::Values(
        ScreenCase{"SixteenButtonsAt640x480", 640, 480, sixteen(), "LETTER.DOC", 0, true, "sixteen-640x480.png"},
        ScreenCase{"SixteenButtonsAt320x240", 320, 240, sixteen(), "LETTER.DOC", 0, true, "sixteen-320x240.png"},
        ScreenCase{"TheIntroAt300x100", 300, 100, "", "", 0, false, "intro-300x100.png"},
        ScreenCase{"TheDialogAt320x240", 320, 240, kThree, "LETTER.DOC", IDM_ASSOCIATE, false,
                   "associate-320x240.png"},
        ScreenCase{"TheAboutBoxAt320x240", 320, 240, kThree, "LETTER.DOC", IDM_ABOUT, false, "about-320x240.png"},
        ScreenCase{"TheHelpWindowAt320x240", 320, 240, kThree, "LETTER.DOC", IDM_HELP, true, "help-320x240.png"},
        ScreenCase{"AMessageBoxAt320x240", 320, 240, "[forkopen]\n", "LETTER.DOC", 0, true,
                   "message-320x240.png"}),
    [](const ::testing::TestParamInfo<ScreenCase> &info) { return std::string(info.param.name); });

// Sixteen buttons at 640 by 480 all show at once, with shorter steps.
TEST(ButtonMenu, ALowScreenShortensTheSteps) {
    Scenario s(sixteen(), 640, 480);
    s.then([&] {
        auto b = Scenario::children(Scenario::mainWindow());
        ASSERT_EQ(b.size(), 16u);
        for (HWND button : b) EXPECT_TRUE(buttonShown(button)) << Scenario::text(button);
        RECT r = Scenario::rect(b[0]);
        EXPECT_LT(r.bottom - r.top, 32);
        EXPECT_GE(r.bottom - r.top, 16);
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(s.run("LETTER.DOC"), 0);
}

// At 320 by 240 not even one-line steps fit: the column scrolls to the
// focus, from the keys and from the wheel, and every button can be chosen.
TEST(ButtonMenu, AScreenTooLowScrollsTheColumnToTheFocus) {
    Scenario s(sixteen(), 320, 240);
    s.recorder("PROGRAM15");
    int steps = 0;
    std::function<void()> step = [&] {
        HWND f = GetFocus();
        EXPECT_TRUE(buttonShown(f)) << Scenario::text(f);
        if (++steps < 16) {
            s.key(VK_DOWN);
            s.then(step);
            return;
        }
        // The last button is in view; the wheel scrolls back to the first.
        EXPECT_EQ(Scenario::text(f), "&PROGRAM15");
        RECT r;
        GetClientRect(f, &r);
        POINT p = s.screen.screenPoint(f, r.right / 2, r.bottom / 2);
        for (int i = 0; i < 15; i++) s.screen.screen->wheel(p.x, p.y, WHEEL_DELTA);
        s.then([&] {
            HWND first = Scenario::children(Scenario::mainWindow())[0];
            EXPECT_EQ(GetFocus(), first);
            EXPECT_TRUE(buttonShown(first));
            s.key(VK_UP);
        });
        s.then([&] { s.key(VK_RETURN); });
    };
    s.then(step);
    EXPECT_EQ(s.run("/home/me/letter.doc"), 0);
    EXPECT_EQ(steps, 16);
    EXPECT_EQ(s.started("PROGRAM15"), (std::vector<std::string>{"/home/me/letter.doc"}));
}

}  // namespace
