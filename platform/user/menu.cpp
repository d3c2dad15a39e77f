// Menus: the window's own copy of the system menu, the calls that change
// it, and the popup that shows it, driven by the mouse and the keyboard.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gdi/font.h"
#include "gdi/painter.h"
#include "kernel/handles.h"
#include "access_hooks.h"
#include "look.h"
#include "internal.h"

namespace user {
namespace {

struct Item {
    std::string text;  // "\t" separates the accelerator shown at the right
    WORD id = 0;
    WORD flags = 0;    // MF_GRAYED, MF_CHECKED, MF_SEPARATOR
    // The item has a check mark to show, set or not: AppendMenu's flags
    // state it (MF_UNCHECKED among them), and so does CheckMenuItem;
    // ChangeMenu's appends and the standard items state none until
    // checked.
    bool checkable = false;
    bool separator() const { return flags & MF_SEPARATOR; }
};

struct Menu {
    std::vector<Item> items;
};

Menu *menuOf(HMENU h) { return handles::get<Menu>(handles::Kind::Menu, h); }

HMENU newMenu() {
    auto *m = new Menu;
    HMENU h = handles::allocate(handles::Kind::Menu, m);
    if (!h) delete m;
    return h;
}

Item *itemOf(Menu *m, WORD which, WORD flags) {
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) return which < m->items.size() ? &m->items[which] : nullptr;
    for (Item &i : m->items)
        if (!i.separator() && i.id == which) return &i;
    return nullptr;
}

void append(Menu &m, WORD flags, WORD id, LPCSTR text) {
    Item i;
    if ((flags & MF_SEPARATOR) || !text) {
        i.flags = MF_SEPARATOR;
    } else {
        i.text = text;
        i.id = id;
        i.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        i.checkable = flags & MF_CHECKED;
    }
    m.items.push_back(i);
}

// The standard items, as the platform shows them for a window of the
// program's style.
void fillStandard(Menu &m) {
    append(m, MF_STRING, SC_RESTORE, "&Restore");
    append(m, MF_STRING, SC_MOVE, "&Move");
    append(m, MF_STRING, SC_SIZE, "&Size");
    append(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    append(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    append(m, MF_SEPARATOR, 0, nullptr);
    append(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    append(m, MF_SEPARATOR, 0, nullptr);
    append(m, MF_STRING, SC_TASKLIST, "S&witch To...\tCtrl+Esc");
}

// Greys what the window cannot do now: no sizing border, no maximize box,
// nothing to restore unless it is an icon, no task list here; no icon where
// nothing would bring the window back, and no Move where the window system
// alone places windows.
void greyStandard(Menu &m, const Window &w) {
    for (Item &i : m.items) {
        bool grey = false;
        switch (i.id) {
        case SC_RESTORE: grey = !w.iconic; break;
        case SC_MOVE: grey = w.iconic || !canPlace(); break;
        case SC_SIZE: grey = !(w.style & WS_THICKFRAME) || w.iconic; break;
        case SC_MINIMIZE: grey = !(w.style & WS_MINIMIZEBOX) || w.iconic || !canIconify(); break;
        case SC_MAXIMIZE: grey = !(w.style & WS_MAXIMIZEBOX); break;
        case SC_TASKLIST: grey = true; break;
        default: continue;
        }
        i.flags = grey ? (i.flags | MF_GRAYED) : (i.flags & ~MF_GRAYED);
    }
}

// ------------------------------------------------------------- the popup

struct Popup {
    Menu *menu = nullptr;
    HMENU handle = 0;
    HWND window = 0;
    int highlight = -1;
    int chosenFromOutside = -1;  // chooseMenuItem's item, for the menu's loop
    int textLeft = 0, itemHeight = 0, separatorHeight = 0;
    std::vector<int> tops;  // client y of each item
};
Popup popup;

int mnemonicOf(const std::string &text) {
    char c = gdi::mnemonicByte(text.c_str());
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

void layout(int &width, int &height) {
    gdi::Font &f = gdi::Font::get(gdi::Face::System);
    const look::Metrics &m = look::metrics();
    int cx = f.metrics().aveCharWidth;
    popup.itemHeight = m.menuItem;
    popup.separatorHeight = std::max(3, m.menuItem / 2);
    popup.textLeft = cx * 2;
    int widest = 0, widestAccel = 0;
    popup.tops.clear();
    int y = 1;
    for (const Item &i : popup.menu->items) {
        popup.tops.push_back(y);
        if (i.separator()) {
            y += popup.separatorHeight;
            continue;
        }
        size_t tab = i.text.find('\t');
        std::string label = i.text.substr(0, tab);
        widest = std::max(widest, gdi::measureMnemonic(f, label.c_str()));
        if (tab != std::string::npos) {
            std::string accel = i.text.substr(tab + 1);
            widestAccel = std::max(widestAccel, f.measure(accel.data(), (int)accel.size()));
        }
        y += popup.itemHeight;
    }
    width = popup.textLeft + widest + (widestAccel ? cx * 3 + widestAccel : 0) + cx * 2 + 2;
    height = y + 1;
}

LRESULT popupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT || !popup.menu) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    gdi::Painter p(hdc);
    RECT all;
    GetClientRect(hwnd, &all);
    p.fill(all, look::kMenu);
    gdi::Font &f = p.font();
    int cx = f.metrics().aveCharWidth, th = f.metrics().height;
    for (size_t n = 0; n < popup.menu->items.size(); n++) {
        const Item &i = popup.menu->items[n];
        int top = popup.tops[n];
        if (i.separator()) {
            p.hline(1, all.right - 1, top + popup.separatorHeight / 2, look::kBlack);
            continue;
        }
        bool lit = (int)n == popup.highlight;
        RECT r{1, top, all.right - 1, top + popup.itemHeight};
        if (lit) p.fill(r, look::kHighlight);
        uint32_t ink = (i.flags & MF_GRAYED) ? look::kDarkGrey : lit ? look::kHighlightText : look::kMenuText;
        int ty = top + (popup.itemHeight - th) / 2;
        if (i.flags & MF_CHECKED) {
            // The check mark: a short stroke down and a long one up.
            int x0 = cx / 2 + 1, base = ty + th * 3 / 4, s = std::max(2, th / 5);
            for (int k = 0; k < 2; k++) {
                p.line(x0, base - s + k, x0 + s, base + k, ink);
                p.line(x0 + s, base + k, x0 + s * 3, base - s * 2 + k, ink);
            }
        }
        size_t tab = i.text.find('\t');
        std::string label = i.text.substr(0, tab);
        p.mnemonicText(popup.textLeft, ty, label.c_str(), ink);
        if (tab != std::string::npos) {
            std::string accel = i.text.substr(tab + 1);
            int w = f.measure(accel.data(), (int)accel.size());
            p.text(all.right - cx * 2 - w, ty, accel, ink);
        }
    }
    p.frame(all, look::kBlack);
    EndPaint(hwnd, &ps);
    return 0;
}

HWND makePopup(int x, int y, int width, int height) {
    if (!findClass(kMenuClass)) {
        WNDCLASS wc{};
        wc.lpfnWndProc = popupProc;
        wc.lpszClassName = kMenuClass;
        RegisterClass(&wc);
    }
    // CreateWindow keeps it on the screen.  The popup never takes
    // activation: its owner keeps its active caption and the menu reads the
    // keys itself.
    HWND h = CreateWindow(kMenuClass, "", WS_POPUP | WS_DISABLED, x, y, width, height, 0, 0, 0, nullptr);
    if (Window *w = find(h)) w->enabled = false;
    return h;
}

int itemAt(HWND hwnd, int screenX, int screenY) {
    POINT pt{screenX, screenY};
    ScreenToClient(hwnd, &pt);
    RECT all;
    GetClientRect(hwnd, &all);
    if (pt.x < 0 || pt.y < 0 || pt.x >= all.right || pt.y >= all.bottom) return -2;  // outside
    for (size_t n = 0; n < popup.tops.size(); n++) {
        int h = popup.menu->items[n].separator() ? popup.separatorHeight : popup.itemHeight;
        if (pt.y >= popup.tops[n] && pt.y < popup.tops[n] + h)
            return popup.menu->items[n].separator() ? -1 : (int)n;
    }
    return -1;
}

void setHighlight(HWND hwnd, int n) {
    if (popup.highlight == n) return;
    popup.highlight = n;
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    if (accessHooks) accessHooks->menu(hwnd, n);
}

int step(int from, int dir) {
    int count = (int)popup.menu->items.size();
    for (int k = 1; k <= count; k++) {
        int n = ((from < 0 ? (dir > 0 ? -1 : 0) : from) + dir * k + count * 2) % count;
        if (!popup.menu->items[n].separator()) return n;
    }
    return -1;
}

// What one input does to the open menu.
enum class Outcome { Stay, Close, Chose };

// One opening of the menu: where the system menu box was and when it
// opened, for a double-click on it.
struct Tracking {
    HWND menuWindow;
    RECT box;
    uint32_t opened;
    bool movedOnItem = false;
    bool doubleClicked = false;
    WORD chosen = 0;
};

bool choose(Tracking &t, int n) {
    if (n < 0) return false;
    const Item &i = popup.menu->items[n];
    if (i.separator() || (i.flags & (MF_GRAYED | MF_DISABLED))) return false;
    t.chosen = i.id;
    return true;
}

// A second press on the system menu box soon after the one that opened it
// is a double-click, which closes the window.
Outcome mouse(Tracking &t, const MSG &msg) {
    int sx = msg.pt.x, sy = msg.pt.y;
    switch (msg.message) {
    case WM_MOUSEMOVE: {
        int n = itemAt(t.menuWindow, sx, sy);
        if (n >= 0) t.movedOnItem = true;
        if (n >= 0 || (msg.wParam & MK_LBUTTON)) setHighlight(t.menuWindow, std::max(-1, n));
        return Outcome::Stay;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
        int n = itemAt(t.menuWindow, sx, sy);
        if (n == -2) {
            bool onBox = sx >= t.box.left && sx < t.box.right && sy >= t.box.top && sy < t.box.bottom;
            t.doubleClicked = onBox && msg.time - t.opened <= 500;
            return Outcome::Close;
        }
        setHighlight(t.menuWindow, n);
        t.movedOnItem = true;
        return Outcome::Stay;
    }
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_RBUTTONUP: {
        int n = itemAt(t.menuWindow, sx, sy);
        if (n >= 0 && choose(t, n)) return Outcome::Chose;
        // The release of the click that opened the menu leaves it open.
        if (n == -2 && t.movedOnItem) return Outcome::Close;
        return Outcome::Stay;
    }
    }
    // Other input while the menu is open goes nowhere.
    return Outcome::Stay;
}

Outcome key(Tracking &t, int vk) {
    if (vk == VK_MENU) forgetAltTap();  // its release opens nothing again
    if (vk == VK_ESCAPE || vk == VK_MENU || vk == VK_F10) return Outcome::Close;
    if (vk == VK_DOWN) setHighlight(t.menuWindow, step(popup.highlight, 1));
    else if (vk == VK_UP) setHighlight(t.menuWindow, step(popup.highlight, -1));
    else if (vk == VK_RETURN) {
        if (choose(t, popup.highlight)) return Outcome::Chose;
    } else if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        // One item with the letter is chosen; several take turns.
        std::vector<int> with;
        for (size_t n = 0; n < popup.menu->items.size(); n++)
            if (!popup.menu->items[n].separator() && mnemonicOf(popup.menu->items[n].text) == vk)
                with.push_back((int)n);
        if (with.size() == 1) {
            setHighlight(t.menuWindow, with[0]);
            if (choose(t, with[0])) return Outcome::Chose;
        } else if (!with.empty()) {
            int next = with[0];
            for (int n : with)
                if (n > popup.highlight) {
                    next = n;
                    break;
                }
            setHighlight(t.menuWindow, next);
        }
    }
    return Outcome::Stay;
}

// The menu's loop: returns the chosen item's id, or 0.
WORD track(HWND owner, HWND menuWindow, bool byKeyboard, bool &doubleClicked) {
    Window *o = find(owner);
    display::Backend *b = display::current();
    Tracking t{menuWindow, o ? systemMenuBox(*o) : RECT{}, b ? b->now() : 0};
    SetCapture(menuWindow);
    if (byKeyboard) setHighlight(menuWindow, 0);
    MSG msg;
    Outcome out = Outcome::Stay;
    while (out == Outcome::Stay) {
        if (!find(menuWindow) || !find(owner)) break;
        if (popup.chosenFromOutside >= 0) {
            // As Enter on the item: lit, then chosen.
            int n = std::exchange(popup.chosenFromOutside, -1);
            setHighlight(menuWindow, n);
            if (choose(t, n)) out = Outcome::Chose;
            continue;
        }
        if (!takeInput(msg)) {
            waitForInput(-1);
            continue;
        }
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
            out = key(t, msg.wParam);
        else
            out = mouse(t, msg);
    }
    ReleaseCapture();
    doubleClicked = t.doubleClicked;
    return out == Outcome::Chose ? t.chosen : 0;
}

}  // namespace

HWND openMenu(HMENU &menu, int &highlight) {
    if (!popup.menu) return 0;
    menu = popup.handle;
    highlight = popup.highlight;
    return popup.window;
}

RECT openMenuItem(int n) {
    if (!popup.menu || n < 0 || n >= (int)popup.tops.size()) return {};
    int h = popup.menu->items[n].separator() ? popup.separatorHeight : popup.itemHeight;
    RECT all{};
    GetClientRect(popup.window, &all);
    return {1, popup.tops[n], all.right - 1, popup.tops[n] + h};
}

bool chooseMenuItem(int n) {
    if (!popup.menu || n < 0 || n >= (int)popup.menu->items.size()) return false;
    const Item &i = popup.menu->items[n];
    if (i.separator() || (i.flags & (MF_GRAYED | MF_DISABLED))) return false;
    popup.chosenFromOutside = n;
    return true;
}

bool menuItemCheckable(HMENU menu, int n) {
    Item *i = itemOf(menuOf(menu), (WORD)n, MF_BYPOSITION);
    return i && !i->separator() && i->checkable;
}

void trackSystemMenu(HWND hwnd, bool byKeyboard) {
    Window *w = topLevelOf(hwnd);
    if (!w || !(w->style & WS_SYSMENU) || popup.menu) return;
    hwnd = w->hwnd;
    HMENU h = GetSystemMenu(hwnd, FALSE);
    Menu *m = menuOf(h);
    if (!m) return;
    greyStandard(*m, *w);
    SendMessage(hwnd, WM_INITMENU, h, 0);
    if (!(w = find(hwnd))) return;
    popup = {};
    popup.menu = m;
    popup.handle = h;
    int width, height;
    layout(width, height);
    RECT box = systemMenuBox(*w);
    if (w->iconic) box = {w->rect.left, w->rect.top, w->rect.left, w->rect.top};
    HWND menuWindow = makePopup(box.left, box.bottom, width, height);
    popup.window = menuWindow;
    ShowWindow(menuWindow, SW_SHOWNOACTIVATE);
    UpdateWindow(menuWindow);
    if (accessHooks) accessHooks->menu(menuWindow, -1);
    bool doubleClicked = false;
    WORD chosen = track(hwnd, menuWindow, byKeyboard, doubleClicked);
    if (accessHooks) accessHooks->menu(menuWindow, -2);
    DestroyWindow(menuWindow);
    popup = {};
    if (Window *o = find(hwnd); o && o->native && !o->iconic) activate(hwnd, WA_ACTIVE);
    if (doubleClicked) PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    else if (chosen) PostMessage(hwnd, WM_SYSCOMMAND, chosen, 0);
}

}  // namespace user

using namespace user;

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window *w = find(hwnd);
    if (!w) return 0;
    if (revert) {
        if (Menu *m = menuOf(w->systemMenu)) {
            handles::release(w->systemMenu);
            delete m;
        }
        w->systemMenu = 0;
        return 0;
    }
    if (!menuOf(w->systemMenu)) {
        dropSystemMenu = [](HWND gone) { GetSystemMenu(gone, TRUE); };
        w->systemMenu = newMenu();
        if (Menu *m = menuOf(w->systemMenu)) fillStandard(*m);
    }
    return w->systemMenu;
}

BOOL AppendMenu(HMENU menu, WORD flags, WORD id, LPCSTR text) {
    Menu *m = menuOf(menu);
    if (!m) return FALSE;
    append(*m, flags, id, text);
    // Its flags say the check mark, MF_UNCHECKED (nothing) among them.
    m->items.back().checkable = !m->items.back().separator();
    return TRUE;
}

// Only the appending form is carried out: it is the one the program uses.
BOOL ChangeMenu(HMENU menu, WORD, LPCSTR newItem, WORD newId, WORD flags) {
    Menu *m = menuOf(menu);
    if (!m || !(flags & MF_APPEND)) return FALSE;
    append(*m, (WORD)(flags & ~MF_APPEND), newId, newItem);
    return TRUE;
}

BOOL CheckMenuItem(HMENU menu, WORD id, WORD flags) {
    Item *i = itemOf(menuOf(menu), id, flags);
    if (!i) return -1;
    BOOL was = i->flags & MF_CHECKED;
    i->checkable = !i->separator();
    i->flags = (flags & MF_CHECKED) ? (i->flags | MF_CHECKED) : (i->flags & ~MF_CHECKED);
    return was;
}

BOOL EnableMenuItem(HMENU menu, WORD id, WORD flags) {
    Item *i = itemOf(menuOf(menu), id, flags);
    if (!i) return -1;
    BOOL was = i->flags & (MF_GRAYED | MF_DISABLED);
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return was;
}

int GetMenuItemCount(HMENU menu) {
    Menu *m = menuOf(menu);
    return m ? (int)m->items.size() : -1;
}

WORD GetMenuItemID(HMENU menu, int position) {
    Menu *m = menuOf(menu);
    if (!m || position < 0 || position >= (int)m->items.size()) return (WORD)-1;
    return m->items[position].id;
}

int GetMenuString(HMENU menu, WORD item, LPSTR buffer, int size, WORD flags) {
    Item *i = itemOf(menuOf(menu), item, flags);
    if (!i || !buffer || size <= 0) return 0;
    int n = std::min<int>((int)i->text.size(), size - 1);
    i->text.copy(buffer, n);
    buffer[n] = 0;
    return n;
}

WORD GetMenuState(HMENU menu, WORD item, WORD flags) {
    Item *i = itemOf(menuOf(menu), item, flags);
    return i ? i->flags : (WORD)-1;
}
