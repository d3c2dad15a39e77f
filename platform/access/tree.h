// The layer's windows as an assistive technology sees them: each object
// (the application, a window or control, an item of a menu or a list box,
// a scroll bar) with its role, name, states, place and family.  Read from
// the windows as they are at the moment of asking, so it is never stale;
// nothing here knows the bus.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace accessibility {

// The roles and states, by their values on the accessibility bus.
enum Role : unsigned {
    RoleAlert = 2, RoleCheckMenuItem = 8, RoleDialog = 16, RoleFrame = 23, RoleLabel = 29,
    RoleList = 31, RoleListItem = 32, RoleMenuItem = 35, RolePanel = 39, RolePopupMenu = 41,
    RolePushButton = 43, RoleScrollBar = 48, RoleSeparator = 50, RoleText = 61,
    RoleApplication = 75,
};
enum State : unsigned {
    Active = 1, Checked = 4, Editable = 7, Enabled = 8, Focusable = 11, Focused = 12,
    Modal = 16, MultiLine = 17, Selectable = 22, Selected = 23, Sensitive = 24, Showing = 25,
    SingleLine = 26, Vertical = 29, Visible = 30, SelectableText = 38, IsDefault = 39,
    Checkable = 41, ReadOnly = 43,
};
using States = uint64_t;
constexpr States bit(State s) { return States(1) << s; }

struct Node {
    enum Kind { None, Application, Window, MenuItem, ListItem, ScrollBar, DrawnText };
    Kind kind = None;
    HWND hwnd = 0;   // the window; a menu's, a list box's, a scroll bar's
    int index = -1;  // the item
    bool operator==(const Node &) const = default;
};

std::string pathOf(const Node &node);
// The object a path names, None when it names nothing alive.
Node nodeAt(const std::string &path);
Node parentOf(const Node &node);
std::vector<Node> childrenOf(const Node &node);
int indexInParent(const Node &node);

Role roleOf(const Node &node);
std::string nameOf(const Node &node);  // UTF-8, as the bus wants it
States statesOf(const Node &node);
// In the desktop's screen coordinates (screen true) or the top-level
// window's; false when the node has no place.
bool extentsOf(const Node &node, bool screen, RECT &r);
// The label of an edit field or a list box: the static text just before
// it among its siblings, as a dialog template lays them out.
Node labelOf(const Node &control);
Node labelledBy(const Node &label);  // what the label names, None if nothing

// Text for the Text interface: an edit field's contents, a label's, a
// message box's, the lines a program drew in its window.  Offsets are in
// characters.
bool hasText(const Node &node);
std::string textOf(const Node &node);
int caretOf(const Node &node);                    // -1 when there is none
bool selectionOf(const Node &node, int &start, int &end);  // false when none
bool isEditable(const Node &node);

// The text a program drew in its window's client area with TextOut, line
// by line from the top (drawn_text.cpp).
std::string drawnText(HWND hwnd);
void recordText(HWND hwnd, int x, int y, const char *text, int count);
void scrollText(HWND hwnd, int dy);
void forgetText(HWND hwnd);

// Push buttons' press and menu items' click.
bool hasAction(const Node &node);
std::string keyBindingOf(const Node &node);  // "<Alt>a", an item's "a", or empty

// Scroll bars' values.
bool valueOf(const Node &node, int &min, int &max, int &pos);

// The text a byte string shows, in UTF-8: a byte that begins no valid
// sequence is its Latin-1 character, as the fonts draw it.
std::string toUtf8(const std::string &bytes);
int charCount(const std::string &utf8);
size_t byteOfChar(const std::string &utf8, int index);  // clamped to the end
// Characters and bytes of a byte string in its own terms, where a byte of
// no valid sequence is one character.
int charOfByte(const std::string &bytes, size_t at);
size_t byteOfCharIn(const std::string &bytes, int index);  // clamped to the end

}  // namespace accessibility
