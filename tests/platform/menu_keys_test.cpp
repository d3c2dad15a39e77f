// The keyboard's ways to a window's menu: Alt tapped alone, F10, Shift+F10
// and the Menu key reach SC_KEYMENU as Alt+Space does; Alt used as a
// modifier, or spoilt by a click, the wheel or the window manager's grab,
// never does.  Then the menu itself: open at once, left by Escape, Alt or
// F10, and an Alt that closed it opens nothing when it is let go.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/headless_screen.h"

namespace {

using display::ModAlt;
using display::ModCtrl;
using display::ModShift;

std::string commands;  // the WM_SYSCOMMANDs so far, by name

LRESULT recordingProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    if (m != WM_SYSCOMMAND) return DefWindowProc(hwnd, m, wp, lp);
    // Recorded, not carried out: the menu's own loop is another test's.
    commands += commands.empty() ? "" : " ";
    commands += (wp & 0xFFF0) == SC_KEYMENU ? "keymenu" : (wp & 0xFFF0) == SC_CLOSE ? "close" : "other";
    return 0;
}

HWND recordingWindow(HeadlessScreen &s) {
    WNDCLASS wc{};
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = "recording";
    RegisterClass(&wc);
    HWND w = CreateWindow("recording", "keys", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 20, 20, 200, 120, 0, 0,
                          0, nullptr);
    ShowWindow(w, SW_SHOWNORMAL);
    s.pump();
    return w;
}

enum class Do { Down, Up, Click, Wheel, Grab };

struct Step {
    Do what;
    unsigned vk = 0, mods = 0;
    const char *after = "";  // the commands once this step is handled
};

Step down(unsigned vk, unsigned mods, const char *after = "") { return {Do::Down, vk, mods, after}; }
Step up(unsigned vk, unsigned mods, const char *after = "") { return {Do::Up, vk, mods, after}; }
Step other(Do what) { return {what}; }

// As the X server tells it: a modifier's own press does not yet carry
// it, its release does.
Step altDown(const char *after = "") { return down(VK_MENU, 0, after); }

struct KeyCase {
    const char *name;
    std::vector<Step> steps;
};

class MenuKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MenuKeys, ReachTheMenuAtTheirMomentOrNotAtAll) {
    HeadlessScreen s;
    HWND w = recordingWindow(s);
    POINT inside = s.screenPoint(w, 50, 30);
    commands.clear();
    int n = 0;
    for (const Step &step : GetParam().steps) {
        switch (step.what) {
        case Do::Down: s.screen->keyDown(step.vk, step.mods); break;
        case Do::Up: s.screen->keyUp(step.vk, step.mods); break;
        case Do::Click: s.screen->click(inside.x, inside.y); break;
        case Do::Wheel: s.screen->wheel(inside.x, inside.y, -WHEEL_DELTA); break;
        case Do::Grab: {
            display::Event e;
            e.kind = display::EventKind::Grabbed;
            e.window = s.native(w);
            s.screen->push(e);
            break;
        }
        }
        s.pump();
        EXPECT_EQ(commands, step.after) << "after step " << n;
        n++;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, MenuKeys,
    ::testing::Values(
        // Opened on the release, not on the press.
        KeyCase{"AltTapped", {altDown(), up(VK_MENU, ModAlt, "keymenu")}},
        // A held Alt repeats its press; it is still alone.
        KeyCase{"AltHeldAlone", {altDown(), down(VK_MENU, ModAlt), up(VK_MENU, ModAlt, "keymenu")}},
        KeyCase{"TwoTaps", {altDown(), up(VK_MENU, ModAlt, "keymenu"), altDown("keymenu"),
                            up(VK_MENU, ModAlt, "keymenu keymenu")}},
        KeyCase{"F10", {down(VK_F10, 0, "keymenu"), up(VK_F10, 0, "keymenu")}},
        KeyCase{"ShiftF10", {down(VK_SHIFT, 0), down(VK_F10, ModShift, "keymenu"), up(VK_F10, ModShift, "keymenu"),
                             up(VK_SHIFT, ModShift, "keymenu")}},
        KeyCase{"CtrlF10IsAnotherChord", {down(VK_CONTROL, 0), down(VK_F10, ModCtrl), up(VK_F10, ModCtrl),
                                          up(VK_CONTROL, ModCtrl)}},
        KeyCase{"MenuKeyOnItsRelease", {down(VK_APPS, 0), up(VK_APPS, 0, "keymenu")}},
        KeyCase{"AltSpaceOnceOnTheSpace", {altDown(), down(VK_SPACE, ModAlt, "keymenu"), up(VK_SPACE, ModAlt, "keymenu"),
                                           up(VK_MENU, ModAlt, "keymenu")}},
        KeyCase{"AltF4Closes", {altDown(), down(VK_F4, ModAlt, "close"), up(VK_F4, ModAlt, "close"),
                                up(VK_MENU, ModAlt, "close")}},
        KeyCase{"AltAsAMnemonicModifier", {altDown(), down('C', ModAlt), up('C', ModAlt), up(VK_MENU, ModAlt)}},
        KeyCase{"AltWithShift", {altDown(), down(VK_SHIFT, ModAlt), up(VK_SHIFT, ModAlt | ModShift),
                                 up(VK_MENU, ModAlt)}},
        KeyCase{"AltReleasedAfterAClick", {altDown(), other(Do::Click), up(VK_MENU, ModAlt)}},
        KeyCase{"AltReleasedAfterTheWheel", {altDown(), other(Do::Wheel), up(VK_MENU, ModAlt)}},
        // The window manager took the keyboard (its Alt+Space menu, Alt+Tab)
        // or the pointer (a move by Alt and drag), and gave it back.
        KeyCase{"AltReleasedAfterTheWindowManagersGrab", {altDown(), other(Do::Grab), up(VK_MENU, ModAlt)}},
        // A release whose press went to another client is no tap.
        KeyCase{"AltReleaseAlone", {up(VK_MENU, ModAlt)}}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

// A window without a system menu has no menu to open.
TEST(MenuKeys, AWindowWithoutASystemMenuOpensNothing) {
    HeadlessScreen s;
    WNDCLASS wc{};
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = "plain";
    RegisterClass(&wc);
    HWND w = CreateWindow("plain", "plain", WS_OVERLAPPED | WS_CAPTION, 20, 20, 200, 120, 0, 0, 0, nullptr);
    ShowWindow(w, SW_SHOWNORMAL);
    s.pump();
    commands.clear();
    s.screen->keyDown(VK_MENU, 0);
    s.screen->keyUp(VK_MENU, ModAlt);
    s.screen->key(VK_F10);
    s.pump();
    EXPECT_EQ(commands, "");
    // The same keys reach the menu of a window that has one.
    HWND m = recordingWindow(s);
    s.screen->key(VK_F10);
    s.pump();
    EXPECT_EQ(GetActiveWindow(), m);
    EXPECT_EQ(commands, "keymenu");
}

// ----------------------------------------------------------- the menu

HWND openMenu() {
    for (HWND t : user::topLevels())
        if (user::Window *w = user::find(t); w && w->visible && w->cls && w->cls->name == user::kMenuClass) return t;
    return 0;
}

int systemCommands = 0;

LRESULT plainProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SYSCOMMAND && (wp & 0xFFF0) != SC_KEYMENU) systemCommands++;
    return DefWindowProc(hwnd, m, wp, lp);
}

struct LeaveCase {
    const char *name;
    std::function<void(display::Headless &)> leave;
};

class MenuLeft : public ::testing::TestWithParam<LeaveCase> {};

// Opened by a tap, the menu is up at once; it is left with nothing chosen,
// and nothing opens it again on the way out.
TEST_P(MenuLeft, ByItsKeysWithNothingChosen) {
    HeadlessScreen s;
    WNDCLASS wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "plain";
    RegisterClass(&wc);
    HWND w = CreateWindow("plain", "plain", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 20, 20, 200, 120, 0, 0, 0,
                          nullptr);
    ShowWindow(w, SW_SHOWNORMAL);
    s.pump();
    systemCommands = 0;
    // The menu's loop waits for input: these steps run there, in turn.
    bool wasOpen = false, reopened = false;
    std::vector<std::function<void()>> steps = {
        [&] {
            wasOpen = openMenu() != 0;
            GetParam().leave(*s.screen);
        },
        [&] {
            reopened = true;
            s.screen->key(VK_ESCAPE);
        }};
    size_t next = 0;
    s.screen->idle = [&] { return next < steps.size() && (steps[next++](), true); };
    s.screen->keyDown(VK_MENU, 0);
    s.screen->keyUp(VK_MENU, ModAlt);
    s.pump();
    EXPECT_TRUE(wasOpen);
    EXPECT_FALSE(reopened);
    EXPECT_EQ(openMenu(), (HWND)0);
    EXPECT_EQ(systemCommands, 0);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(GetFocus(), w);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuLeft,
    ::testing::Values(LeaveCase{"Escape", [](display::Headless &h) { h.key(VK_ESCAPE); }},
                      LeaveCase{"AltTappedAgain",
                                [](display::Headless &h) {
                                    h.keyDown(VK_MENU, 0);
                                    h.keyUp(VK_MENU, ModAlt);
                                }},
                      LeaveCase{"F10Again", [](display::Headless &h) { h.key(VK_F10); }}),
    [](const ::testing::TestParamInfo<LeaveCase> &info) { return std::string(info.param.name); });

}  // namespace
