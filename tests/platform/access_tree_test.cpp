// The accessible tree as a screen reader is given it, read from the
// layer's windows on the headless screen: which windows are there, their
// roles, names, states and relations, the paths that name them, and the
// text offsets the bus counts in characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access/tree.h"
#include "support/headless_screen.h"
#include "user/access_hooks.h"

using namespace accessibility;

namespace {

// Nothing is handled here, so every message gets the default treatment and what the tests read
// comes from the layer's own windows rather than from a procedure's answers.
LRESULT CALLBACK frameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

struct AccessTreeTest : ::testing::Test {
    // GoogleTest builds a new fixture for each test, and as a member the screen exists before
    // SetUp creates windows on it.
    HeadlessScreen s;
    HWND frame = 0, label = 0, edit = 0, list = 0, add = 0, greyed = 0, hidden = 0;

    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = frameProc;
        wc.lpszClassName = "treeframe";
        RegisterClass(&wc);
        frame = CreateWindow("treeframe", "The frame", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 10, 10, 400,
                             300, 0, 0, 0, nullptr);
        DWORD child = WS_CHILD | WS_VISIBLE;
        // The label must be created right before the edit field, because the field's expected name
        // is taken from the label that precedes it. The ampersand marks a mnemonic and drops out
        // of the name: "&Name:" reads as "Name:".
        label = CreateWindow("static", "&Name:", child, 10, 10, 100, 16, frame, (HMENU)1, 0, nullptr);
        // The empty text matters: the field has no words of its own, so a name found for it can
        // only be the label's.
        edit = CreateWindow("edit", "", child | WS_TABSTOP, 120, 10, 200, 20, frame, (HMENU)2, 0, nullptr);
        list = CreateWindow("listbox", "", child | LBS_NOTIFY, 10, 40, 200, 100, frame, (HMENU)3, 0, nullptr);
        add = CreateWindow("button", "&Add", child | BS_DEFPUSHBUTTON, 220, 40, 60, 20, frame, (HMENU)4, 0,
                           nullptr);
        // A doubled ampersand stands for a literal one, so "Mo&&re" reads as "Mo&re" and gives no
        // mnemonic key.
        greyed = CreateWindow("button", "Mo&&re", child | WS_DISABLED, 220, 70, 60, 20, frame, (HMENU)5, 0,
                              nullptr);
        // Without WS_VISIBLE this button stays hidden even after the frame is shown; it must be
        // missing from the frame's children, and its path must lead nowhere.
        hidden = CreateWindow("button", "Hidden", WS_CHILD, 220, 100, 60, 20, frame, (HMENU)6, 0, nullptr);
        // The rows are numbered from zero: "DOC notepad" is item 0 and "TXT write" item 1, and
        // later tests address them by these indexes.
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM) "DOC notepad");
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM) "TXT write");
        ShowWindow(frame, SW_SHOWNORMAL);
        s.pump();
    }

    // Wraps a handle as a tree node, so that expected windows can be compared directly with the
    // nodes the tree returns.
    static Node win(HWND h) { return {Node::Window, h}; }
};

TEST_F(AccessTreeTest, TheApplicationHoldsItsShownWindowsAndTheirShownControls) {
    Node root{Node::Application};
    EXPECT_EQ(roleOf(root), RoleApplication);
    EXPECT_EQ(nameOf(root), "Forkopen");
    // Neither WS_VISIBLE nor ShowWindow is applied to this top-level window, so it exists but must
    // not be listed under the application.
    HWND unshown = CreateWindow("treeframe", "Not shown", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    std::vector<Node> tops = childrenOf(root);
    EXPECT_NE(std::find(tops.begin(), tops.end(), win(frame)), tops.end());
    EXPECT_EQ(std::find(tops.begin(), tops.end(), win(unshown)), tops.end());

    std::vector<Node> parts = childrenOf(win(frame));
    std::vector<Node> want = {win(label), win(edit), win(list), win(add), win(greyed)};
    // Comparing the whole vector checks the creation order as well as the absence of the hidden
    // button.
    EXPECT_EQ(parts, want);
    for (const Node &n : parts) {
        EXPECT_EQ(parentOf(n), win(frame));
        // A child's index must lead back to the same child: the edit field, second of the five,
        // has index 1.
        EXPECT_EQ(childrenOf(win(frame))[(size_t)indexInParent(n)], n);
    }
    std::vector<Node> rows = childrenOf(win(list));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(nameOf(rows[1]), "TXT write");
}

TEST_F(AccessTreeTest, RolesNamesAndKeysComeFromTheClassesAndTheirTexts) {
    struct Case {
        HWND hwnd;
        Role role;
        const char *name;
        const char *key;
    } cases[] = {
        {frame, RoleFrame, "The frame", ""},
        {label, RoleLabel, "Name:", ""},
        {edit, RoleText, "Name:", ""},  // named by the label before it
        {list, RoleList, "", ""},       // a list box after a field has no label
        {add, RolePushButton, "Add", "<Alt>a"},
        {greyed, RolePushButton, "Mo&re", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roleOf(win(c.hwnd)), c.role);
        EXPECT_EQ(nameOf(win(c.hwnd)), c.name);
        EXPECT_EQ(keyBindingOf(win(c.hwnd)), c.key);
    }
    // The relation is checked from both ends: labelOf goes from a control to its label, labelledBy
    // from a label to its control. A button carries its own text and so has no label.
    EXPECT_EQ(labelOf(win(edit)), win(label));
    EXPECT_EQ(labelledBy(win(label)), win(edit));
    EXPECT_EQ(labelOf(win(add)).kind, Node::None);
}

TEST_F(AccessTreeTest, StatesFollowFocusSelectionAndEnabling) {
    // States come back as one set of bits; this tests a single one of them.
    auto has = [](const Node &n, State st) { return (statesOf(n) & bit(st)) != 0; };
    SetFocus(edit);
    s.pump();
    EXPECT_TRUE(has(win(frame), Active));
    EXPECT_TRUE(has(win(edit), Focused));
    EXPECT_TRUE(has(win(edit), Editable));
    EXPECT_FALSE(has(win(add), Focused));
    EXPECT_TRUE(has(win(add), IsDefault));
    EXPECT_TRUE(has(win(add), Enabled) && has(win(add), Showing) && has(win(add), Focusable));
    EXPECT_FALSE(has(win(greyed), Enabled));
    EXPECT_FALSE(has(win(greyed), Sensitive));

    SendMessage(list, LB_SETCURSEL, 1, 0);
    SetFocus(list);
    s.pump();
    Node first{Node::ListItem, list, 0}, second{Node::ListItem, list, 1};
    EXPECT_FALSE(has(first, Selected));
    EXPECT_TRUE(has(second, Selected) && has(second, Focused));
    EXPECT_FALSE(has(win(edit), Focused));

    // Minimizing the frame doesn't hide the button itself, yet the button must stop counting as
    // showing.
    ShowWindow(frame, SW_SHOWMINIMIZED);
    s.pump();
    EXPECT_FALSE(has(win(add), Showing));
}

TEST_F(AccessTreeTest, APathNamesItsObjectWhileItLivesAndNothingElse) {
    for (const Node &n : {Node{Node::Application}, win(frame), win(add), Node{Node::ListItem, list, 1}})
        EXPECT_EQ(nodeAt(pathOf(n)), n) << pathOf(n);
    std::string prefix = "/org/a11y/atspi/accessible/";
    unsigned h = (unsigned)add;
    // Each path here is broken in some way: incomplete, malformed, with a wrong prefix or kind
    // letter, or naming something that isn't there. The list holds items 0 and 1, so index 2 is
    // the first past its end.
    for (std::string bad : {std::string(""), prefix, prefix + "w", prefix + "wabc", prefix + "w99999",
                            prefix + "w" + std::to_string(h) + "_3",         // a button has no items
                            prefix + "l" + std::to_string((unsigned)list) + "_2",  // past the end
                            prefix + "l" + std::to_string((unsigned)list) + "_-1",
                            prefix + "w" + std::to_string((unsigned)hidden),  // not shown
                            prefix + "x" + std::to_string(h), "/elsewhere/w" + std::to_string(h)})
        EXPECT_EQ(nodeAt(bad).kind, Node::None) << bad;
    // The path is taken while the button still lives; the same string must resolve to nothing once
    // the window is destroyed.
    std::string path = pathOf(win(add));
    DestroyWindow(add);
    s.pump();
    EXPECT_EQ(nodeAt(path).kind, Node::None);
}

TEST_F(AccessTreeTest, AMenuItemReadsAsACheckItemOnceItsCheckMarkWasStatedCheckedOrNot) {
    HMENU menu = GetSystemMenu(frame, FALSE);
    // Counting the standard items first makes the expected positions independent of how many there
    // are: the first item appended lands at position standard, the next at standard + 1.
    int standard = GetMenuItemCount(menu);
    AppendMenu(menu, MF_STRING | MF_UNCHECKED, 201, "&Off");
    AppendMenu(menu, MF_STRING | MF_CHECKED, 202, "O&n");
    ChangeMenu(menu, 0, "&Plain", 203, MF_APPEND);
    ChangeMenu(menu, 0, "&Later", 204, MF_APPEND);
    ChangeMenu(menu, 0, NULL, 0, MF_APPEND);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    // This leaves the item looking as it did, but states its check mark explicitly, which is
    // enough to make it checkable. Command 204 sits at standard + 3.
    CheckMenuItem(menu, 204, MF_BYCOMMAND | MF_UNCHECKED);
    struct Case {
        int position;
        bool checkable;
    } cases[] = {
        {0, false},             // the standard Restore
        {standard, true},       // appended with MF_UNCHECKED
        {standard + 1, true},   // with MF_CHECKED
        {standard + 2, false},  // appended by ChangeMenu, never checked
        {standard + 3, true},   // CheckMenuItem stated it later
        {standard + 4, false},  // separators
        {standard + 5, false},
        {standard + 6, false},  // past the end
    };
    for (const Case &c : cases) EXPECT_EQ(user::menuItemCheckable(menu, c.position), c.checkable) << c.position;
}

TEST(AccessText, BytesBecomeTheCharactersTheFontsShow) {
    struct Case {
        std::string bytes, utf8;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},                  // valid UTF-8 stays
        {"caf\xe9", "caf\xc3\xa9"},                      // a Latin-1 byte is its letter
        {"\xc3", "\xc3\x83"},                            // a cut sequence too
        {std::string("a\0b", 3), "a b"},                 // a NUL would end the bus's string
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},   // no surrogates
    };
    // For "caf\xe9" the text grows from four bytes to five, but both forms count four characters.
    for (const Case &c : cases) {
        EXPECT_EQ(toUtf8(c.bytes), c.utf8) << c.bytes;
        // Offsets agree in both: the bus's characters are the field's.
        EXPECT_EQ(charCount(toUtf8(c.bytes)), charOfByte(c.bytes, c.bytes.size())) << c.bytes;
    }
    // The characters begin at bytes 0, 1, 2 and 4, so z is character 3 at byte 4. A character
    // index past the end, such as 9, gives the length, 5. After conversion the Latin-1 letter
    // takes two bytes as well, which moves z to byte 5.
    std::string mixed = "a\xe9\xc3\xa9z";  // a, é (Latin-1), é (UTF-8), z
    EXPECT_EQ(charOfByte(mixed, 2), 2);
    EXPECT_EQ(charOfByte(mixed, 4), 3);
    EXPECT_EQ(byteOfCharIn(mixed, 3), 4u);
    EXPECT_EQ(byteOfCharIn(mixed, 9), mixed.size());
    EXPECT_EQ(byteOfChar(toUtf8(mixed), 3), 5u);
}

TEST_F(AccessTreeTest, AFieldsCaretAndSelectionAreInCharacters) {
    SetWindowText(edit, "caf\xe9 au lait");
    // MAKELONG puts the start in the low word and the end in the high word. In the converted text
    // "au" begins at byte 6, so an answer of 5 shows that characters are counted, not UTF-8 bytes.
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(5, 7));  // "au", after the Latin-1 é
    int start = -1, end = -1;
    ASSERT_TRUE(selectionOf(win(edit), start, end));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 7);
    EXPECT_EQ(textOf(win(edit)), "caf\xc3\xa9 au lait");
    // Equal ends make an empty selection: selectionOf reports none, while the caret is still found
    // at 4, just after the accented letter.
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(4, 4));
    EXPECT_FALSE(selectionOf(win(edit), start, end));
    EXPECT_EQ(caretOf(win(edit)), 4);
}

}  // namespace
