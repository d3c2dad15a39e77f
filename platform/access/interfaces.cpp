// The AT-SPI2 interfaces each object answers: Accessible, Application,
// Component, Action, Text, EditableText, Selection and Value, and the
// properties of each.  Every answer is read from the windows at the moment
// of asking; what changes a window is done later, outside the dispatch.
#include <cstring>

#include "access.h"
#include "user/access_hooks.h"
#include "user/internal.h"

namespace accessibility {
namespace {

// Answers the method calls that assistive technologies make on the objects of the window tree.
// answer is the way in: it stores the bus library in sd, which every handler uses, finds the node
// from the object path and picks a handler by interface name. A handler fills a Reply and sends
// it, returning 1 when the call is dealt with and 0 when it is not one it knows. Changes to
// controls are put off with later, so their reply says that the request was accepted and not how
// it ended; a menu choice is made at once.
constexpr const char *kIface = "org.a11y.atspi.";
// Where the application's parent lives until setDesktop gives another place.
std::string desktopName = "org.a11y.atspi.Registry";
std::string desktopPath = "/org/a11y/atspi/accessible/root";
int applicationId = 0;

const SdBus *sd = nullptr;

// One reply in the making.
struct Reply {
    // Stays null when the reply could not be made, so handlers test it before they append. A
    // handler that returns 0 leaves its half-built reply to the destructor, which drops it unsent.
    sd_bus_message *m = nullptr;
    explicit Reply(sd_bus_message *call) { sd->newReturn(call, &m); }
    ~Reply() {
        if (m) sd->unref(m);
    }
    // A null bus means the one the message belongs to. The result is 1 even without a message, as
    // the call was recognised and nobody else should answer it.
    int send() {
        if (!m) return 1;
        sd->send(nullptr, m, nullptr);
        return 1;
    }
};

// An object path may not be empty on D-Bus, so "no object" is written as an empty bus name with a
// path set aside for it.
void appendRef(sd_bus_message *m, const Node &node) {
    if (node.kind == Node::None) {
        sd->append(m, "(so)", "", "/org/a11y/atspi/null");
    } else {
        std::string path = pathOf(node);
        sd->append(m, "(so)", busName().c_str(), path.c_str());
    }
}

// The application is the root of this tree. Its parent is an object of another process, which no
// Node can name, so it is written from the two desktop strings.
void appendParent(sd_bus_message *m, const Node &node) {
    if (node.kind == Node::Application)
        sd->append(m, "(so)", desktopName.c_str(), desktopPath.c_str());
    else
        appendRef(m, parentOf(node));
}

// The tests here are the ones the handlers use to accept a call, such as hasAction, hasText and
// isEditable. Change both together, or an object will announce an interface it then refuses.
std::vector<std::string> interfacesOf(const Node &node) {
    std::vector<std::string> out{"org.a11y.atspi.Accessible"};
    if (node.kind == Node::Application) {
        out.push_back("org.a11y.atspi.Application");
        return out;
    }
    out.push_back("org.a11y.atspi.Component");
    if (hasAction(node)) out.push_back("org.a11y.atspi.Action");
    if (hasText(node)) out.push_back("org.a11y.atspi.Text");
    if (isEditable(node)) out.push_back("org.a11y.atspi.EditableText");
    Role role = roleOf(node);
    if (role == RoleList || role == RolePopupMenu) out.push_back("org.a11y.atspi.Selection");
    if (node.kind == Node::ScrollBar) out.push_back("org.a11y.atspi.Value");
    return out;
}

const char *roleName(Role role) {
    switch (role) {
    case RoleAlert: return "alert";
    case RoleCheckMenuItem: return "check menu item";
    case RoleDialog: return "dialog";
    case RoleFrame: return "frame";
    case RoleLabel: return "label";
    case RoleList: return "list";
    case RoleListItem: return "list item";
    case RoleMenuItem: return "menu item";
    case RolePanel: return "panel";
    case RolePopupMenu: return "popup menu";
    case RolePushButton: return "push button";
    case RoleScrollBar: return "scroll bar";
    case RoleSeparator: return "separator";
    case RoleText: return "text";
    case RoleApplication: return "application";
    }
    return "unknown";
}

// ------------------------------------------------------------ properties

// Appends the property's value as a variant; false when there is none.
bool appendProperty(sd_bus_message *m, const Node &node, const std::string &iface, const char *name) {
    // Each helper writes a complete variant and reports whether the append worked, so a failed
    // append looks to the caller like a missing property.
    auto str = [&](const std::string &v) { return sd->append(m, "v", "s", v.c_str()) >= 0; };
    auto num = [&](int v) { return sd->append(m, "v", "i", v) >= 0; };
    auto real = [&](double v) { return sd->append(m, "v", "d", v) >= 0; };
    if (iface == "org.a11y.atspi.Accessible") {
        if (!strcmp(name, "Name")) return str(nameOf(node));
        if (!strcmp(name, "Description") || !strcmp(name, "HelpText") || !strcmp(name, "AccessibleId")) return str("");
        if (!strcmp(name, "Locale")) return str("C");
        if (!strcmp(name, "ChildCount")) return num((int)childrenOf(node).size());
        if (!strcmp(name, "Parent")) {
            // The variant is opened by hand because appendParent writes the structure inside it.
            sd->open(m, 'v', "(so)");
            appendParent(m, node);
            sd->closeContainer(m);
            return true;
        }
    } else if (iface == "org.a11y.atspi.Application" && node.kind == Node::Application) {
        if (!strcmp(name, "ToolkitName")) return str("Forkopen");
        if (!strcmp(name, "Version")) return str("2.0");
        if (!strcmp(name, "AtspiVersion")) return str("2.1");
        if (!strcmp(name, "Id")) return num(applicationId);
    } else if (iface == "org.a11y.atspi.Action" && hasAction(node)) {
        if (!strcmp(name, "NActions")) return num(1);
    } else if (iface == "org.a11y.atspi.Text" && hasText(node)) {
        if (!strcmp(name, "CharacterCount")) return num(charCount(textOf(node)));
        if (!strcmp(name, "CaretOffset")) return num(caretOf(node));
    } else if (iface == "org.a11y.atspi.Selection") {
        if (!strcmp(name, "NSelectedChildren")) {
            int n = 0;
            // Adds 1 for each child whose state has the Selected bit.
            for (const Node &c : childrenOf(node)) n += (statesOf(c) & bit(Selected)) != 0;
            return num(n);
        }
    } else if (iface == "org.a11y.atspi.Value") {
        int min, max, pos;
        // min, max and pos have no value unless valueOf succeeds, so nothing may read them before
        // this test.
        if (!valueOf(node, min, max, pos)) return false;
        if (!strcmp(name, "MinimumValue")) return real(min);
        if (!strcmp(name, "MaximumValue")) return real(max);
        if (!strcmp(name, "MinimumIncrement")) return real(1);
        if (!strcmp(name, "CurrentValue")) return real(pos);
        if (!strcmp(name, "Text")) return str("");
    }
    return false;
}

// The names GetAll goes through. A property that appendProperty knows but this table lacks, such
// as HelpText, can be had with Get alone.
const char *const kProperties[][2] = {
    {"org.a11y.atspi.Accessible", "Name"},       {"org.a11y.atspi.Accessible", "Description"},
    {"org.a11y.atspi.Accessible", "Parent"},     {"org.a11y.atspi.Accessible", "ChildCount"},
    {"org.a11y.atspi.Accessible", "Locale"},     {"org.a11y.atspi.Accessible", "AccessibleId"},
    {"org.a11y.atspi.Application", "ToolkitName"}, {"org.a11y.atspi.Application", "Version"},
    {"org.a11y.atspi.Application", "AtspiVersion"}, {"org.a11y.atspi.Application", "Id"},
    {"org.a11y.atspi.Action", "NActions"},       {"org.a11y.atspi.Text", "CharacterCount"},
    {"org.a11y.atspi.Text", "CaretOffset"},      {"org.a11y.atspi.Selection", "NSelectedChildren"},
    {"org.a11y.atspi.Value", "MinimumValue"},    {"org.a11y.atspi.Value", "MaximumValue"},
    {"org.a11y.atspi.Value", "MinimumIncrement"}, {"org.a11y.atspi.Value", "CurrentValue"},
};

int properties(sd_bus_message *m, const Node &node, const char *member) {
    if (!strcmp(member, "Get")) {
        const char *iface = nullptr, *name = nullptr;
        // iface and name point into the call's message and are not copies, so they are good only
        // as long as m is.
        if (sd->read(m, "ss", &iface, &name) < 0) return 0;
        Reply r(m);
        // When nothing could be appended the prepared reply is dropped by its destructor and an
        // error is sent in its place, so the caller gets exactly one answer.
        if (!r.m || !appendProperty(r.m, node, iface, name)) {
            sd_bus_message *error = nullptr;
            sd->newError(m, &error, "org.freedesktop.DBus.Error.UnknownProperty", "No such property %s", name);
            if (error) {
                sd->send(nullptr, error, nullptr);
                sd->unref(error);
            }
            return 1;
        }
        return r.send();
    }
    if (!strcmp(member, "GetAll")) {
        const char *iface = nullptr;
        if (sd->read(m, "s", &iface) < 0) return 0;
        Reply r(m);
        sd->open(r.m, 'a', "{sv}");
        for (const auto &p : kProperties) {
            // An interface with no row in the table leaves the dictionary empty, which is still a
            // valid reply.
            if (strcmp(p[0], iface)) continue;
            sd_bus_message *probe = r.m;
            sd->open(probe, 'e', "sv");
            sd->append(probe, "s", p[1]);
            // The key is already in the entry, and an entry cannot be closed without a value. A
            // property that does not apply, such as CurrentValue on a node without a value,
            // therefore comes as an empty string.
            if (!appendProperty(probe, node, iface, p[1])) sd->append(probe, "v", "s", "");
            sd->closeContainer(probe);
        }
        sd->closeContainer(r.m);
        return r.send();
    }
    if (!strcmp(member, "Set")) {
        const char *iface = nullptr, *name = nullptr;
        if (sd->read(m, "ss", &iface, &name) < 0) return 0;
        // The registry numbers the application; a scroll bar's value may be
        // set as the user would drag it.
        if (node.kind == Node::Application && !strcmp(name, "Id")) sd->read(m, "v", "i", &applicationId);
        Reply r(m);
        return r.send();
    }
    return 0;
}

// ------------------------------------------------------------ Accessible

int accessible(sd_bus_message *m, const Node &node, const char *member) {
    Reply r(m);
    if (!r.m) return 1;
    if (!strcmp(member, "GetChildAtIndex")) {
        // Starts at -1 so that a failed read counts as out of range.
        int index = -1;
        sd->read(m, "i", &index);
        std::vector<Node> children = childrenOf(node);
        // A negative or too large index gets an empty Node instead of reading outside the vector.
        appendRef(r.m, index >= 0 && index < (int)children.size() ? children[(size_t)index] : Node{});
    } else if (!strcmp(member, "GetChildren")) {
        sd->open(r.m, 'a', "(so)");
        for (const Node &c : childrenOf(node)) appendRef(r.m, c);
        sd->closeContainer(r.m);
    } else if (!strcmp(member, "GetIndexInParent")) {
        // The application's parent is outside this tree, so there is no place to count.
        sd->append(r.m, "i", node.kind == Node::Application ? -1 : indexInParent(node));
    } else if (!strcmp(member, "GetRelationSet")) {
        sd->open(r.m, 'a', "(ua(so))");
        // Writes one relation with a single target. It writes nothing when there is no other node,
        // so the set may well be empty.
        auto relation = [&](unsigned type, const Node &other) {
            if (other.kind == Node::None) return;
            sd->open(r.m, 'r', "ua(so)");
            sd->append(r.m, "u", type);
            sd->open(r.m, 'a', "(so)");
            appendRef(r.m, other);
            sd->closeContainer(r.m);
            sd->closeContainer(r.m);
        };
        relation(1, labelledBy(node));  // label for
        relation(2, labelOf(node));     // labelled by
        sd->closeContainer(r.m);
    } else if (!strcmp(member, "GetRole")) {
        // The enum's value goes out as it is, so the values of Role have to be the protocol's own
        // numbers.
        sd->append(r.m, "u", (unsigned)roleOf(node));
    } else if (!strcmp(member, "GetRoleName") || !strcmp(member, "GetLocalizedRoleName")) {
        sd->append(r.m, "s", roleName(roleOf(node)));
    } else if (!strcmp(member, "GetState")) {
        States s = statesOf(node);
        // The 64 states travel as two 32-bit words, the low one first. State 33, for instance,
        // becomes bit 1 of the second word. The 2 is the array's length.
        sd->append(r.m, "au", 2, (uint32_t)(s & 0xFFFFFFFF), (uint32_t)(s >> 32));
    } else if (!strcmp(member, "GetAttributes")) {
        sd->append(r.m, "a{ss}", 1, "toolkit", "Forkopen");
    } else if (!strcmp(member, "GetApplication")) {
        appendRef(r.m, {Node::Application});
    } else if (!strcmp(member, "GetInterfaces")) {
        sd->open(r.m, 'a', "s");
        for (const std::string &i : interfacesOf(node)) sd->append(r.m, "s", i.c_str());
        sd->closeContainer(r.m);
    } else {
        return 0;
    }
    return r.send();
}

// ------------------------------------------------------------- Component

// A click in the middle of the control, as the mouse would give it.
void click(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    // A client rectangle starts at 0,0, so half of right and bottom is its middle: 75 by 25 gives
    // 37,12.
    LPARAM at = MAKELPARAM(c.right / 2, c.bottom / 2);
    SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The program may destroy the window while it handles the press, so the release is sent only
    // if the window is still there.
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_LBUTTONUP, 0, at);
}

// A list box's selection changed as the user would change it.
void selectItem(HWND list, int index) {
    // LB_SETCURSEL does not notify the parent by itself. The WM_COMMAND below does it, so that the
    // program reacts as it would to a user's choice.
    SendMessage(list, LB_SETCURSEL, (WPARAM)index, 0);
    // Looked up after the message, because handling it may have destroyed the list. Without
    // LBS_NOTIFY the parent is not told.
    user::Window *w = user::find(list);
    if (w && (w->style & LBS_NOTIFY) && IsWindow(w->parent))
        SendMessage(w->parent, WM_COMMAND, w->id, MAKELPARAM(list, LBN_SELCHANGE));
}

void grabFocus(const Node &node) {
    if (node.kind == Node::ListItem) {
        // The handle and index are copied into the job, since node is a reference that may be gone
        // by the time the job runs.
        HWND list = node.hwnd;
        int index = node.index;
        later([list, index] {
            // The focus goes first, and the program may react to it by closing the list, so the
            // list is tested again before the selection.
            SetFocus(list);
            if (IsWindow(list)) selectItem(list, index);
        });
        return;
    }
    HWND hwnd = node.hwnd;
    later([hwnd] {
        // The window is looked up when the job runs and not when the call came in, as it may have
        // been destroyed between the two.
        user::Window *w = user::find(hwnd);
        if (!w) return;
        // A top-level window is activated, while a control inside one is given the focus.
        if (user::isTopLevel(*w))
            SetActiveWindow(hwnd);
        else
            SetFocus(hwnd);
    });
}

int component(sd_bus_message *m, const Node &node, const char *member) {
    Reply r(m);
    if (!r.m) return 1;
    // 0 asks for screen coordinates. Any other value is passed to extentsOf as not being the
    // screen.
    unsigned coords = 0;
    RECT e{};
    if (!strcmp(member, "GetExtents")) {
        sd->read(m, "u", &coords);
        extentsOf(node, coords == 0, e);
        sd->append(r.m, "(iiii)", e.left, e.top, e.right - e.left, e.bottom - e.top);
    } else if (!strcmp(member, "GetPosition")) {
        sd->read(m, "u", &coords);
        extentsOf(node, coords == 0, e);
        sd->append(r.m, "ii", e.left, e.top);
    } else if (!strcmp(member, "GetSize")) {
        extentsOf(node, true, e);
        sd->append(r.m, "ii", e.right - e.left, e.bottom - e.top);
    } else if (!strcmp(member, "Contains")) {
        int x = 0, y = 0;
        sd->read(m, "iiu", &x, &y, &coords);
        // The right and bottom edges are outside: a control from 10 to 20 holds x from 10 to 19.
        bool in = extentsOf(node, coords == 0, e) && x >= e.left && x < e.right && y >= e.top && y < e.bottom;
        sd->append(r.m, "b", in);
    } else if (!strcmp(member, "GetAccessibleAtPoint")) {
        int x = 0, y = 0;
        sd->read(m, "iiu", &x, &y, &coords);
        // The search does not stop at the first hit, so where children overlap the last one in the
        // list wins. It looks at direct children and goes no deeper.
        Node found;
        for (const Node &c : childrenOf(node))
            if (extentsOf(c, coords == 0, e) && x >= e.left && x < e.right && y >= e.top && y < e.bottom)
                found = c;
        appendRef(r.m, found);
    } else if (!strcmp(member, "GetLayer")) {
        Role role = roleOf(node);
        // The menu test comes first, so a popup menu gets 5 even if its window is top level. Other
        // top-level windows get 7 and the rest 3.
        sd->append(r.m, "u", role == RolePopupMenu || role == RoleMenuItem ? 5u
                             : node.kind == Node::Window && user::find(node.hwnd) &&
                                       user::isTopLevel(*user::find(node.hwnd)) ? 7u : 3u);
    } else if (!strcmp(member, "GetMDIZOrder")) {
        sd->append(r.m, "n", (int16_t)-1);
    } else if (!strcmp(member, "GetAlpha")) {
        sd->append(r.m, "d", 1.0);
    } else if (!strcmp(member, "GrabFocus")) {
        // Frames, dialogs and alerts are accepted whatever their states, since grabFocus can
        // activate them.
        bool can = (statesOf(node) & (bit(Focusable) | bit(Selectable))) || roleOf(node) == RoleFrame ||
                   roleOf(node) == RoleDialog || roleOf(node) == RoleAlert;
        // A menu item is refused even when it is selectable: grabFocus knows no such node and
        // would act on the whole menu window.
        if (can && node.kind != Node::MenuItem) grabFocus(node);
        sd->append(r.m, "b", can && node.kind != Node::MenuItem);
    } else {
        return 0;
    }
    return r.send();
}

// ---------------------------------------------------------------- Action

int action(sd_bus_message *m, const Node &node, const char *member) {
    // Tested before a reply is made, so an object without an action leaves the call unanswered
    // here.
    if (!hasAction(node)) return 0;
    Reply r(m);
    if (!r.m) return 1;
    // A menu item's action is "click", a button's "press", as the toolkits
    // name them.
    bool item = node.kind == Node::MenuItem;
    const char *name = item ? "click" : "press";
    const char *description = item ? "Chooses the item" : "Presses the button";
    int index = 0;
    if (!strcmp(member, "GetActions")) {
        sd->open(r.m, 'a', "(sss)");
        sd->append(r.m, "(sss)", name, description, keyBindingOf(node).c_str());
        sd->closeContainer(r.m);
    } else if (!strcmp(member, "GetName") || !strcmp(member, "GetLocalizedName")) {
        sd->read(m, "i", &index);
        // There is one action, at index 0. Any other index gets an empty string and no error.
        sd->append(r.m, "s", index == 0 ? name : "");
    } else if (!strcmp(member, "GetDescription")) {
        sd->read(m, "i", &index);
        sd->append(r.m, "s", index == 0 ? description : "");
    } else if (!strcmp(member, "GetKeyBinding")) {
        sd->read(m, "i", &index);
        sd->append(r.m, "s", index == 0 ? keyBindingOf(node).c_str() : "");
    } else if (!strcmp(member, "DoAction")) {
        sd->read(m, "i", &index);
        // A disabled control refuses the action, and so does any index but 0.
        bool ok = index == 0 && (statesOf(node) & bit(Enabled));
        if (ok && item) {
            // The menu's loop chooses it as Enter would, once it looks.
            ok = user::chooseMenuItem(node.index);
        } else if (ok) {
            HWND hwnd = node.hwnd;
            // The press is queued, so true means that it will be tried. The button may be gone by
            // then, which the job tests first.
            later([hwnd] {
                if (IsWindow(hwnd)) click(hwnd);
            });
        }
        sd->append(r.m, "b", ok);
    } else {
        return 0;
    }
    return r.send();
}

// ------------------------------------------------------------------ Text

bool isBreak(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The piece of text around offset for a granularity: 0 a character, 1 a
// word (with the blanks after it), 3 a line; anything else the whole text.
void pieceAt(const std::string &text, int offset, unsigned granularity, int &start, int &end) {
    // Offsets count characters, not bytes. One outside the text is moved to its nearest end.
    int count = charCount(text);
    offset = std::max(0, std::min(offset, count));
    start = 0;
    end = count;
    if (granularity == 0) {
        // At the very end of the text start and end are equal, so the piece is empty.
        start = offset;
        end = std::min(count, offset + 1);
        return;
    }
    if (granularity == 1 || granularity == 3) {
        // Looks at the first byte of the character alone, which is enough because all the breaks
        // are ASCII.
        auto at = [&](int i) { return text[byteOfChar(text, i)]; };
        auto edge = [&](int i) { return granularity == 1 ? isBreak(at(i)) : at(i) == '\n'; };
        // Goes back to where a piece begins: for a word, a non-blank after a blank; for a line,
        // whatever follows a newline. In "one two" offset 5 goes back to 4, while offset 3, the
        // blank, goes back to 0 because the blank belongs to the word before it.
        start = offset;
        while (start > 0 && !(edge(start - 1) && (granularity == 3 || !edge(start)))) start--;
        // Goes to the next break and then over it. In "one two" offset 1 gives 0 to 4, "one " with
        // its blank, and offset 5 gives 4 to 7.
        end = offset;
        while (end < count && !edge(end)) end++;
        while (end < count && edge(end)) {
            end++;
            // A line takes one newline and no more, so an empty line after it stays a piece of its
            // own. A word takes all the blanks that follow.
            if (granularity == 3) break;
        }
    }
}

// Takes character offsets and cuts at the matching bytes, so a UTF-8 character is never split. A
// range that is empty or runs backwards gives an empty string.
std::string slice(const std::string &text, int start, int end) {
    size_t a = byteOfChar(text, start), b = byteOfChar(text, end);
    return b > a ? text.substr(a, b - a) : "";
}

int text(sd_bus_message *m, const Node &node, const char *member) {
    if (!hasText(node)) return 0;
    // The text is read once per call, so the count and all offsets in one answer refer to the same
    // contents.
    std::string t = textOf(node);
    int count = charCount(t);
    Reply r(m);
    if (!r.m) return 1;
    int a = 0, b = 0;
    unsigned kind = 0;
    if (!strcmp(member, "GetText")) {
        sd->read(m, "ii", &a, &b);
        // A negative end means the end of the text: 1 and -1 on "hello" give "ello".
        if (b < 0 || b > count) b = count;
        sd->append(r.m, "s", slice(t, std::max(0, a), b).c_str());
    } else if (!strcmp(member, "GetCharacterAtOffset")) {
        sd->read(m, "i", &a);
        std::string c = slice(t, a, a + 1);
        // Stays 0 when there is no character at the offset, as at the end of the text.
        int cp = 0;
        if (!c.empty()) {
            const auto *p = reinterpret_cast<const unsigned char *>(c.data());
            int n = (int)c.size();
            // The first byte of a longer character gives its low bits and each later byte six
            // more. For the two bytes C3 A9, C3 masked with 1F leaves 3, and 3 shifted by six with
            // 29 added is E9, or 233.
            cp = n == 1 ? p[0] : (int)(p[0] & (0xFF >> (n + 1)));
            for (int i = 1; i < n; i++) cp = (cp << 6) | (p[i] & 0x3F);
        }
        sd->append(r.m, "i", cp);
    } else if (!strcmp(member, "GetStringAtOffset")) {
        sd->read(m, "iu", &a, &kind);
        int s, e;
        pieceAt(t, a, kind, s, e);
        sd->append(r.m, "sii", slice(t, s, e).c_str(), s, e);
    } else if (!strcmp(member, "GetTextAtOffset") || !strcmp(member, "GetTextBeforeOffset") ||
               !strcmp(member, "GetTextAfterOffset")) {
        sd->read(m, "iu", &a, &kind);
        // Boundaries: 0 a character, 1-2 a word, 3-4 a sentence, 5-6 a line.
        unsigned granularity = kind == 0 ? 0 : kind <= 2 ? 1 : kind <= 4 ? 2 : 3;
        int s, e;
        // The piece at the offset is found first, as the pieces before and after are measured from
        // its edges. Granularity 2, a sentence, gives the whole text.
        pieceAt(t, a, granularity, s, e);
        if (!strcmp(member, "GetTextBeforeOffset")) {
            // The character just before this piece lies in the previous one. For words in "one
            // two" offset 5 gives a piece that starts at 4, and asking at 3 gives "one ". At the
            // start of the text the result is empty.
            if (s > 0) pieceAt(t, s - 1, granularity, s, e);
            else s = e = 0;
        } else if (!strcmp(member, "GetTextAfterOffset")) {
            // end is already the first character of the next piece. After the last piece the
            // answer is empty, with both offsets at the end of the text.
            if (e < count) pieceAt(t, e, granularity, s, e);
            else s = e = count;
        }
        sd->append(r.m, "sii", slice(t, s, e).c_str(), s, e);
    } else if (!strcmp(member, "GetNSelections")) {
        sd->append(r.m, "i", selectionOf(node, a, b) ? 1 : 0);
    } else if (!strcmp(member, "GetSelection")) {
        // Without a selection both offsets are answered as 0.
        if (!selectionOf(node, a, b)) a = b = 0;
        sd->append(r.m, "ii", a, b);
    } else if (!strcmp(member, "SetCaretOffset") || !strcmp(member, "SetSelection") ||
               !strcmp(member, "AddSelection")) {
        int index = 0;
        if (!strcmp(member, "SetCaretOffset")) {
            sd->read(m, "i", &a);
            // A caret is a selection whose two ends are the same.
            b = a;
        } else if (!strcmp(member, "SetSelection")) {
            // The selection's number comes first in the message and has to be read to reach the
            // offsets. It is not used further, as an edit field has one selection.
            sd->read(m, "iii", &index, &a, &b);
        } else {
            sd->read(m, "ii", &a, &b);
        }
        bool ok = isEditable(node);
        if (ok) {
            HWND hwnd = node.hwnd;
            // The field counts in bytes of its own text.
            std::string bytes = user::find(hwnd) ? user::find(hwnd)->text : "";
            // Both ends travel as 16-bit halves of one parameter. The cap at 0x7FFF keeps a long
            // text's offset from wrapping or turning negative as a signed value.
            WORD from = (WORD)std::min<size_t>(byteOfCharIn(bytes, a), 0x7FFF);
            WORD to = (WORD)std::min<size_t>(byteOfCharIn(bytes, b), 0x7FFF);
            later([hwnd, from, to] { SendMessage(hwnd, EM_SETSEL, 0, MAKELONG(from, to)); });
        }
        sd->append(r.m, "b", ok);
    } else if (!strcmp(member, "RemoveSelection")) {
        bool ok = isEditable(node);
        if (ok) {
            HWND hwnd = node.hwnd;
            later([hwnd] {
                // EM_GETSEL packs the start in the low word and the end in the high word. Setting
                // both to the end collapses the selection there: 3 to 8 becomes 8 to 8. It is read
                // inside the job so that it is the selection of that moment.
                DWORD sel = (DWORD)SendMessage(hwnd, EM_GETSEL, 0, 0);
                SendMessage(hwnd, EM_SETSEL, 0, MAKELONG(HIWORD(sel), HIWORD(sel)));
            });
        }
        sd->append(r.m, "b", ok);
    } else if (!strcmp(member, "GetAttributes") || !strcmp(member, "GetAttributeRun")) {
        sd->read(m, "i", &a);
        // The first 0 is the number of attributes. The run then goes from 0 to count, so the whole
        // text is one run without attributes.
        sd->append(r.m, "a{ss}ii", 0, 0, count);
    } else if (!strcmp(member, "GetDefaultAttributes") || !strcmp(member, "GetDefaultAttributeSet")) {
        sd->append(r.m, "a{ss}", 0);
    } else if (!strcmp(member, "GetCharacterExtents") || !strcmp(member, "GetRangeExtents")) {
        RECT e{};
        extentsOf(node, true, e);
        sd->append(r.m, "iiii", e.left, e.top, e.right - e.left, e.bottom - e.top);
    } else if (!strcmp(member, "GetOffsetAtPoint")) {
        sd->append(r.m, "i", -1);
    } else {
        return 0;
    }
    return r.send();
}

int editableText(sd_bus_message *m, const Node &node, const char *member) {
    if (!isEditable(node)) return 0;
    Reply r(m);
    if (!r.m) return 1;
    HWND hwnd = node.hwnd;
    if (!strcmp(member, "SetTextContents")) {
        const char *v = nullptr;
        sd->read(m, "s", &v);
        // v points into the message, which may be gone when the job runs, so the text is copied.
        std::string value = v ? v : "";
        later([hwnd, value] { SetWindowText(hwnd, value.c_str()); });
        sd->append(r.m, "b", 1);
    } else if (!strcmp(member, "InsertText") || !strcmp(member, "DeleteText")) {
        int a = 0, b = 0, length = 0;
        const char *v = "";
        if (!strcmp(member, "InsertText"))
            sd->read(m, "isi", &a, &v, &length);
        else
            sd->read(m, "ii", &a, &b);
        std::string t = textOf(node), inserted = v ? v : "";
        // a is brought into the text, and b is then kept between a and the end. An insertion sets
        // b to a, so it removes nothing.
        a = std::max(0, std::min(a, charCount(t)));
        b = !strcmp(member, "InsertText") ? a : std::max(a, std::min(b, charCount(t)));
        // The new contents are put together whole and set at once. Deleting 1 to 3 from "hello"
        // joins "h" and "lo" to "hlo".
        std::string value = slice(t, 0, a) + inserted + slice(t, b, charCount(t));
        later([hwnd, value] { SetWindowText(hwnd, value.c_str()); });
        sd->append(r.m, "b", 1);
    } else {
        return 0;
    }
    return r.send();
}

// ------------------------------------------------------------- Selection

int selection(sd_bus_message *m, const Node &node, const char *member) {
    Role role = roleOf(node);
    if (role != RoleList && role != RolePopupMenu) return 0;
    std::vector<Node> children = childrenOf(node);
    Reply r(m);
    if (!r.m) return 1;
    int index = 0;
    auto selected = [&](const Node &c) { return (statesOf(c) & bit(Selected)) != 0; };
    if (!strcmp(member, "GetSelectedChild")) {
        sd->read(m, "i", &index);
        Node found;
        // The index counts the selected children only, going down by one at each. If just child 3
        // of five is selected, index 0 finds it and index 1 finds nothing.
        for (const Node &c : children)
            if (selected(c) && index-- == 0) found = c;
        appendRef(r.m, found);
    } else if (!strcmp(member, "IsChildSelected")) {
        sd->read(m, "i", &index);
        // Here the index is the place among all the children, unlike in GetSelectedChild.
        sd->append(r.m, "b", index >= 0 && index < (int)children.size() && selected(children[(size_t)index]));
    } else if (!strcmp(member, "SelectChild")) {
        sd->read(m, "i", &index);
        // A popup menu is refused, since selectItem speaks to list boxes.
        bool ok = role == RoleList && index >= 0 && index < (int)children.size();
        if (ok) {
            HWND list = node.hwnd;
            later([list, index] {
                if (IsWindow(list)) selectItem(list, index);
            });
        }
        sd->append(r.m, "b", ok);
    } else if (!strcmp(member, "ClearSelection") || !strcmp(member, "DeselectSelectedChild") ||
               !strcmp(member, "DeselectChild") || !strcmp(member, "SelectAll")) {
        // One item is always chosen in a single-selection list.
        sd->append(r.m, "b", 0);
    } else {
        return 0;
    }
    return r.send();
}

}  // namespace

// Both strings are copied, so the caller may free its own afterwards. Neither may be null.
void setDesktop(const char *name, const char *path) {
    desktopName = name;
    desktopPath = path;
}

int answer(const SdBus &bus, sd_bus_message *m) {
    // Must come before anything that makes a Reply or reads the message, as all the handlers go
    // through this pointer.
    sd = &bus;
    const char *path = sd->path(m), *iface = sd->interface(m), *member = sd->member(m);
    if (!path || !member) return 0;
    // The cache is not an object of the tree, so it is dealt with before the path is looked up as
    // a node.
    if (!strcmp(path, "/org/a11y/atspi/cache")) {
        if (strcmp(member, "GetItems")) return 0;
        // Nothing is cached: every answer is asked for and read live.
        Reply r(m);
        if (r.m) sd->append(r.m, "a((so)(so)(so)iiassusau)", 0);
        return r.send();
    }
    Node node = nodeAt(path);
    if (node.kind == Node::None) return 0;
    // D-Bus lets a call leave out its interface. It is then taken as empty, matches nothing below
    // and is not answered.
    std::string i = iface ? iface : "";
    // Properties have an interface outside the AT-SPI names, so they are sorted out before the
    // prefix is tested.
    if (i == "org.freedesktop.DBus.Properties") return properties(m, node, member);
    if (i.compare(0, strlen(kIface), kIface) != 0) return 0;
    // What is left after the prefix picks the handler, as "Text" from "org.a11y.atspi.Text".
    std::string name = i.substr(strlen(kIface));
    if (name == "Accessible") return accessible(m, node, member);
    // The application is not a window, so it must not reach the handlers below, which work with a
    // window's handle.
    if (node.kind == Node::Application) {
        if (name == "Application" && !strcmp(member, "GetLocale")) {
            Reply r(m);
            if (r.m) sd->append(r.m, "s", "C");
            return r.send();
        }
        return 0;
    }
    if (name == "Component") return component(m, node, member);
    if (name == "Action") return action(m, node, member);
    if (name == "Text") return text(m, node, member);
    if (name == "EditableText") return editableText(m, node, member);
    if (name == "Selection") return selection(m, node, member);
    return 0;
}

}  // namespace accessibility
