// The dialog manager as a program meets it: DialogBox's value, the owner
// disabled while it runs, the first focus, the keys of the nested loop,
// and where a dialog lands in dialog units.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "gdi/font.h"
#include "support/headless_screen.h"

namespace {

enum { kName = 101, kPrograms = 102, kAdd = 103, kHidden = 104, kOff = 105, kGo = 106 };

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

const DLGITEM formItems[] = {
    {"STATIC", -1, "&Name:", 4, 4, 40, 8, kChild | SS_LEFT},
    {"EDIT", kName, "abc", 48, 2, 60, 12, kChild | WS_BORDER | WS_TABSTOP},
    {"STATIC", -1, "&Programs:", 4, 18, 40, 8, kChild | SS_LEFT},
    {"EDIT", kPrograms, "xyz", 48, 16, 60, 12, kChild | WS_BORDER | WS_TABSTOP},
    {"BUTTON", kAdd, "&Add", 4, 40, 40, 14, kChild | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON},
    {"BUTTON", kHidden, "&Hidden", 48, 40, 40, 14, WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON},
    {"BUTTON", kOff, "O&ff", 92, 40, 40, 14, kChild | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON},
    {"BUTTON", IDOK, "&OK", 48, 60, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
};

// No default push button and no OK button, as the Associate dialog has.
const DLGITEM plainItems[] = {
    {"EDIT", kName, "", 4, 4, 60, 12, kChild | WS_BORDER | WS_TABSTOP},
    {"BUTTON", kGo, "&Go", 4, 20, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
};

const DLGITEM okItem[] = {
    {"BUTTON", IDOK, "OK", 10, 10, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
};

const DLGTEMPLATE templates[] = {
    {"FORM", WS_POPUP | WS_CAPTION, 10, 20, 160, 80, "Form", 8, formItems},
    {"PLAIN", WS_POPUP | WS_CAPTION, 0, 0, 100, 40, "Plain", 2, plainItems},
    {"FRAMED", WS_POPUP | WS_DLGFRAME, 8, 9, 184, 132, nullptr, 1, okItem},
    {"FAR", WS_POPUP | WS_CAPTION, 2000, 2000, 100, 40, "Far", 1, okItem},
};

}  // namespace

// The platform tests link no program: these are the executable's dialogs.
extern const RESOURCEDIR resourceDirectory = {4, templates, 0, nullptr, 0, nullptr};

namespace {

// What the test's dialog procedure saw.
struct Seen {
    HWND dialog = 0;
    HWND firstAtInit = 0;
    std::vector<WPARAM> commands;
} seen;
BOOL initResult = TRUE;

// Ends the dialog with the id of a command that a button or a key gives.
BOOL CALLBACK testProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        seen.dialog = dialog;
        seen.firstAtInit = (HWND)wParam;
        if (!initResult) SetFocus(GetDlgItem(dialog, kPrograms));
        return initResult;
    case WM_COMMAND:
        seen.commands.push_back(wParam);
        if (wParam == IDOK || wParam == IDCANCEL || wParam == kAdd || wParam == kGo)
            EndDialog(dialog, wParam);
        return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The steps of a test run inside the dialog's loop, one each time it waits
// for input; a step that ends the dialog from outside posts a message so
// that the loop wakes.  A dialog left open when the steps run out ends the
// process (the headless backend's rule), which fails the test.
struct DialogTest : ::testing::Test {
    HeadlessScreen s;
    std::deque<std::function<void()>> steps;
    FARPROC proc = MakeProcInstance(testProc, 0);

    void SetUp() override {
        seen = {};
        initResult = TRUE;
        s.screen->idle = [this] {
            if (steps.empty()) return false;
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
            return true;
        };
    }

    HWND makeOwner(int x = 40, int y = 50) {
        WNDCLASS wc{};
        wc.lpfnWndProc = ownerProc;
        wc.lpszClassName = "dialogowner";
        RegisterClass(&wc);
        HWND owner = CreateWindow("dialogowner", "Owner", WS_OVERLAPPED | WS_CAPTION, x, y, 400, 300,
                                  0, 0, 0, nullptr);
        ShowWindow(owner, SW_SHOWNORMAL);
        s.pump();
        return owner;
    }

    int run(const char *name, HWND owner) { return DialogBox(0, name, owner, proc); }

    void then(std::function<void()> step) { steps.push_back(std::move(step)); }
    void press(unsigned vk, unsigned mods = 0, const char *text = nullptr) {
        then([=, this] { s.screen->key(vk, mods, text); });
    }
    void end(int result) {
        then([=] {
            EndDialog(seen.dialog, result);
            PostMessage(seen.dialog, WM_NULL, 0, 0);
        });
    }
    WORD focusedId() { return GetWindowWord(GetFocus(), GWW_ID); }
};

TEST_F(DialogTest, ReturnsEndDialogValueWithOwnerDisabledMeanwhile) {
    HWND owner = makeOwner();
    BOOL ownerEnabledDuring = TRUE;
    HWND activeDuring = 0;
    then([&] {
        ownerEnabledDuring = IsWindowEnabled(owner);
        activeDuring = GetActiveWindow();
    });
    end(42);
    EXPECT_EQ(run("FORM", owner), 42);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_EQ(activeDuring, seen.dialog);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(seen.dialog));
    // Activation comes back to the owner.
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
}

TEST_F(DialogTest, TemplatesAreFoundWithoutRegardToCase) {
    end(7);
    EXPECT_EQ(run("form", 0), 7);
    EXPECT_EQ(run("NOSUCH", 0), -1);
    EXPECT_EQ(DialogBox(0, "FORM", 0, 0), -1);
}

TEST_F(DialogTest, InitDialogThenFocusOnFirstTabStopWithItsTextSelected) {
    HWND focus = 0, name = 0;
    LRESULT selection = 0;
    then([&] {
        focus = GetFocus();
        name = GetDlgItem(seen.dialog, kName);
        selection = SendMessage(focus, EM_GETSEL, 0, 0);
    });
    end(0);
    run("FORM", 0);
    EXPECT_EQ(seen.firstAtInit, name);
    EXPECT_EQ(focus, name);
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 3);
}

TEST_F(DialogTest, InitDialogReturningFalseKeepsTheFocusItSet) {
    initResult = FALSE;
    WORD focus = 0;
    then([&] { focus = focusedId(); });
    end(0);
    run("FORM", 0);
    EXPECT_EQ(focus, kPrograms);
}

TEST_F(DialogTest, TabAndShiftTabVisitShownEnabledTabStopsInOrderAndWrap) {
    struct Step {
        unsigned mods;
        WORD focus;
    };
    // The hidden and the disabled buttons are passed over.
    const Step order[] = {{0, kPrograms}, {0, kAdd}, {0, IDOK}, {0, kName},
                          {display::ModShift, IDOK}, {display::ModShift, kAdd}};
    std::vector<WORD> visited;
    LRESULT programsSelection = 0;
    for (const Step &step : order) {
        press(VK_TAB, step.mods);
        then([&] {
            visited.push_back(focusedId());
            if (focusedId() == kPrograms) programsSelection = SendMessage(GetFocus(), EM_GETSEL, 0, 0);
        });
    }
    end(0);
    run("FORM", 0);
    std::vector<WORD> expected;
    for (const Step &step : order) expected.push_back(step.focus);
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(programsSelection, MAKELONG(0, 3));
}

TEST_F(DialogTest, GetNextDlgTabItemWrapsBothWays) {
    WORD next = 0, previous = 0, fromNone = 0;
    auto id = [](HWND hwnd) { return GetWindowWord(hwnd, GWW_ID); };
    then([&] {
        HWND d = seen.dialog;
        next = id(GetNextDlgTabItem(d, GetDlgItem(d, IDOK), FALSE));
        previous = id(GetNextDlgTabItem(d, GetDlgItem(d, kName), TRUE));
        fromNone = id(GetNextDlgTabItem(d, 0, FALSE));
    });
    end(0);
    run("FORM", 0);
    EXPECT_EQ(next, kName);
    EXPECT_EQ(previous, IDOK);
    EXPECT_EQ(fromNone, kName);
}

TEST_F(DialogTest, EscapeAndEnterSendTheirCommands) {
    struct Case {
        const char *dialog;
        int tabs;       // from the first tab stop
        unsigned vk;
        int result;
    } cases[] = {
        {"FORM", 0, VK_ESCAPE, IDCANCEL},
        {"FORM", 0, VK_RETURN, IDOK},     // the default push button
        {"FORM", 2, VK_RETURN, kAdd},     // the focused push button
        {"PLAIN", 0, VK_RETURN, IDOK},    // no default button: IDOK
        {"PLAIN", 1, VK_RETURN, kGo},
    };
    for (const Case &c : cases) {
        for (int i = 0; i < c.tabs; i++) press(VK_TAB);
        press(c.vk);
        EXPECT_EQ(run(c.dialog, 0), c.result) << c.dialog << " tabs " << c.tabs << " vk " << c.vk;
        steps.clear();
    }
}

TEST_F(DialogTest, MnemonicsClickButtonsAndMoveFromStatics) {
    struct Case {
        int tabs;
        unsigned vk, mods;
        int result;   // the command that ended it, or 0: the focus check ended it
        WORD focus;
    } cases[] = {
        {0, 'A', display::ModAlt, kAdd, 0},       // Alt+letter from an edit
        {2, 'O', 0, IDOK, 0},                      // a plain letter on a button
        {0, 'P', display::ModAlt, 0, kPrograms},  // a static's goes to the next control
        {2, 'N', 0, 0, kName},
        {0, 'F', display::ModAlt, 0, kName},      // a disabled button's does nothing
    };
    for (const Case &c : cases) {
        for (int i = 0; i < c.tabs; i++) press(VK_TAB);
        press(c.vk, c.mods, (c.mods & display::ModAlt) ? nullptr : "x");
        WORD focus = 0;
        then([&] { focus = focusedId(); });
        end(0);
        EXPECT_EQ(run("FORM", 0), c.result) << (char)c.vk;
        if (!c.result) {
            EXPECT_EQ(focus, c.focus) << (char)c.vk;
        }
        steps.clear();
    }
}

TEST_F(DialogTest, LettersInAnEditAreTextNotMnemonics) {
    char text[16] = "";
    then([&] { s.screen->key('A', 0, "a"); });
    then([&] { GetDlgItemText(seen.dialog, kName, text, sizeof text); });
    end(0);
    EXPECT_EQ(run("FORM", 0), 0);
    EXPECT_STREQ(text, "a");
}

TEST_F(DialogTest, DefaultLookFollowsTheFocusAmongPushButtons) {
    auto isDefault = [](WORD id) {
        return (GetWindowLong(GetDlgItem(seen.dialog, id), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    };
    std::vector<std::pair<bool, bool>> looks;  // Add, OK
    auto look = [&] { looks.push_back({isDefault(kAdd), isDefault(IDOK)}); };
    then(look);                  // on the edit: the template's default
    press(VK_TAB);
    press(VK_TAB);
    then(look);                  // on Add
    press(VK_TAB);
    then(look);                  // on OK
    press(VK_TAB);
    then(look);                  // back on the edit
    end(0);
    run("FORM", 0);
    EXPECT_EQ(looks, (std::vector<std::pair<bool, bool>>{
                         {false, true}, {true, false}, {false, true}, {false, true}}));
}

TEST_F(DialogTest, QuitEndsTheDialogAndReachesTheOuterLoop) {
    then([] { PostQuitMessage(5); });
    run("FORM", 0);
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 5);
}

// The system font at 96 DPI is 7 pixels a character and its line 16 high,
// so a dialog unit is 7/4 of a pixel across and 2 down.
TEST_F(DialogTest, PlacedInDialogUnitsFromTheOwnersClientArea) {
    const gdi::Metrics &m = gdi::Font::get(gdi::Face::System).metrics();
    ASSERT_EQ(m.aveCharWidth, 7);
    ASSERT_EQ(m.height + m.externalLeading, 16);
    HWND owner = makeOwner(40, 50);
    RECT window{}, client{}, add{};
    POINT clientOrigin{0, 0};
    then([&] {
        GetWindowRect(seen.dialog, &window);
        GetClientRect(seen.dialog, &client);
        GetWindowRect(GetDlgItem(seen.dialog, kAdd), &add);
        ClientToScreen(seen.dialog, &clientOrigin);
    });
    end(0);
    run("FORM", owner);
    POINT ownerOrigin{0, 0};
    ClientToScreen(owner, &ownerOrigin);
    // x 10, y 20; client 160 by 80; the Add button at 4, 40, 40 by 14.
    EXPECT_EQ(window.left, ownerOrigin.x + 18);
    EXPECT_EQ(window.top, ownerOrigin.y + 40);
    EXPECT_EQ(client.right, 280);
    EXPECT_EQ(client.bottom, 160);
    EXPECT_EQ(add.left - clientOrigin.x, 7);
    EXPECT_EQ(add.top - clientOrigin.y, 80);
    EXPECT_EQ(add.right - add.left, 70);
    EXPECT_EQ(add.bottom - add.top, 28);
}

TEST_F(DialogTest, FrameOfEitherStyleLeavesTheTemplateSizeAsClientArea) {
    RECT client{}, window{};
    then([&] {
        GetClientRect(seen.dialog, &client);
        GetWindowRect(seen.dialog, &window);
    });
    end(0);
    run("FRAMED", 0);
    EXPECT_EQ(client.right, 322);   // 184 units
    EXPECT_EQ(client.bottom, 264);  // 132 units
    // Without an owner the place is from the screen's corner.
    EXPECT_EQ(window.left, 14);
    EXPECT_EQ(window.top, 18);
}

TEST_F(DialogTest, KeptOnTheScreen) {
    RECT window{};
    then([&] { GetWindowRect(seen.dialog, &window); });
    end(0);
    run("FAR", makeOwner());
    EXPECT_EQ(window.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(window.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GE(window.left, 0);
    EXPECT_GE(window.top, 0);
}

}  // namespace
