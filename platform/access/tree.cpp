/*
 * Presents the program's windows as a tree of accessible objects. A node is a kind, a window
 * handle and, for menu and list items, an index; its role, name, states, text and place are worked
 * out from the live window at each question, and nothing is kept between them. pathOf writes a
 * node as an object path, and nodeAt turns a path back into a node only if childrenOf its parent
 * still lists it. Much of the rest hangs on roleOf, which judges a window by its class. Text goes
 * out as UTF-8 counted in characters, while the edit control counts bytes.
 */
#include "tree.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/display.h"
#include "gdi/font.h"
#include "kernel/utf8.h"
#include "user/access_hooks.h"
#include "user/internal.h"

namespace accessibility {
namespace {

// What follows is a letter for the kind, the window handle in decimal and, for an item, an
// underscore and its index: list item 3 of window 20 ends in "l20_3".
constexpr const char *kPrefix = "/org/a11y/atspi/accessible/";
constexpr const char *kRoot = "/org/a11y/atspi/accessible/root";

std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return s;
}

// An unknown window gives an empty string, which matches no class name. Since the name is lowered
// here, the names it is compared with must be in lower case.
std::string classOf(HWND hwnd) {
    user::Window *w = user::find(hwnd);
    return w && w->cls ? lower(w->cls->name) : std::string();
}

// The bytes as the window holds them, not yet UTF-8. The buffer has one byte more than the text
// for the closing NUL, and the second resize cuts it off again.
std::string windowText(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    std::string s((size_t)std::max(0, n) + 1, '\0');
    s.resize((size_t)GetWindowText(hwnd, s.data(), n + 1));
    return s;
}

// A message box has no class of its own here: what tells it from another dialog is a child of
// class "messagetext".
bool isMessageBox(HWND hwnd) {
    user::Window *w = user::find(hwnd);
    if (!w) return false;
    for (HWND c : w->children)
        if (classOf(c) == "messagetext") return true;
    return false;
}

// The open menu, if its window is this one.
bool menuOf(HWND hwnd, HMENU &menu, int &lit) {
    // A zero handle is refused first, so that it can't equal a zero from openMenu. The menu and
    // the lit item may be used only when this returns true.
    return hwnd && user::openMenu(menu, lit) == hwnd;
}

std::string menuText(HMENU menu, int n) {
    char buffer[256];
    GetMenuString(menu, (WORD)n, buffer, sizeof buffer, MF_BYPOSITION);
    return buffer;
}

// The list box answers with a negative number on an error; that counts as an empty list.
int listCount(HWND hwnd) { return std::max(0, (int)SendMessage(hwnd, LB_GETCOUNT, 0, 0)); }

// A negative length means there is no such item, and gives an empty text. The extra byte takes the
// NUL that LB_GETTEXT writes.
std::string listText(HWND hwnd, int n) {
    LRESULT length = SendMessage(hwnd, LB_GETTEXTLEN, (WPARAM)n, 0);
    if (length < 0) return "";
    std::string s((size_t)length + 1, '\0');
    s.resize((size_t)std::max<LRESULT>(0, SendMessage(hwnd, LB_GETTEXT, (WPARAM)n, (LPARAM)s.data())));
    return s;
}

// Walks up to the top-level window: one hidden window on the way hides all below it, and an iconic
// top-level window shows nothing. The Visible state, by contrast, looks at the window's own flag
// alone.
bool showing(HWND hwnd) {
    for (user::Window *w = user::find(hwnd); w; w = user::find(w->parent)) {
        if (!w->visible) return false;
        if (user::isTopLevel(*w)) return !w->iconic;
    }
    return false;
}

bool enabled(HWND hwnd) {
    user::Window *w = user::find(hwnd);
    if (!w) return false;
    // The menu's window refuses activation by being disabled; its items are
    // what counts.
    if (classOf(hwnd) == user::kMenuClass) return true;
    // A control in a disabled top-level window takes no input, so it is reported as disabled even
    // when its own flag says enabled.
    user::Window *top = user::topLevelOf(hwnd);
    return w->enabled && (!top || top->enabled);
}

// The windows an assistive technology is shown: visible ones, and never
// the shell's hidden windows.
std::vector<HWND> visibleChildren(HWND hwnd) {
    std::vector<HWND> out;
    if (user::Window *w = user::find(hwnd))
        for (HWND c : w->children)
            if (user::Window *cw = user::find(c); cw && cw->visible && !cw->destroying) out.push_back(c);
    return out;
}

void shift(RECT &r, int dx, int dy) {
    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool isControl(HWND hwnd, const char *cls) { return classOf(hwnd) == cls; }

// Reads what follows the kind letter. The result is the index, -1 for a handle without one, or -2
// for anything malformed: "20" gives window 20 and -1, "20_3" gives 3, and "0", "20x" and "20_"
// give -2. A handle must fit in 16 bits.
int parseIndex(const char *s, HWND &hwnd) {
    char *end = nullptr;
    unsigned long h = strtoul(s, &end, 10);
    if (end == s || h == 0 || h > 0xFFFF) return -2;
    hwnd = (HWND)h;
    if (*end == 0) return -1;
    if (*end != '_') return -2;
    const char *at = end + 1;
    long n = strtol(at, &end, 10);
    if (end == at || *end != 0 || n < 0) return -2;
    return (int)n;
}

}  // namespace

// Copies valid UTF-8 sequences as they are and takes any other byte as the character of that
// number: a lone E9 becomes C3 A9. One stray byte makes exactly one character, so the character
// offsets that charOfByte counts in the raw bytes hold in the converted text too.
std::string toUtf8(const std::string &bytes) {
    std::string out;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        int n = kernel::utf8SequenceLength(p + i, bytes.size() - i);
        if (n) {
            out.append(bytes, i, (size_t)n);
            i += (size_t)n;
            continue;
        }
        unsigned char c = p[i++];
        // Control characters are shown as blanks; a NUL would cut the text.
        uint32_t cp = c == 0 ? ' ' : c;
        unsigned char buffer[4];
        int length = kernel::utf8EncodedLength(cp);
        kernel::utf8Encode(cp, length, buffer);
        out.append(reinterpret_cast<char *>(buffer), (size_t)length);
    }
    return out;
}

// Continuation bytes have the form 10xxxxxx; counting the others counts characters.
int charCount(const std::string &utf8) {
    int n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// For text already converted. The count moves on only at a byte that begins a character: in 61 C3
// A9 62, index 2 gives byte 3. An index past the end gives the size.
size_t byteOfChar(const std::string &utf8, int index) {
    if (index <= 0) return 0;
    int n = 0;
    for (size_t i = 0; i < utf8.size(); i++)
        if (((unsigned char)utf8[i] & 0xC0) != 0x80 && n++ == index) return i;
    return utf8.size();
}

// For a control's raw bytes. A byte that begins no valid sequence counts as one character, as in
// toUtf8, and the step of at least 1 keeps the loop moving. An offset inside a character counts
// that character whole: in C3 A9, offset 1 gives 1.
int charOfByte(const std::string &bytes, size_t at) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    int n = 0;
    for (size_t i = 0; i < bytes.size() && i < at; n++) {
        int length = kernel::utf8SequenceLength(p + i, bytes.size() - i);
        i += (size_t)std::max(1, length);
    }
    return n;
}

// The way back from charOfByte, on raw bytes; byteOfChar would be wrong here, since a stray byte
// is one byte in the control and two in the converted text. An index past the end stops at the
// size.
size_t byteOfCharIn(const std::string &bytes, int index) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    size_t i = 0;
    for (int n = 0; n < index && i < bytes.size(); n++)
        i += (size_t)std::max(1, kernel::utf8SequenceLength(p + i, bytes.size() - i));
    return i;
}

std::string pathOf(const Node &node) {
    char buffer[80];
    switch (node.kind) {
    case Node::Application: return kRoot;
    case Node::Window: snprintf(buffer, sizeof buffer, "%sw%u", kPrefix, (unsigned)node.hwnd); break;
    case Node::MenuItem: snprintf(buffer, sizeof buffer, "%sm%u_%d", kPrefix, (unsigned)node.hwnd, node.index); break;
    case Node::ListItem: snprintf(buffer, sizeof buffer, "%sl%u_%d", kPrefix, (unsigned)node.hwnd, node.index); break;
    case Node::ScrollBar: snprintf(buffer, sizeof buffer, "%ss%u", kPrefix, (unsigned)node.hwnd); break;
    case Node::DrawnText: snprintf(buffer, sizeof buffer, "%st%u", kPrefix, (unsigned)node.hwnd); break;
    // The path AT-SPI uses for "no object".
    default: return "/org/a11y/atspi/null";
    }
    return buffer;
}

// A path comes from another process and may name something long gone, so anything that fails a
// test below gives an empty node.
Node nodeAt(const std::string &path) {
    if (path == kRoot) return {Node::Application};
    size_t prefix = strlen(kPrefix);
    // After the prefix there must be at least the kind letter and one digit.
    if (path.compare(0, prefix, kPrefix) != 0 || path.size() < prefix + 2) return {};
    char kind = path[prefix];
    HWND hwnd = 0;
    int index = parseIndex(path.c_str() + prefix + 1, hwnd);
    if (index == -2 || !user::find(hwnd)) return {};
    Node node;
    switch (kind) {
    case 'w': node = {Node::Window, hwnd}; break;
    case 'm': node = {Node::MenuItem, hwnd, index}; break;
    case 'l': node = {Node::ListItem, hwnd, index}; break;
    case 's': node = {Node::ScrollBar, hwnd}; break;
    case 't': node = {Node::DrawnText, hwnd}; break;
    default: return {};
    }
    // These kinds exist once per window, so an index on them makes the path invalid. Items without
    // an index pass here, but the search below finds no item numbered -1.
    if ((node.kind == Node::Window || node.kind == Node::ScrollBar || node.kind == Node::DrawnText) && index != -1)
        return {};
    // Every node must still be reached from its parent.
    Node parent = parentOf(node);
    if (parent.kind == Node::None) return {};
    // The window may live on when the thing named in it is gone: an item of a menu since closed,
    // "l20_3" in a list cut to three items, or a window now hidden. Only this one step up is
    // tested.
    std::vector<Node> siblings = childrenOf(parent);
    if (std::find(siblings.begin(), siblings.end(), node) == siblings.end()) return {};
    return node;
}

// Items, the scroll bar and drawn text carry the handle of the window they belong to, so their
// parent is that same handle as a Window node. The application has no parent.
Node parentOf(const Node &node) {
    user::Window *w = user::find(node.hwnd);
    switch (node.kind) {
    case Node::Window:
        if (!w) return {};
        return user::isTopLevel(*w) ? Node{Node::Application} : Node{Node::Window, w->parent};
    case Node::MenuItem:
    case Node::ListItem:
    case Node::ScrollBar:
    case Node::DrawnText: return w ? Node{Node::Window, node.hwnd} : Node{};
    default: return {};
    }
}

// The order is part of the answer, because indexInParent counts positions in it: items or drawn
// text first, then child windows, then the scroll bar. A list box with three items, no child
// windows and a scroll bar gives the bar index 3.
std::vector<Node> childrenOf(const Node &node) {
    std::vector<Node> out;
    if (node.kind == Node::Application) {
        for (HWND t : user::topLevels())
            if (user::Window *w = user::find(t); w && w->visible && !w->destroying)
                out.push_back({Node::Window, t});
        return out;
    }
    if (node.kind != Node::Window || !user::find(node.hwnd)) return out;
    HMENU menu;
    int lit;
    // The window of an open menu has its items as children and nothing else.
    if (menuOf(node.hwnd, menu, lit)) {
        for (int n = 0; n < GetMenuItemCount(menu); n++) out.push_back({Node::MenuItem, node.hwnd, n});
        return out;
    }
    if (isControl(node.hwnd, "listbox")) {
        for (int n = 0; n < listCount(node.hwnd); n++) out.push_back({Node::ListItem, node.hwnd, n});
    } else if (roleOf(node) == RoleFrame && !drawnText(node.hwnd).empty()) {
        // What a program of its own class drew with TextOut, read out as
        // the text of its client area.
        out.push_back({Node::DrawnText, node.hwnd});
    }
    for (HWND c : visibleChildren(node.hwnd)) out.push_back({Node::Window, c});
    if (user::find(node.hwnd)->vscroll.shown()) out.push_back({Node::ScrollBar, node.hwnd});
    return out;
}

// Gives -1 for the application, whose empty parent has no children, and for a node its parent no
// longer lists.
int indexInParent(const Node &node) {
    std::vector<Node> siblings = childrenOf(parentOf(node));
    auto it = std::find(siblings.begin(), siblings.end(), node);
    return it == siblings.end() ? -1 : (int)(it - siblings.begin());
}

// Nodes that are only part of a window are settled by their kind; a Window node goes by its class.
// A window that is gone counts as a panel.
Role roleOf(const Node &node) {
    switch (node.kind) {
    case Node::Application: return RoleApplication;
    case Node::ListItem: return RoleListItem;
    case Node::ScrollBar: return RoleScrollBar;
    case Node::DrawnText: return RoleText;
    case Node::MenuItem: {
        HMENU menu;
        int lit;
        if (!menuOf(node.hwnd, menu, lit)) return RoleMenuItem;
        WORD state = GetMenuState(menu, (WORD)node.index, MF_BYPOSITION);
        if (state & MF_SEPARATOR) return RoleSeparator;
        return user::menuItemCheckable(menu, node.index) ? RoleCheckMenuItem : RoleMenuItem;
    }
    default: break;
    }
    user::Window *w = user::find(node.hwnd);
    if (!w) return RolePanel;
    std::string cls = classOf(node.hwnd);
    // Top-level windows are judged first, so the control classes below apply to child windows
    // alone.
    if (user::isTopLevel(*w)) {
        if (cls == user::kMenuClass) return RolePopupMenu;
        if (cls == "dialog") return isMessageBox(node.hwnd) ? RoleAlert : RoleDialog;
        return RoleFrame;
    }
    if (cls == "button") return RolePushButton;
    if (cls == "static" || cls == "messagetext") return RoleLabel;
    if (cls == "edit") return RoleText;
    if (cls == "listbox") return RoleList;
    return RolePanel;
}

std::string nameOf(const Node &node) {
    switch (node.kind) {
    case Node::Application: return "Forkopen";
    case Node::ListItem: return toUtf8(listText(node.hwnd, node.index));
    case Node::MenuItem: {
        HMENU menu;
        int lit;
        if (!menuOf(node.hwnd, menu, lit)) return "";
        std::string text = menuText(menu, node.index);
        // What follows a tab is the shortcut shown at the right of the item, not its name:
        // "Open\tCtrl+O" is named "Open". Without a tab, the whole text is taken.
        return toUtf8(gdi::stripMnemonic(text.substr(0, text.find('\t')).c_str()));
    }
    case Node::Window: break;
    default: return "";
    }
    Role role = roleOf(node);
    // The window text of an edit field is its contents, so its name, like a list's, comes from the
    // static before it. That static has the label role, so the inner call goes no further.
    if (role == RoleText || role == RoleList) {
        Node label = labelOf(node);
        return label.kind == Node::None ? "" : nameOf(label);
    }
    if (role == RolePopupMenu) return "";
    std::string text = windowText(node.hwnd);
    if (role == RolePushButton || role == RoleLabel) text = gdi::stripMnemonic(text.c_str());
    return toUtf8(text);
}

// The window's own flags come first and serve each kind that lives in it; then the kind adds or
// replaces what is its own.
States statesOf(const Node &node) {
    States s = 0;
    if (node.kind == Node::Application) return s;
    user::Window *w = user::find(node.hwnd);
    if (!w) return s;
    if (enabled(node.hwnd)) s |= bit(Enabled) | bit(Sensitive);
    if (w->visible) s |= bit(Visible);
    if (showing(node.hwnd)) s |= bit(Showing);
    bool focused = GetFocus() == node.hwnd;
    switch (node.kind) {
    case Node::MenuItem: {
        HMENU menu;
        int lit;
        if (!menuOf(node.hwnd, menu, lit)) return 0;
        WORD state = GetMenuState(menu, (WORD)node.index, MF_BYPOSITION);
        // An item is greyed by itself, whatever its window says, so the window's answer is
        // dropped. A separator stops there and gets neither state back.
        s &= ~(bit(Enabled) | bit(Sensitive));
        if (state & MF_SEPARATOR) return s;
        if (!(state & (MF_GRAYED | MF_DISABLED))) s |= bit(Enabled) | bit(Sensitive);
        s |= bit(Selectable) | bit(Focusable);
        if (user::menuItemCheckable(menu, node.index)) s |= bit(Checkable);
        if (state & MF_CHECKED) s |= bit(Checked);
        // The lit item counts as focused without a look at GetFocus, unlike a list item, which
        // needs its list to have the focus.
        if (lit == node.index) s |= bit(Selected) | bit(Focused);
        return s;
    }
    case Node::ListItem: {
        s |= bit(Selectable);
        if (SendMessage(node.hwnd, LB_GETCURSEL, 0, 0) == node.index) {
            s |= bit(Selected);
            if (focused) s |= bit(Focused);
        }
        return s;
    }
    case Node::ScrollBar: return s | bit(Vertical);
    case Node::DrawnText: return s | bit(MultiLine) | bit(ReadOnly) | bit(SelectableText);
    default: break;
    }
    if (focused) s |= bit(Focused);
    switch (roleOf(node)) {
    case RoleFrame:
    case RoleDialog:
    case RoleAlert:
        if (w->active) s |= bit(Active);
        if (roleOf(node) != RoleFrame) s |= bit(Modal);
        break;
    case RolePushButton:
        s |= bit(Focusable);
        // The low four bits hold the button's type as a number, not as flags, so they are masked
        // and compared whole: 0x50010001 gives 1, a default push button.
        if ((w->style & 0x0F) == BS_DEFPUSHBUTTON) s |= bit(IsDefault);
        break;
    case RoleText: s |= bit(Focusable) | bit(Editable) | bit(SingleLine) | bit(SelectableText); break;
    case RoleList: s |= bit(Focusable); break;
    default: break;
    }
    return s;
}

// Starts from the whole window's rectangle and narrows it to the part the node stands for, in the
// coordinates of GetWindowRect; the last step moves it to the origin asked for. On false, r is
// left as it was.
bool extentsOf(const Node &node, bool screen, RECT &r) {
    user::Window *w = user::find(node.hwnd);
    if (!w || node.kind == Node::Application) return false;
    GetWindowRect(node.hwnd, &r);
    if (node.kind == Node::MenuItem) {
        RECT item = user::openMenuItem(node.index);
        POINT at{item.left, item.top};
        ClientToScreen(node.hwnd, &at);
        r = {at.x, at.y, at.x + item.right - item.left, at.y + item.bottom - item.top};
    } else if (node.kind == Node::ListItem) {
        RECT c;
        GetClientRect(node.hwnd, &c);
        int height = gdi::Font::get(gdi::Face::System).metrics().height;
        int top = (int)SendMessage(node.hwnd, LB_GETTOPINDEX, 0, 0);
        // Rows are counted from the first one in view: with rows 16 high and row 2 on top, row 5
        // starts at 48 and row 0 at -32. Rows scrolled out are not clipped. The height must be the
        // one the list box draws with.
        POINT at{0, (node.index - top) * height};
        ClientToScreen(node.hwnd, &at);
        r = {at.x, at.y, at.x + c.right, at.y + height};
    } else if (node.kind == Node::ScrollBar) {
        RECT bar = user::scrollBarRect(*w);
        // The bar's rectangle counts from the window's corner, not the client area's, so it is
        // added to the window rectangle already in r.
        r = {r.left + bar.left, r.top + bar.top, r.left + bar.right, r.top + bar.bottom};
    } else if (node.kind == Node::DrawnText) {
        RECT c;
        GetClientRect(node.hwnd, &c);
        POINT at{0, 0};
        ClientToScreen(node.hwnd, &at);
        r = {at.x, at.y, at.x + c.right, at.y + c.bottom};
    }
    // With a window at 100 and a control in it at 120, the control is at 20 in its window; on a
    // display whose origin is 50, it is at 170 on the screen.
    if (screen) {
        const display::Rect &s = display::screen();
        shift(r, s.x, s.y);
    } else if (user::Window *top = user::topLevelOf(node.hwnd)) {
        shift(r, -top->rect.left, -top->rect.top);
    }
    return true;
}

// A dialog doesn't record which static names which control; the visible sibling just before it is
// taken. The first child has none, nor has a control that is itself hidden and so not in the list.
Node labelOf(const Node &control) {
    user::Window *w = user::find(control.hwnd);
    if (control.kind != Node::Window || !w || user::isTopLevel(*w)) return {};
    std::vector<HWND> siblings = visibleChildren(w->parent);
    auto it = std::find(siblings.begin(), siblings.end(), control.hwnd);
    if (it == siblings.begin() || it == siblings.end()) return {};
    HWND before = *(it - 1);
    return isControl(before, "static") ? Node{Node::Window, before} : Node{};
}

// The same link seen from the static, but narrower: it holds only when the next visible sibling is
// an edit field or a list. For a button after a static, labelOf finds the static while this finds
// nothing.
Node labelledBy(const Node &label) {
    user::Window *w = user::find(label.hwnd);
    if (label.kind != Node::Window || !w || !isControl(label.hwnd, "static")) return {};
    std::vector<HWND> siblings = visibleChildren(w->parent);
    auto it = std::find(siblings.begin(), siblings.end(), label.hwnd);
    if (it == siblings.end() || it + 1 == siblings.end()) return {};
    Node next{Node::Window, *(it + 1)};
    Role role = roleOf(next);
    return role == RoleText || role == RoleList ? next : Node{};
}

bool hasText(const Node &node) {
    if (node.kind == Node::DrawnText) return true;
    if (node.kind != Node::Window) return false;
    Role role = roleOf(node);
    return role == RoleText || role == RoleLabel;
}

// The kind is tested as well, because drawn text has the text role too but can't be edited.
bool isEditable(const Node &node) { return node.kind == Node::Window && roleOf(node) == RoleText; }

std::string textOf(const Node &node) {
    if (node.kind == Node::DrawnText) return toUtf8(drawnText(node.hwnd));
    if (!hasText(node)) return "";
    std::string text = windowText(node.hwnd);
    // In a static the & only marks a letter and is not shown; in a message box's text it is kept.
    if (roleOf(node) == RoleLabel && !isControl(node.hwnd, "messagetext")) text = gdi::stripMnemonic(text.c_str());
    return toUtf8(text);
}

int caretOf(const Node &node) {
    if (!isEditable(node)) return -1;
    DWORD sel = (DWORD)SendMessage(node.hwnd, EM_GETSEL, 0, 0);
    // EM_GETSEL packs byte offsets, the start in the low word and the end in the high one; the end
    // is taken as the caret. They are counted against the raw window text, since conversion can
    // lengthen it.
    return charOfByte(windowText(node.hwnd), HIWORD(sel));
}

bool selectionOf(const Node &node, int &start, int &end) {
    if (!isEditable(node)) return false;
    DWORD sel = (DWORD)SendMessage(node.hwnd, EM_GETSEL, 0, 0);
    // Equal ends are a bare caret, not a selection; start and end are then left untouched.
    if (LOWORD(sel) == HIWORD(sel)) return false;
    std::string text = windowText(node.hwnd);
    start = charOfByte(text, LOWORD(sel));
    end = charOfByte(text, HIWORD(sel));
    return true;
}

bool hasAction(const Node &node) {
    if (node.kind == Node::MenuItem) return roleOf(node) != RoleSeparator;
    return node.kind == Node::Window && roleOf(node) == RolePushButton;
}

std::string keyBindingOf(const Node &node) {
    if (!hasAction(node)) return "";
    // An open menu takes its items' letters alone; a dialog with Alt.
    HMENU menu;
    // Set by menuOf for a menu item only; for a button, neither is read.
    int lit;
    bool item = node.kind == Node::MenuItem;
    if (item && !menuOf(node.hwnd, menu, lit)) return "";
    char c = gdi::mnemonicByte(item ? menuText(menu, node.index).c_str() : windowText(node.hwnd).c_str());
    if (!c) return "";
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    // A button marked at its O gives "<Alt>o", a menu item marked at its F just "f". The
    // conversion matters for a letter beyond ASCII, which is a single byte here.
    return (item ? "" : "<Alt>") + toUtf8(std::string(1, c));
}

// The vertical scroll bar's numbers as the window keeps them. On false, the three results are left
// untouched.
bool valueOf(const Node &node, int &min, int &max, int &pos) {
    user::Window *w = user::find(node.hwnd);
    if (node.kind != Node::ScrollBar || !w) return false;
    min = w->vscroll.min;
    max = w->vscroll.max;
    pos = w->vscroll.pos;
    return true;
}

}  // namespace accessibility
