// The system menu by the keyboard alone, on a desktop that keeps Alt+Space
// for itself: F10, Alt tapped alone, Shift+F10 and the Menu key open it at
// once, and an item's letter then reaches Associate, Help or About.
#include "core/operations.h"
#include "scenario.h"

namespace {

const char *kProfile = "[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\n";

HWND openMenu() {
    for (HWND t : Scenario::shownWindows())
        if (user::Window *w = user::find(t); w && w->cls && w->cls->name == user::kMenuClass) return t;
    return 0;
}

HWND helpWindowShown() {
    for (HWND t : Scenario::shownWindows())
        if (user::Window *w = user::find(t); w && w->cls && w->cls->name == "forkopenHelp") return t;
    return 0;
}

void tapAlt(display::Headless &h) {
    h.keyDown(VK_MENU, 0);
    h.keyUp(VK_MENU, display::ModAlt);
}

struct Route {
    const char *name;
    void (*open)(display::Headless &);
    unsigned letter;
    const char *shows;  // a text of the window the item opens
};

class KeyboardRoute : public ::testing::TestWithParam<Route> {};

TEST_P(KeyboardRoute, OpensTheMenuAtOnceAndItsLetterOpensTheScreen) {
    const Route c = GetParam();
    Scenario s(kProfile);
    HWND shown = 0;
    s.then([&] { c.open(*s.screen.screen); });
    s.then([&] {
        ASSERT_NE(openMenu(), (HWND)0) << "no menu after the opening key";
        s.key(c.letter);
    });
    s.then([&] {
        EXPECT_EQ(openMenu(), (HWND)0);
        shown = c.letter == 'H' ? helpWindowShown() : Scenario::topBox();
        ASSERT_NE(shown, (HWND)0);
        EXPECT_NE(Scenario::boxText(shown).find(c.shows), std::string::npos) << Scenario::boxText(shown);
        // Every one of them is left by the keyboard too.
        s.key(VK_ESCAPE);
    });
    s.then([&] {
        EXPECT_FALSE(IsWindow(shown) && IsWindowVisible(shown));
        EXPECT_EQ(GetParent(GetFocus()), Scenario::mainWindow());
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(s.run("D:\\DOCS\\LETTER.DOC"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardRoute,
    ::testing::Values(Route{"F10ThenAssociate", [](display::Headless &h) { h.key(VK_F10); }, 'A', "Associate"},
                      Route{"AltTappedThenHelp", tapAlt, 'H', "forkopen -- Help"},
                      Route{"ShiftF10ThenAbout",
                            [](display::Headless &h) {
                                h.keyDown(VK_SHIFT, 0);
                                h.key(VK_F10, display::ModShift);
                                h.keyUp(VK_SHIFT, display::ModShift);
                            },
                            'B', "Associates Multiple Applications"},
                      Route{"MenuKeyThenHelp", [](display::Headless &h) { h.key(VK_APPS); }, 'H',
                            "forkopen -- Help"}),
    [](const ::testing::TestParamInfo<Route> &info) { return std::string(info.param.name); });

// A program's letter typed with Alt held is no menu key: after Alt+W and
// the release of Alt, W still starts its program.
TEST(KeyboardRoute, AltAsAModifierLeavesTheButtonsTheirLetters) {
    Scenario s(kProfile);
    s.recorder("write");
    s.then([&] {
        s.screen.screen->keyDown(VK_MENU, 0);
        s.screen.screen->key('W', display::ModAlt);
        s.screen.screen->keyUp(VK_MENU, display::ModAlt);
    });
    s.then([&] {
        EXPECT_EQ(openMenu(), (HWND)0);
        s.key('W');
    });
    EXPECT_EQ(s.run("D:\\DOCS\\LETTER.DOC"), 0);
    EXPECT_EQ(s.started("write"), (std::vector<std::string>{"D:\\DOCS\\LETTER.DOC"}));
}

}  // namespace
