// The predefined controls, driven as a person drives them: input goes in
// through the headless backend and the loop runs until it is idle; the
// parent window writes down the notifications it receives.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/headless_screen.h"

namespace {

// The control under test gets this as its child ID, and the parent gets it back in wParam of
// WM_COMMAND. One number is enough, because a test that makes several controls destroys the last
// one before it makes the next.
constexpr int kId = 42;

// One WM_COMMAND as the parent received it. The text length is taken while the message is being
// handled, so a test can tell whether the text was in place at that moment; reading it afterwards
// would not show that.
struct Note {
    WORD id, code;
    HWND from;
    int textLength;  // the control's text length when the parent heard
};
// Global because a window procedure is a plain function with no way to the fixture. SetUp, make
// and focus empty it, so a test counts only what its own input caused.
std::vector<Note> notes;

// WM_COMMAND has the 16-bit layout here: the whole of wParam is the control's ID, and lParam
// carries the window in its low word and the notification code in its high word.
LRESULT CALLBACK parentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        HWND from = (HWND)LOWORD(lParam);
        notes.push_back({wParam, HIWORD(lParam), from, GetWindowTextLength(from)});
        return 0;
    }
    // The default handling also erases the window with the class's white brush, which the pixel
    // checks take as their empty background.
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Public, so the tables' scripts can drive the fixture.
class ControlTest : public ::testing::Test {
public:
    // Needs the headless backend in place first; that is a member, so it exists before this runs.
    // The white class brush matters: inkIn counts every other colour as ink.
    void SetUp() override {
        screen = headless.screen;
        WNDCLASS wc{};
        wc.lpfnWndProc = parentProc;
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "controltest";
        RegisterClass(&wc);
        parent = CreateWindow("controltest", "Controls", WS_OVERLAPPED | WS_CAPTION, 20, 20, 420, 320,
                              0, 0, 0, nullptr);
        ShowWindow(parent, SW_SHOW);
        // Pumped before the list is emptied, so that whatever showing the window sets off is over
        // and cannot land in a test's count.
        pump();
        notes.clear();
    }
    // Destroying the parent takes its child control along. It runs before the members are
    // destroyed, so the headless backend is still there for it.
    void TearDown() override {
        DestroyWindow(parent);
        notes.clear();
    }

    // Makes the control under test at (10, 10) in the parent and leaves it in ctl, which the other
    // helpers work on. A second call only replaces the handle, so a test that loops destroys the
    // old control itself. Notifications from the creation are dropped.
    HWND make(LPCSTR cls, LPCSTR text, DWORD style, int width, int height) {
        ctl = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height, parent,
                           (HMENU)kId, 0, nullptr);
        pump();
        notes.clear();
        return ctl;
    }

    void pump() { headless.pump(); }

    // Tests give points in the control's client area, while the backend takes its input and pixels
    // in screen coordinates. Points outside the control are allowed; that is how a drag off it is
    // made.
    POINT onScreen(int x, int y) {
        POINT p{x, y};
        ClientToScreen(ctl, &p);
        return p;
    }
    // Each input is followed by a run of the loop until it is idle, so the control has dealt with
    // it before the next input or check.
    void press(int x, int y) { POINT p = onScreen(x, y); screen->press(p.x, p.y); pump(); }
    void moveTo(int x, int y) { POINT p = onScreen(x, y); screen->moveTo(p.x, p.y); pump(); }
    void release(int x, int y) { POINT p = onScreen(x, y); screen->release(p.x, p.y); pump(); }
    void click(int x, int y) {
        press(x, y);
        release(x, y);
        screen->advance(1000);  // the next click is a click of its own, not a double-click
    }
    // The modifiers are the backend's own flags, such as display::ModShift, and not virtual keys
    // pressed beforehand.
    void key(unsigned vk, unsigned mods = 0) { screen->key(vk, mods); pump(); }
    void type(const std::string &text) { screen->typeText(text); pump(); }
    // Notes are emptied after the pump because gaining the focus may itself notify the parent.
    void focus() { SetFocus(ctl); pump(); notes.clear(); }

    // Counts by code alone, without looking at the ID or the sender, which is enough while only
    // one control exists.
    int count(WORD code) const {
        int n = 0;
        for (const Note &note : notes)
            if (note.code == code) n++;
        return n;
    }
    // Holds up to 511 characters; a longer text would come back cut.
    std::string text() {
        char buffer[512] = {};
        GetWindowText(ctl, buffer, sizeof buffer);
        return buffer;
    }
    RECT client() {
        RECT r;
        GetClientRect(ctl, &r);
        return r;
    }
    uint32_t pixel(int x, int y) {
        POINT p = onScreen(x, y);
        return screen->screenPixel(p.x, p.y);
    }

    // Needs ctl to exist, since the height is read from a device context of that window. List
    // tests use it as the row height, so row n begins at n * lineHeight(); static tests use it as
    // the height of a text line.
    int lineHeight() {
        HDC dc = GetDC(ctl);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        ReleaseDC(ctl, dc);
        return tm.tmHeight;
    }
    // Anything but the parent's white background in the band.
    bool inkIn(int left, int top, int right, int bottom) {
        // Right and bottom are exclusive, so neighbouring bands such as 0 to h and h to 2 * h
        // share no row of pixels.
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++)
                if (pixel(x, y) != 0xFFFFFFu) return true;
        return false;
    }

    HeadlessScreen headless;
    // Points into the headless member and is set in SetUp; it is not owned here.
    display::Headless *screen = nullptr;
    HWND parent = 0, ctl = 0;
};

// ---------------------------------------------------------------- button

using ButtonTest = ControlTest;

TEST_F(ButtonTest, ClickSendsIdAndClickedAndTakesFocus) {
    make("BUTTON", "&Add", BS_PUSHBUTTON, 80, 28);
    click(40, 14);
    // An ASSERT, because the lines below index the first note and must not run on an empty list.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].id, kId);
    EXPECT_EQ(notes[0].code, BN_CLICKED);
    EXPECT_EQ(notes[0].from, ctl);
    EXPECT_EQ(GetFocus(), ctl);
}

TEST_F(ButtonTest, ReleaseClicksOnlyOnTheButton) {
    struct Case {
        const char *name;
        bool comeBack;
        size_t clicks;
    } cases[] = {{"dragged off", false, 0}, {"dragged off and back", true, 1}};
    // The one button serves both cases, so the second also shows that the first left no pushed
    // state or capture behind.
    make("button", "OK", BS_PUSHBUTTON, 80, 28);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        press(40, 14);
        EXPECT_TRUE(SendMessage(ctl, BM_GETSTATE, 0, 0) & 0x0004) << "pushed while held";
        // At x = 200 the pointer is well outside the 80 pixel wide button. The button still hears
        // of the move because it holds the capture, which the release has to give back.
        moveTo(200, 14);
        EXPECT_FALSE(SendMessage(ctl, BM_GETSTATE, 0, 0) & 0x0004) << "let out off the button";
        int at = c.comeBack ? 40 : 200;
        if (c.comeBack) moveTo(at, 14);
        release(at, 14);
        EXPECT_EQ(notes.size(), c.clicks);
        EXPECT_EQ(GetCapture(), 0);
        // Moves the clock on so that the next case's press is not taken as the second half of a
        // double-click.
        screen->advance(1000);
    }
}

TEST_F(ButtonTest, SpacePushesOnDownAndClicksOnUp) {
    make("button", "OK", BS_PUSHBUTTON, 80, 28);
    focus();
    // Down and up are sent apart, with a pump after each, so the state between them can be
    // checked: pushed already, but nothing notified yet.
    screen->keyDown(VK_SPACE);
    pump();
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(SendMessage(ctl, BM_GETSTATE, 0, 0) & 0x0004);
    screen->keyUp(VK_SPACE);
    pump();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, BN_CLICKED);
    EXPECT_FALSE(SendMessage(ctl, BM_GETSTATE, 0, 0) & 0x0004);
}

// The default button's heavier border is the second black line inside the
// first; BM_SETSTYLE, as the dialog manager uses it, takes it away.
TEST_F(ButtonTest, SetStyleSwitchesDefaultLookAndCode) {
    make("button", "OK", BS_DEFPUSHBUTTON, 80, 28);
    EXPECT_EQ(SendMessage(ctl, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // Row 14 is the middle of the 28 pixel high button, away from the cut corners. The same point
    // is read again after the style change, where only the inner black line has gone and the outer
    // one at x = 0 stays.
    EXPECT_EQ(pixel(1, 14), 0x000000u);
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFu) << "the corner is cut";
    // The TRUE asks for a redraw; the pump after it lets the painting happen before pixels are
    // read.
    SendMessage(ctl, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    pump();
    EXPECT_EQ(SendMessage(ctl, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(pixel(1, 14), 0xFFFFFFu) << "the bevel's light edge";
    EXPECT_EQ(pixel(0, 14), 0x000000u);
}

// ---------------------------------------------------------------- edit

using EditTest = ControlTest;

TEST_F(EditTest, Editing) {
    using Script = std::function<void(EditTest &)>;
    // Each script runs on a new, empty, focused field, and then the text and the selection are
    // compared. Equal start and end mean a plain caret.
    struct Case {
        const char *name;
        Script script;
        const char *expected;
        // Offsets count bytes, not characters. In the UTF-8 caret case the text is 1 + 2 + 3 + 1 =
        // 7 bytes; two steps left go from 7 to 6 to 3, and the typed x leaves the caret at 4.
        int selStart, selEnd;
    } cases[] = {
        {"typing", [](EditTest &t) { t.type("abc"); }, "abc", 3, 3},
        {"backspace", [](EditTest &t) { t.type("abc"); t.key(VK_BACK); }, "ab", 2, 2},
        {"home then type", [](EditTest &t) { t.type("abc"); t.key(VK_HOME); t.type("x"); }, "xabc", 1, 1},
        {"end then type",
         [](EditTest &t) { t.type("abc"); t.key(VK_HOME); t.key(VK_END); t.type("y"); }, "abcy", 4, 4},
        {"delete", [](EditTest &t) { t.type("abc"); t.key(VK_HOME); t.key(VK_DELETE); }, "bc", 0, 0},
        {"shift+right selects, typing replaces",
         [](EditTest &t) {
             // Two shifted steps from the start select bytes 0 to 2, "ab"; the X takes their place
             // and the caret stands after it, at 1.
             t.type("abcd");
             t.key(VK_HOME);
             t.key(VK_RIGHT, display::ModShift);
             t.key(VK_RIGHT, display::ModShift);
             t.type("X");
         },
         "Xcd", 1, 1},
        {"shift+home then backspace",
         [](EditTest &t) { t.type("abcd"); t.key(VK_HOME, display::ModShift); t.key(VK_BACK); }, "", 0, 0},
        {"left ends a selection at its start",
         [](EditTest &t) {
             // The selection runs from 2 to 4 with the caret at 2. The plain Left only drops the
             // selection and does not step on to 1, so the dash goes in at 2 and the caret ends at
             // 3.
             t.type("abcd");
             t.key(VK_LEFT, display::ModShift);
             t.key(VK_LEFT, display::ModShift);
             t.key(VK_LEFT);
             t.type("-");
         },
         "ab-cd", 3, 3},
        {"caret steps over whole UTF-8 characters",
         [](EditTest &t) { t.type("a\xC3\xA9\xE2\x82\xAC" "b"); t.key(VK_LEFT); t.key(VK_LEFT); t.type("x"); },
         "a\xC3\xA9x\xE2\x82\xAC" "b", 4, 4},
        {"backspace takes a whole UTF-8 character",
         [](EditTest &t) { t.type("a\xE2\x82\xAC"); t.key(VK_BACK); }, "a", 1, 1},
        {"cut and paste",
         [](EditTest &t) {
             // The cut leaves the field empty with "abc" on the clipboard. Pasting does not use
             // the clipboard up, so the second paste gives "abcabc" with the caret at 6.
             t.type("abc");
             t.key(VK_HOME, display::ModShift);
             t.key('X', display::ModCtrl);
             t.key('V', display::ModCtrl);
             t.key('V', display::ModCtrl);
         },
         "abcabc", 6, 6},
        {"pasted lines are joined by blanks",
         [](EditTest &t) {
             // Covers all three line ends. CR LF counts as one break and gives one blank, and the
             // breaks at the very end give none: 23 characters pasted, 25 with the brackets.
             display::current()->setClipboardText("notepad\r\nwrite\nzed\rpaint\n\n");
             t.type("<");
             t.key('V', display::ModCtrl);
             t.type(">");
         },
         "<notepad write zed paint>", 25, 25},
        {"EM_SETSEL then typing replaces",
         [](EditTest &t) { t.type("hello"); SendMessage(t.ctl, EM_SETSEL, 0, MAKELONG(1, 3)); t.type("E"); },
         "hElo", 2, 2},
        {"EM_SETSEL to the end selects all",
         [](EditTest &t) { t.type("hello"); SendMessage(t.ctl, EM_SETSEL, 0, MAKELONG(0, 0xFFFF)); t.type("z"); },
         "z", 1, 1},
        {"EM_LIMITTEXT",
         [](EditTest &t) { SendMessage(t.ctl, EM_LIMITTEXT, 3, 0); t.type("abcd"); }, "abc", 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make("EDIT", "", ES_AUTOHSCROLL | WS_BORDER, 200, 24);
        focus();
        c.script(*this);
        EXPECT_EQ(text(), c.expected);
        // The answer packs the start in the low word and the end in the high word.
        LRESULT sel = SendMessage(ctl, EM_GETSEL, 0, 0);
        EXPECT_EQ(LOWORD(sel), c.selStart);
        EXPECT_EQ(HIWORD(sel), c.selEnd);
        // The next case makes its field at the same place, so this one has to go first.
        DestroyWindow(ctl);
    }
}

// A dialog learns of every change of a field's text from EN_CHANGE, also
// after SetWindowText; by then the text must already be in place.
TEST_F(EditTest, ChangeIsNotifiedAfterTypingAndSetText) {
    make("edit", "", WS_BORDER, 200, 24);
    focus();
    type("ab");
    // One notification per typed character, so two for "ab".
    ASSERT_EQ(count(EN_CHANGE), 2);
    EXPECT_EQ(notes.back().textLength, 2);
    key(VK_LEFT);
    key(VK_HOME);
    EXPECT_EQ(count(EN_CHANGE), 2) << "moving the caret changes no text";
    SetWindowText(ctl, "DOC");
    // Checked without a pump in between: the notification has to arrive before SetWindowText
    // returns. The length of 3 in the note shows that the new text was already set then.
    ASSERT_EQ(count(EN_CHANGE), 3);
    EXPECT_EQ(notes.back().id, kId);
    EXPECT_EQ(notes.back().textLength, 3);
    EXPECT_EQ(text(), "DOC");
}

TEST_F(EditTest, FieldWithoutAutoScrollRefusesTextBeyondItsWidth) {
    struct Case {
        const char *name;
        DWORD style;
        bool takesAll;
    } cases[] = {{"fixed", 0, false}, {"scrolling", ES_AUTOHSCROLL, true}};
    // Sixty wide letters are far more than a field 60 pixels wide can show, so the fixed field has
    // to refuse some of them.
    const std::string typed(60, 'W');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make("edit", "", WS_BORDER | c.style, 60, 24);
        focus();
        type(typed);
        std::string got = text();
        EXPECT_EQ(got == typed, c.takesAll);
        EXPECT_GT(got.size(), 0u);
        // Each accepted character notifies once, so the count equals the length kept, not the 60
        // letters typed.
        EXPECT_EQ(count(EN_CHANGE), (int)got.size()) << "a refused character changes nothing";
        if (!c.takesAll) {
            HDC dc = GetDC(ctl);
            // A new device context starts with its default font; the text has to be measured in
            // the font the field uses.
            SelectObject(dc, (HFONT)SendMessage(ctl, WM_GETFONT, 0, 0));
            int width = LOWORD(GetTextExtent(dc, got.c_str(), (int)got.size()));
            int wider = LOWORD(GetTextExtent(dc, typed.c_str(), (int)got.size() + 1));
            ReleaseDC(ctl, dc);
            EXPECT_LE(width, client().right);
            // One more letter would not have fitted; the two pixels leave room for a small margin
            // inside the field.
            EXPECT_GT(wider, client().right - 2) << "it stopped no earlier than it had to";
        }
        DestroyWindow(ctl);
    }
}

// Typing past the right edge scrolls the text so the caret stays in view;
// Home brings the start back.
TEST_F(EditTest, AutoScrollKeepsTheCaretInView) {
    make("edit", "", ES_AUTOHSCROLL | WS_BORDER, 80, 24);
    focus();
    // The blanks come last, so with the caret at their end the letters have scrolled out to the
    // left. The strip checked is only the left half of the field.
    type(std::string(30, 'W') + std::string(30, ' '));
    int h = client().bottom;
    EXPECT_FALSE(inkIn(0, 0, 40, h)) << "only the typed blanks are in view";
    key(VK_HOME);
    EXPECT_TRUE(inkIn(0, 0, 40, h));
}

TEST_F(EditTest, DragSelectsAndClickPlacesCaret) {
    make("edit", "", ES_AUTOHSCROLL | WS_BORDER, 200, 24);
    focus();
    type("hello world");
    // A press at the left edge puts the caret before the first character, which becomes the fixed
    // end of the drag.
    press(0, 10);
    EXPECT_EQ(SendMessage(ctl, EM_GETSEL, 0, 0), MAKELONG(0, 0));
    // Far right of the text, so the moving end stops at the text's length: 11 for "hello world".
    moveTo(199, 10);
    release(199, 10);
    EXPECT_EQ(SendMessage(ctl, EM_GETSEL, 0, 0), MAKELONG(0, 11));
    EXPECT_EQ(GetCapture(), 0);
}

// ---------------------------------------------------------------- list box

class ListBoxTest : public ControlTest {
protected:
    // The default sorts, so indices follow the sorted order and not the order of adding. Tests of
    // the unsorted or silent behaviour pass or use something else explicitly.
    HWND makeList(DWORD style = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER) {
        return make("LISTBOX", "", style, 200, 100);
    }
    void add(std::initializer_list<const char *> entries) {
        for (const char *e : entries) SendMessage(ctl, LB_ADDSTRING, 0, (LPARAM)e);
    }
    std::vector<std::string> entries() {
        std::vector<std::string> all;
        int n = (int)SendMessage(ctl, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            // LB_GETTEXT is given no buffer size, so entries read through here must stay below 512
            // bytes.
            char buffer[512];
            SendMessage(ctl, LB_GETTEXT, i, (LPARAM)buffer);
            all.push_back(buffer);
        }
        return all;
    }
    // LB_ERR when nothing is selected.
    int selected() { return (int)SendMessage(ctl, LB_GETCURSEL, 0, 0); }
};

TEST_F(ListBoxTest, SortsWithoutRegardToCase) {
    makeList();
    add({"beta", "Alpha", "gamma", "ALPHA2", "  H"});
    EXPECT_EQ(entries(), (std::vector<std::string>{"  H", "Alpha", "ALPHA2", "beta", "gamma"}));
    // The list holds "  H", Alpha, ALPHA2 and beta before it, so DELTA goes to index 4, ahead of
    // gamma.
    EXPECT_EQ(SendMessage(ctl, LB_ADDSTRING, 0, (LPARAM)"DELTA"), 4) << "the index it went to";
}

TEST_F(ListBoxTest, FindStringMatchesPrefixesAndWraps) {
    makeList();
    // Already in sorted order, so the indices in the table are the positions here.
    add({"  H   a.exe b.exe", "DOC   n.exe w.exe", "DOCX   p.exe q.exe", "TXT   e.exe f.exe"});
    // The search begins after the start index, and -1 begins at the top. From 2, "doc" passes 3
    // and 0 and finds 1. From 3, "txt" goes all the way round and finds 3 itself, so the start is
    // looked at last. An empty prefix fits the next entry.
    struct Case {
        int start;
        const char *prefix;
        LRESULT found;
    } cases[] = {
        {-1, "doc", 1}, {1, "DOC", 2},  {2, "doc", 1},      {-1, "  h", 0},
        {3, "txt", 3},  {-1, "zz", LB_ERR}, {-1, "DOC   N", 1}, {0, "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " '" + c.prefix + "'");
        EXPECT_EQ(SendMessage(ctl, LB_FINDSTRING, (WPARAM)c.start, (LPARAM)c.prefix), c.found);
    }
}

TEST_F(ListBoxTest, SetCurSelNeverNotifies) {
    makeList();
    add({"a", "b", "c"});
    EXPECT_EQ(SendMessage(ctl, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(SendMessage(ctl, LB_SETCURSEL, 7, 0), LB_ERR);
    EXPECT_EQ(selected(), 1) << "an index out of range changes nothing";
    // An index of -1 clears the selection. It answers LB_ERR just as a bad index does, so only the
    // selection afterwards tells the two apart.
    EXPECT_EQ(SendMessage(ctl, LB_SETCURSEL, (WPARAM)-1, 0), LB_ERR);
    EXPECT_EQ(selected(), LB_ERR);
    pump();
    EXPECT_TRUE(notes.empty());
}

TEST_F(ListBoxTest, KeysMoveSelectionAndNotifyEachChange) {
    makeList();
    add({"a1", "a2", "b1", "b2", "c1"});
    focus();
    // The steps build on each other, so their order matters. The first Down finds no selection and
    // picks entry 0. At either end the key changes nothing and the count stays. The letter B goes
    // to the next entry beginning with it: from 0 to 2, then 3, then round to 2 again.
    struct Step {
        unsigned vk;
        int selected;
        int changes;  // LBN_SELCHANGE so far
    } steps[] = {
        {VK_DOWN, 0, 1}, {VK_DOWN, 1, 2}, {VK_END, 4, 3}, {VK_DOWN, 4, 3},
        {VK_UP, 3, 4},   {VK_HOME, 0, 5}, {VK_UP, 0, 5},  {'B', 2, 6},
        {'B', 3, 7},     {'B', 2, 8},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.vk);
        key(s.vk);
        EXPECT_EQ(selected(), s.selected);
        EXPECT_EQ(count(LBN_SELCHANGE), s.changes);
    }
    EXPECT_EQ(notes.back().id, kId);
    EXPECT_EQ(notes.back().from, ctl);
}

TEST_F(ListBoxTest, WithoutNotifyTheUserChangesAreSilent) {
    // The same as the default list but without LBS_NOTIFY: the selection still moves, only the
    // parent is not told.
    makeList(LBS_SORT | WS_BORDER);
    add({"a", "b"});
    focus();
    key(VK_DOWN);
    key(VK_DOWN);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(count(LBN_SELCHANGE), 0);
}

TEST_F(ListBoxTest, ClickSelectsAndDoubleClickNotifies) {
    makeList();
    add({"a", "b", "c"});
    int row = lineHeight();
    // The middle of the second row, entry 1.
    click(20, row + row / 2);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(count(LBN_SELCHANGE), 1);
    EXPECT_EQ(GetFocus(), ctl);
    // Two clicks with no time passing between them make a double-click. click() is not used
    // because it moves the clock on; its earlier use also keeps this first press from pairing with
    // that click. The selection changes once, on the first press, so the count goes from 1 to 2.
    press(20, 2 * row + 2);
    release(20, 2 * row + 2);
    press(20, 2 * row + 2);
    release(20, 2 * row + 2);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(count(LBN_SELCHANGE), 2);
    EXPECT_EQ(count(LBN_DBLCLK), 1);
    // Inside the list's 100 pixels but under the three rows, provided that a row is less than 30
    // pixels high.
    click(20, 90);
    EXPECT_EQ(selected(), 2) << "below the last entry picks nothing";
}

TEST_F(ListBoxTest, GetTextCopiesALongEntryWhole) {
    makeList();
    // 6 + 300 + 3 = 309 characters, which fits the 400 byte buffer; the lengths returned do not
    // count the closing zero.
    std::string longEntry = "ABC   " + std::string(300, 'x') + "END";
    SendMessage(ctl, LB_ADDSTRING, 0, (LPARAM)longEntry.c_str());
    char buffer[400];
    EXPECT_EQ(SendMessage(ctl, LB_GETTEXTLEN, 0, 0), (LRESULT)longEntry.size());
    EXPECT_EQ(SendMessage(ctl, LB_GETTEXT, 0, (LPARAM)buffer), (LRESULT)longEntry.size());
    EXPECT_EQ(std::string(buffer), longEntry);
    EXPECT_EQ(SendMessage(ctl, LB_GETTEXT, 1, (LPARAM)buffer), LB_ERR);
}

TEST_F(ListBoxTest, InsertAndDeleteKeepTheSelectionOnItsEntry) {
    makeList();
    add({"b", "c", "d"});
    SendMessage(ctl, LB_SETCURSEL, 1, 0);
    // Sorted in ahead of the selected c, which moves from 1 to 2. The z put in at 0 moves it on to
    // 3, and the two deletions at 0 bring it back to 1.
    add({"a"});
    EXPECT_EQ(selected(), 2) << "still c";
    EXPECT_EQ(SendMessage(ctl, LB_INSERTSTRING, 0, (LPARAM)"z"), 0) << "no sorting at a given index";
    EXPECT_EQ(selected(), 3);
    // The answer is the number of entries left, here 4 of 5.
    EXPECT_EQ(SendMessage(ctl, LB_DELETESTRING, 0, 0), 4);
    EXPECT_EQ(SendMessage(ctl, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(SendMessage(ctl, LB_DELETESTRING, 1, 0), 2);
    EXPECT_EQ(selected(), LB_ERR) << "the selected entry went";
    EXPECT_EQ(SendMessage(ctl, LB_DELETESTRING, 5, 0), LB_ERR);
    SendMessage(ctl, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(ctl, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, ScrollBarFollowsTheTopEntry) {
    makeList();
    for (int i = 0; i < 30; i++) {
        // Gives "entry A0" to "entry C9". The letter for the tens keeps the sorted order equal to
        // the order of adding.
        std::string e = "entry " + std::string(1, (char)('A' + i / 10)) + std::to_string(i % 10);
        SendMessage(ctl, LB_ADDSTRING, 0, (LPARAM)e.c_str());
    }
    // Whole rows only; a row partly visible at the bottom is not counted.
    int rows = client().bottom / lineHeight();
    ASSERT_GT(rows, 0);
    // Values the list would not set, so a call that fills in nothing fails the checks.
    int lo = -1, hi = -1;
    GetScrollRange(ctl, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    // The highest top index that still fills the list, so the range ends there and not at the last
    // entry.
    EXPECT_EQ(hi, 30 - rows);

    SendMessage(ctl, LB_SETCURSEL, 25, 0);
    int top = (int)SendMessage(ctl, LB_GETTOPINDEX, 0, 0);
    EXPECT_TRUE(top <= 25 && 25 < top + rows) << "the selection is brought into view";
    EXPECT_EQ(GetScrollPos(ctl, SB_VERT), top);

    // Each case starts from the top entry the one before left. A page down moves rows - 1, which
    // keeps one row in view from the old page. Line up at the top and line down at the bottom stay
    // put, and a thumb position of 99 is brought back to the last valid top.
    struct Case {
        WPARAM code;
        int pos;
        int top;
    } cases[] = {
        {SB_TOP, 0, 0},          {SB_LINEDOWN, 0, 1},         {SB_LINEUP, 0, 0},
        {SB_LINEUP, 0, 0},       {SB_PAGEDOWN, 0, rows - 1},  {SB_BOTTOM, 0, 30 - rows},
        {SB_LINEDOWN, 0, 30 - rows}, {SB_THUMBTRACK, 3, 3},   {SB_THUMBPOSITION, 99, 30 - rows},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // The 16-bit layout again: the code is the whole of wParam and the thumb position is the
        // low word of lParam.
        SendMessage(ctl, WM_VSCROLL, c.code, MAKELPARAM(c.pos, 0));
        EXPECT_EQ(SendMessage(ctl, LB_GETTOPINDEX, 0, 0), c.top);
        EXPECT_EQ(GetScrollPos(ctl, SB_VERT), c.top);
    }
}

// ---------------------------------------------------------------- static

using StaticTest = ControlTest;

// A left-aligned text too long for one line wraps onto the next instead of
// being cut at the right edge.
TEST_F(StaticTest, LeftTextWrapsAtWords) {
    make("STATIC", "Enter up to 16 applications here", SS_LEFT, 90, 60);
    int h = lineHeight();
    EXPECT_TRUE(inkIn(0, 0, 90, h));
    // Ink in the second band can only come from words that wrapped, since the control holds a
    // single text.
    EXPECT_TRUE(inkIn(0, h, 90, 2 * h));
    EXPECT_EQ(SendMessage(ctl, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

// With no room for a second line, the words that would wrap stay on the
// one line, cut at the edge, rather than vanish below it.
TEST_F(StaticTest, OneLineControlKeepsWordsThatDoNotWrap) {
    // Made tiny at first because lineHeight() needs an existing control; the move then gives it a
    // height of exactly one line.
    make("STATIC", "Enter &suffix (e.g. DOC):", SS_LEFT, 1, 1);
    MoveWindow(ctl, 10, 10, 100, lineHeight(), TRUE);
    pump();
    // Looks at the last ten pixels only: the text has to run right up to the edge, which it would
    // not if a word had been moved to a second line.
    EXPECT_TRUE(inkIn(90, 0, 100, lineHeight()));
}

TEST_F(StaticTest, NewTextIsPaintedOnAFreshBackground) {
    make("STATIC", "WWWWWWWWWWWW", SS_LEFT, 150, 20);
    // Shows that there was ink to begin with; otherwise the check after the change would pass on a
    // control that paints nothing.
    EXPECT_TRUE(inkIn(0, 0, 150, lineHeight()));
    SetWindowText(ctl, "");
    pump();
    EXPECT_FALSE(inkIn(0, 0, 150, lineHeight())) << "the old text is gone";
}

}  // namespace
