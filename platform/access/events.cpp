// The layer's hooks as events on the bus, as a screen reader follows
// them: focus, activation, windows coming and going, menus, and the text,
// caret, selection and value of controls.  A control's last known state is
// kept so that a change is told as what changed.
#include <cstring>
#include <map>

#include "access.h"
#include "gdi/dc.h"
#include "user/internal.h"

namespace accessibility {
namespace {

// Turns what happens to windows and controls into signals on the accessibility bus. Each hook
// builds a Node for the window or item concerned and hands it to emit, which writes and sends the
// message. watch first records the state of every window it can reach from the top levels, so that
// changed can later read a control afresh, compare it with the entry in known and send the
// differences. The hooks return early while there is no connection, except scrolled and the
// drawing hook, which keep the drawn text up to date and send nothing.
constexpr const char *kObject = "org.a11y.atspi.Event.Object";
constexpr const char *kWindow = "org.a11y.atspi.Event.Window";

// The defaults also stand for what a control does not have. A button keeps an empty text and -1
// for caret and selection in both snapshots, so those fields never differ and give no event.
struct Known {
    std::string text;  // UTF-8
    int caret = -1;
    int listSelection = -1;
    int scroll = 0;
};
std::map<HWND, Known> known;

// Reading the state can send a message to the control, so its window procedure may run in here.
// changed guards itself against that re-entry.
Known now(const Node &node) {
    Known k;
    if (isEditable(node)) {
        k.text = textOf(node);
        k.caret = caretOf(node);
    }
    // LB_GETCURSEL gives a negative value when nothing is chosen, which agrees with the default of
    // -1.
    if (roleOf(node) == RoleList) k.listSelection = (int)SendMessage(node.hwnd, LB_GETCURSEL, 0, 0);
    if (user::Window *w = user::find(node.hwnd)) k.scroll = w->vscroll.pos;
    return k;
}

void state(const Node &node, const char *name, bool on) { emit(node, kObject, "StateChanged", name, on, 0, {}); }

void childrenChanged(const Node &child, bool added) {
    // An added child is told with its index in the parent. A removed one goes out with -1, and its
    // place is not looked up.
    Node parent = parentOf(child);
    Value v = Value::ref(child);
    emit(parent, kObject, "ChildrenChanged", added ? "add" : "remove", added ? indexInParent(child) : -1, 0, v);
}

// The list's chosen item is what the focus is on.
void activeDescendant(HWND list) {
    int n = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
    // With nothing chosen there is no item to point at, so no event goes out.
    if (n < 0) return;
    Value v = Value::ref({Node::ListItem, list, n});
    emit({Node::Window, list}, kObject, "ActiveDescendantChanged", "", 0, 0, v);
}

// One edit is told as at most a deletion followed by an insertion at the same place, counted in
// characters and not bytes. For "cat" to "cart" the common head is "ca" and the common tail "t",
// so only "r" is told, inserted at 2 with length 1.
void textChanged(const Node &node, const std::string &before, const std::string &after) {
    // What lies between the common start and the common end changed.
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) head++;
    while (head > 0 && ((unsigned char)before[head] & 0xC0) == 0x80) head--;
    // The tail may not reach back into the head, or the lengths below would wrap around. For "aa"
    // to "aaa" the head takes both letters, the tail stays 0 and one "a" is inserted at 2. The
    // loops that step back keep a multi-byte UTF-8 character whole when only some of its bytes are
    // equal.
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        tail++;
    while (tail > 0 && ((unsigned char)before[before.size() - tail] & 0xC0) == 0x80) tail--;
    int at = charCount(before.substr(0, head));
    std::string removed = before.substr(head, before.size() - head - tail);
    std::string added = after.substr(head, after.size() - head - tail);
    if (!removed.empty()) {
        Value v = Value::string(removed);
        emit(node, kObject, "TextChanged", "delete", at, charCount(removed), v);
    }
    if (!added.empty()) {
        Value v = Value::string(added);
        emit(node, kObject, "TextChanged", "insert", at, charCount(added), v);
    }
}

void drewText(HWND hwnd, int x, int y, const char *text, int count) { recordText(hwnd, x, y, text, count); }

}  // namespace

void watch() {
    gdi::textDrawn = drewText;
    for (HWND t : user::topLevels()) {
        std::vector<Node> stack{{Node::Window, t}};
        while (!stack.empty()) {
            Node n = stack.back();
            stack.pop_back();
            // Items and scroll bars carry the handle of their window, so recording them would
            // overwrite that window's own entry.
            if (n.kind != Node::Window) continue;
            known[n.hwnd] = now(n);
            for (const Node &c : childrenOf(n)) stack.push_back(c);
        }
    }
    // The window came up before the bridge: a screen reader hears of it
    // and of its focus now, as if they had just come.
    if (HWND active = GetActiveWindow()) activated(active, true);
    if (HWND focus = GetFocus()) focused(0, focus);
}

void unwatch() {
    gdi::textDrawn = nullptr;
    known.clear();
}

// The body is a detail string, two integers, a variant and a dictionary, and the appends must keep
// this order. The variant holds a string for type 's', an object reference for 'r' and an integer
// for anything else.
void emit(const Node &node, const char *interface, const char *member, const char *detail, int detail1,
          int detail2, const Value &value) {
    if (!connected()) return;
    const SdBus &sd = library();
    sd_bus_message *m = nullptr;
    std::string path = pathOf(node);
    if (sd.newSignal(connection(), &m, path.c_str(), interface, member) < 0) return;
    sd.append(m, "sii", detail, detail1, detail2);
    if (value.type == 's') {
        sd.append(m, "v", "s", value.text.c_str());
    } else if (value.type == 'r') {
        std::string ref = pathOf(value.node);
        sd.append(m, "v", "(so)", value.node.kind == Node::None ? "" : busName().c_str(), ref.c_str());
    } else {
        sd.append(m, "v", "i", value.number);
    }
    // The 0 is the number of entries: the dictionary is sent empty.
    sd.append(m, "a{sv}", 0);
    // No cookie is asked for, since a signal has no reply. Sending takes its own reference, so
    // ours is still released below.
    sd.send(connection(), m, nullptr);
    sd.unref(m);
}

void shown(HWND hwnd, bool visible) {
    if (!connected()) return;
    Node node{Node::Window, hwnd};
    // The state at showing becomes the baseline against which changed measures the next change.
    if (visible) known[hwnd] = now(node);
    state(node, "showing", visible);
    state(node, "visible", visible);
    childrenChanged(node, visible);
    user::Window *w = user::find(hwnd);
    if (w && user::isTopLevel(*w) && roleOf(node) != RolePopupMenu)
        emit(node, kWindow, visible ? "Create" : "Destroy", "", 0, 0, {});
}

// Sends nothing. It drops the stored state and drawn text, which would otherwise be taken for
// those of a later window with the same handle.
void destroyed(HWND hwnd) {
    if (!connected()) return;
    known.erase(hwnd);
    forgetText(hwnd);
}

void focused(HWND old, HWND to) {
    if (!connected()) return;
    // The window that loses the focus may already be gone, and then no event names it.
    if (old && user::find(old)) state({Node::Window, old}, "focused", false);
    if (!to || !user::find(to)) return;
    Node node{Node::Window, to};
    state(node, "focused", true);
    emit(node, "org.a11y.atspi.Event.Focus", "Focus", "", 0, 0, {});
    if (roleOf(node) == RoleList) activeDescendant(to);
}

void activated(HWND hwnd, bool active) {
    if (!connected()) return;
    Node node{Node::Window, hwnd};
    emit(node, kWindow, active ? "Activate" : "Deactivate", "", 0, 0, {});
    state(node, "active", active);
}

void changed(HWND hwnd) {
    // Asking a control for its state is a message to it, which comes back
    // here.
    static bool asking = false;
    if (!connected() || !user::find(hwnd) || asking) return;
    Node node{Node::Window, hwnd};
    asking = true;
    Known after = now(node);
    asking = false;
    auto it = known.find(hwnd);
    // A control seen for the first time is compared with itself, so this call only stores its
    // baseline.
    Known before = it == known.end() ? after : it->second;
    known[hwnd] = after;
    if (isEditable(node)) {
        if (before.text != after.text) textChanged(node, before.text, after.text);
        if (before.caret != after.caret)
            emit(node, kObject, "TextCaretMoved", "", after.caret, 0, {});
    }
    if (before.listSelection != after.listSelection) {
        // The old item is released before the new one is told. A move from item 2 to 5 gives
        // "selected" off for 2, on for 5, then SelectionChanged, and the active item too if the
        // list has the focus.
        if (before.listSelection >= 0) state({Node::ListItem, hwnd, before.listSelection}, "selected", false);
        if (after.listSelection >= 0) state({Node::ListItem, hwnd, after.listSelection}, "selected", true);
        emit(node, kObject, "SelectionChanged", "", 0, 0, {});
        if (GetFocus() == hwnd) activeDescendant(hwnd);
    }
    if (before.scroll != after.scroll && user::find(hwnd)->vscroll.shown()) {
        Value v = Value::string("accessible-value");
        emit({Node::ScrollBar, hwnd}, kObject, "PropertyChange", "accessible-value", 0, 0, v);
    }
}

// n is an item's index, or -1 when the menu has come up, or -2 when it closes.
void menu(HWND menuWindow, int n) {
    if (!connected()) return;
    Node popup{Node::Window, menuWindow};
    if (n == -2) return;  // its window's hiding tells the rest
    if (n == -1) {
        state(popup, "showing", true);
        return;
    }
    Node item{Node::MenuItem, menuWindow, n};
    emit(popup, kObject, "SelectionChanged", "", 0, 0, {});
    state(item, "selected", true);
    state(item, "focused", true);
    emit(item, "org.a11y.atspi.Event.Focus", "Focus", "", 0, 0, {});
}

// dy is added to the y of each kept line, so a negative value moves the text up.
void scrolled(HWND hwnd, int dy) { scrollText(hwnd, dy); }

}  // namespace accessibility
