// Message boxes as a person meets them: the caption, the text and its
// icon, one OK button that Enter, Space, Escape and a click all press, the
// owner disabled meanwhile, the box centred and no wider than it must be.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "gdi/font.h"
#include "support/headless_screen.h"
#include "user/look.h"

namespace {

// Opens message boxes on a headless screen and answers them from within. MessageBox returns only
// once the box is answered, so a test first queues a step with then, and the screen's idle hook
// runs it while the box waits for input. The step copies what it sees into the test's locals,
// because the box is gone afterwards, and ends with the key or click that closes it. The checks
// after the call compare those locals, the answer and the state of the owner.
LRESULT CALLBACK ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Text beyond 511 characters is cut to fit the buffer, and a window without text gives an empty
// string.
std::string textOf(HWND hwnd) {
    char text[512] = "";
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

// The steps run inside the box's loop, one each time it waits for input;
// a box left open when they run out ends the process, failing the test.
struct MessageBoxTest : ::testing::Test {
    HeadlessScreen s;
    std::deque<std::function<void()>> steps;

    void SetUp() override {
        s.screen->idle = [this] {
            if (steps.empty()) return false;
            // The step leaves the queue before it runs, so it may queue another itself, and an
            // empty queue after MessageBox returns shows that the step was used.
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
            return true;
        };
    }

    // With show false the owner exists but stays hidden, as the hidden-owner test needs.
    HWND makeOwner(bool show) {
        WNDCLASS wc{};
        wc.lpfnWndProc = ownerProc;
        wc.lpszClassName = "boxowner";
        RegisterClass(&wc);
        HWND owner = CreateWindow("boxowner", "Owner", WS_OVERLAPPED | WS_CAPTION, 20, 20, 300, 200,
                                  0, 0, 0, nullptr);
        if (show) ShowWindow(owner, SW_SHOWNORMAL);
        s.pump();
        return owner;
    }

    void then(std::function<void()> step) { steps.push_back(std::move(step)); }

    // The box is the active window while it is open.
    static HWND box() { return GetActiveWindow(); }

    // Reads the composed screen over the box's rectangle, so a colour counts only if it was really
    // painted there. The caller must choose a colour that nothing else in the box uses.
    bool boxShows(uint32_t color) {
        RECT r;
        GetWindowRect(box(), &r);
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                if (s.screen->screenPixel(x, y) == color) return true;
        return false;
    }
};

TEST_F(MessageBoxTest, ShowsCaptionTextIconAndOkOverADisabledOwner) {
    HWND owner = makeOwner(true);
    // The ampersands are part of the message: the text window must give them back as they are,
    // though in a button's label they mark a letter.
    const char *text = "Exec of \"A&B.EXE\" failed. Check program name and PATH of \"A&B.EXE\".";
    std::string caption, shownText, okText;
    // Each flag starts as the opposite of what is expected, so a step that never ran cannot pass
    // for success.
    bool ownerEnabled = true, focusOnOk = false, exclamation = false, ink = false;
    RECT window{};
    then([&] {
        caption = textOf(box());
        // The message text is a child window with the id -1; the buttons have their answer as id.
        HWND textWindow = GetDlgItem(box(), -1);
        shownText = textOf(textWindow);
        HWND ok = GetDlgItem(box(), IDOK);
        okText = textOf(ok);
        focusOnOk = GetFocus() == ok;
        ownerEnabled = IsWindowEnabled(owner);
        GetWindowRect(box(), &window);
        exclamation = boxShows(look::kExclamationFill);
        RECT t;
        GetWindowRect(textWindow, &t);
        // Stops at the first pixel in the text colour: one is enough to show that the message was
        // painted and not merely stored.
        for (int y = t.top; y < t.bottom && !ink; y++)
            for (int x = t.left; x < t.right && !ink; x++)
                ink = s.screen->screenPixel(x, y) == look::kWindowText;
        // The key comes last, because it closes the box and everything above needs the box open.
        s.screen->key(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(owner, text, "Forkopen Error", MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(caption, "Forkopen Error");
    EXPECT_EQ(shownText, text);
    EXPECT_EQ(okText, "OK");
    EXPECT_TRUE(focusOnOk);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(exclamation);
    EXPECT_TRUE(ink);
    // The box is centred on the screen, not over its owner near the top left corner. One pixel of
    // tolerance allows for halving odd sizes.
    EXPECT_NEAR((window.left + window.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    // Once the box has closed, the owner must be enabled again and active, or the program could no
    // longer be used.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MessageBoxTest, EnterSpaceEscapeAndAClickEachPressOk) {
    HWND owner = makeOwner(true);
    // Each press answers a box of its own over the same owner, so the later rounds also show that
    // the earlier ones left the owner usable.
    const std::function<void()> presses[] = {
        [&] { s.screen->key(VK_RETURN); },
        [&] { s.screen->key(VK_SPACE, 0, " "); },
        [&] { s.screen->key(VK_ESCAPE); },
        [&] {
            RECT r;
            GetWindowRect(GetDlgItem(box(), IDOK), &r);
            s.screen->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        },
    };
    int i = 0;
    for (const auto &press : presses) {
        then(press);
        EXPECT_EQ(MessageBox(owner, "Text", "Note", MB_ICONINFORMATION), IDOK) << "press " << i++;
        EXPECT_TRUE(steps.empty());
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

// A question: Yes and No side by side; Enter gives the default, which
// MB_DEFBUTTON2 makes No and which has the focus; Escape and the window
// manager's close take the question back; the letters answer.
TEST_F(MessageBoxTest, AQuestionIsAnsweredYesOrNo) {
    HWND owner = makeOwner(true);
    // One round of the question: the flags for the box, the input given to it and the answer
    // MessageBox must return. The name labels a failure.
    struct Press {
        const char *name;
        WORD type;
        std::function<void()> press;
        int answer;
    };
    // Where it can, a row makes the other button the default: the letter Y and the click on Yes
    // run with No as default, so a press that merely triggered the default would give the wrong
    // answer.
    const Press presses[] = {
        {"EnterOnDefaultNo", MB_YESNO | MB_DEFBUTTON2, [&] { s.screen->key(VK_RETURN); }, IDNO},
        {"EnterOnDefaultYes", MB_YESNO, [&] { s.screen->key(VK_RETURN); }, IDYES},
        {"Escape", MB_YESNO, [&] { s.screen->key(VK_ESCAPE); }, IDNO},
        {"Close", MB_YESNO, [&] { s.screen->requestClose(s.native(box())); }, IDNO},
        {"LetterY", MB_YESNO | MB_DEFBUTTON2, [&] { s.screen->key('Y', 0, "y"); }, IDYES},
        {"LetterN", MB_YESNO, [&] { s.screen->key('N', 0, "n"); }, IDNO},
        {"ClickYes", MB_YESNO | MB_DEFBUTTON2,
         [&] {
             RECT r;
             GetWindowRect(GetDlgItem(box(), IDYES), &r);
             s.screen->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
         },
         IDYES},
    };
    for (const Press &p : presses) {
        RECT yes{}, no{};
        bool focusOnDefault = false;
        // The step refers to this round's locals, so it has to run before the round ends; the
        // check for an empty queue below confirms that it did.
        then([&] {
            GetWindowRect(GetDlgItem(box(), IDYES), &yes);
            GetWindowRect(GetDlgItem(box(), IDNO), &no);
            EXPECT_EQ(textOf(GetDlgItem(box(), IDYES)), "&Yes");
            EXPECT_EQ(textOf(GetDlgItem(box(), IDNO)), "&No");
            // A question has no OK button, so looking one up must find nothing.
            EXPECT_EQ(GetDlgItem(box(), IDOK), (HWND)0);
            focusOnDefault = GetFocus() == GetDlgItem(box(), (p.type & MB_DEFBUTTON2) ? IDNO : IDYES);
            p.press();
        });
        EXPECT_EQ(MessageBox(owner, "Keep it?", "Error", p.type | MB_ICONEXCLAMATION), p.answer) << p.name;
        EXPECT_TRUE(steps.empty()) << p.name;
        EXPECT_TRUE(focusOnDefault) << p.name;
        EXPECT_EQ(yes.top, no.top) << p.name;
        // The right edge is exclusive, so a strict comparison demands at least one free pixel
        // between the buttons.
        EXPECT_LT(yes.right, no.left) << p.name;
        EXPECT_TRUE(IsWindowEnabled(owner)) << p.name;
    }
}

// The program shows its first boxes while its window is still hidden.
TEST_F(MessageBoxTest, WorksWithAHiddenOwnerAndWithNone) {
    HWND owner = makeOwner(false);
    bool ownerEnabled = true;
    then([&] {
        ownerEnabled = IsWindowEnabled(owner);
        s.screen->key(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(owner, "Not listed", "Forkopen Error", MB_ICONEXCLAMATION), IDOK);
    // A hidden owner is disabled and enabled again like a visible one, and the box must not bring
    // it into view.
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindowVisible(owner));

    then([&] { s.screen->key(VK_RETURN); });
    // Without an owner there is no window to disable or to activate afterwards, and the answer
    // must still come back.
    EXPECT_EQ(MessageBox(0, "No owner", "Error", MB_ICONEXCLAMATION), IDOK);
}

TEST_F(MessageBoxTest, LongTextWrapsWithinHalfTheScreen) {
    std::string text;
    // Makes 280 characters with a space after each word, far too long for one line but easy to
    // break.
    for (int i = 0; i < 40; i++) text += "suffix ";
    RECT window{}, textRect{};
    // The two start opposite to the expected result: the information colour has to be found and
    // the exclamation colour has to be missing.
    bool information = false, exclamation = true;
    then([&] {
        GetWindowRect(box(), &window);
        GetClientRect(GetDlgItem(box(), -1), &textRect);
        information = boxShows(look::kInformationInk);
        exclamation = boxShows(look::kExclamationFill);
        s.screen->key(VK_RETURN);
    });
    MessageBox(0, text.c_str(), "Note", MB_ICONINFORMATION);
    const gdi::Metrics &m = gdi::Font::get(gdi::Face::System).metrics();
    EXPECT_LE(window.right - window.left, GetSystemMetrics(SM_CXSCREEN) / 2);
    // A client rectangle starts at 0, so its bottom is the height of the text window. It must hold
    // at least three lines, each as high as the font's cell plus its leading.
    EXPECT_GE(textRect.bottom, 3 * (m.height + m.externalLeading));
    EXPECT_TRUE(information);
    EXPECT_FALSE(exclamation);
}

TEST_F(MessageBoxTest, WideEnoughForTheCaption) {
    // The message itself is only two letters, so the box can be this wide only by taking the
    // caption into account.
    const char *caption = "A caption much longer than the text under it";
    RECT client{};
    then([&] {
        GetClientRect(box(), &client);
        s.screen->key(VK_RETURN);
    });
    MessageBox(0, "Hi", caption, MB_OK);
    gdi::Font &font = gdi::Font::get(gdi::Face::System);
    // The client area must be strictly wider than the caption measured in the system font.
    EXPECT_GT(client.right, font.measure(caption, (int)strlen(caption)));
}

}  // namespace
