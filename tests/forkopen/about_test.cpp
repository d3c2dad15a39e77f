// The About box: what it says, its icon, and every way of closing it.
#include "core/operations.h"
#include "scenario.h"

namespace {

void openAbout() { PostMessage(Scenario::mainWindow(), WM_SYSCOMMAND, IDM_ABOUT, 0); }

HWND iconOf(HWND box) {
    for (HWND c : Scenario::children(box))
        if ((GetWindowLong(c, GWL_STYLE) & 0x0F) == SS_ICON) return c;
    return 0;
}

TEST(AboutBox, NamesTheProgramAndShowsItsIcon) {
    Scenario s("");
    s.then(openAbout).then([&] {
        HWND box = Scenario::topBox();
        ASSERT_NE(box, (HWND)0);
        // No title bar: a framed box over the main window, which waits.
        EXPECT_EQ(GetWindowLong(box, GWL_STYLE) & WS_CAPTION, WS_DLGFRAME);
        EXPECT_FALSE(IsWindowEnabled(Scenario::mainWindow()));
        auto texts = Scenario::childTexts(box);
        for (const char *t : {"Forkopen", "Associates Multiple Applications with a Suffix", "Version 2.00, 08/01/91", "OK"})
            EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
        HWND ok = GetDlgItem(box, IDOK);
        EXPECT_EQ(Scenario::text(ok), "OK");
        EXPECT_EQ(GetFocus(), ok);
        HWND icon = iconOf(box);
        ASSERT_NE(icon, (HWND)0);
        EXPECT_TRUE(IsWindowVisible(icon));
        // The icon's dark pixels, on the box's background.
        RECT r;
        GetClientRect(icon, &r);
        int dark = 0;
        for (uint32_t p : s.clientPixels(icon, r)) dark += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 0x40;
        EXPECT_GT(dark, 20);
        s.picture("about.png");
        s.key(VK_RETURN);
    });
    s.then([&] { s.key(VK_F4, display::ModAlt); });
    EXPECT_EQ(s.run(""), 0);
}

struct CloseWay {
    const char *name;
    void (*close)(Scenario &);
};

class AboutClose : public ::testing::TestWithParam<CloseWay> {};

// Each way gives the main window back enabled, with the focus on a program
// button again, and the program still ends by Alt+F4.
TEST_P(AboutClose, ClosesTheBoxAndGivesTheMainWindowBack) {
    Scenario s("[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\n");
    HWND box = 0;
    s.then(openAbout).then([&] {
        box = Scenario::topBox();
        ASSERT_NE(box, (HWND)0);
        GetParam().close(s);
    });
    s.then([&] {
        EXPECT_FALSE(IsWindow(box));
        EXPECT_EQ(Scenario::topBox(), (HWND)0);
        HWND main = Scenario::mainWindow();
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_EQ(GetParent(GetFocus()), main);  // back on a program button
        s.key(VK_F4, display::ModAlt);
    });
    EXPECT_EQ(s.run("D:\\DOCS\\LETTER.DOC"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutClose,
    ::testing::Values(CloseWay{"Enter", [](Scenario &s) { s.key(VK_RETURN); }},
                      CloseWay{"Escape", [](Scenario &s) { s.key(VK_ESCAPE); }},
                      CloseWay{"ClickOnOK", [](Scenario &s) { s.click(GetDlgItem(Scenario::topBox(), IDOK)); }}),
    [](const ::testing::TestParamInfo<CloseWay> &info) { return std::string(info.param.name); });

}  // namespace
