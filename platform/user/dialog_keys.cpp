// The dialog manager's keyboard: Tab and Shift+Tab among the tab stops, the
// arrows within a group, mnemonics, Escape and Enter, taken from the nested
// loop before a key reaches its control; and the default push button look
// that follows the focus.
#include "dialog.h"
#include "gdi/font.h"

namespace dialog {
namespace {

UINT dlgCode(HWND control) {
    return control ? (UINT)SendMessage(control, WM_GETDLGCODE, 0, 0) : 0;
}

const Control *controlOf(const Dialog &d, HWND hwnd) {
    for (const Control &c : d.controls)
        if (c.hwnd == hwnd) return &c;
    return nullptr;
}

int indexOf(const Dialog &d, HWND hwnd) {
    for (size_t i = 0; i < d.controls.size(); i++)
        if (d.controls[i].hwnd == hwnd) return (int)i;
    return -1;
}

// The dialog's control that holds the window (the control itself, or a
// part of it such as a list box's scroll bar); popups owned by the dialog
// are not its controls.
HWND controlHolding(const Dialog &d, HWND hwnd) {
    while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        if (controlOf(d, hwnd)) return hwnd;
        hwnd = GetParent(hwnd);
    }
    return 0;
}

bool belongs(const Dialog &d, HWND hwnd) { return hwnd == d.hwnd || controlHolding(d, hwnd); }

bool isStatic(const Control &c) {
    return c.kind == Kind::Static || (c.kind == Kind::Other && (dlgCode(c.hwnd) & DLGC_STATIC));
}

bool isEdit(const Control &c) {
    return c.kind == Kind::Edit || (c.kind == Kind::Other && (dlgCode(c.hwnd) & DLGC_HASSETSEL));
}

bool isPushButton(const Control &c) {
    if (c.kind == Kind::Button) return (GetWindowLong(c.hwnd, GWL_STYLE) & 0x0F) <= BS_DEFPUSHBUTTON;
    return c.kind == Kind::Other &&
           (dlgCode(c.hwnd) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

bool canTakeFocus(const Control &c) { return isAvailable(c.hwnd) && !isStatic(c); }

void command(Dialog &d, int id, HWND control) {
    SendMessage(d.hwnd, WM_COMMAND, (WPARAM)id, MAKELPARAM(control, BN_CLICKED));
}

void click(Dialog &d, HWND button) { command(d, GetWindowWord(button, GWW_ID), button); }

// Enter: the focused push button, else the template's default button,
// else IDOK with no button behind it.
void pressDefault(Dialog &d, const Control *focus) {
    HWND button = (focus && isPushButton(*focus)) ? focus->hwnd : d.defaultButton;
    if (!button || !IsWindow(button)) {
        command(d, IDOK, GetDlgItem(d.hwnd, IDOK));
        return;
    }
    if (isAvailable(button)) click(d, button);
}

void tab(Dialog &d, HWND focus, bool previous) {
    if (HWND next = GetNextDlgTabItem(d.hwnd, focus, previous)) focusControl(d, next);
}

// The arrows step among the controls of the focused one's group: from the
// last WS_GROUP control at or before it to the next WS_GROUP, wrapping.
void arrow(Dialog &d, int at, bool previous) {
    if (at < 0) return;
    int n = (int)d.controls.size(), start = at, end = at + 1;
    auto opensGroup = [&](int i) { return (GetWindowLong(d.controls[i].hwnd, GWL_STYLE) & WS_GROUP) != 0; };
    while (start > 0 && !opensGroup(start)) start--;
    while (end < n && !opensGroup(end)) end++;
    int size = end - start;
    for (int step = 1; step < size; step++) {
        int i = start + ((at - start + (previous ? size - step : step)) % size);
        if (canTakeFocus(d.controls[i])) {
            focusControl(d, d.controls[i].hwnd);
            return;
        }
    }
}

// The letter after a single "&" in the control's text, upper-cased; 0 when
// it has none ("&&" is a literal "&").
unsigned mnemonicOf(HWND hwnd) {
    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    char c = gdi::mnemonicByte(text);
    return (c >= 'a' && c <= 'z') ? (unsigned)(c - 'a' + 'A') : (unsigned char)c;
}

// From the control after the focused one, wrapping: a static hands the
// focus to the next control after it that can take it, a push button is
// clicked, any other control takes the focus.
bool mnemonic(Dialog &d, int at, unsigned vk) {
    int n = (int)d.controls.size();
    for (int step = 1; step <= n; step++) {
        int i = (at < 0 ? step - 1 : (at + step) % n);
        const Control &c = d.controls[i];
        if (!isAvailable(c.hwnd) || isEdit(c) || mnemonicOf(c.hwnd) != vk) continue;
        if (isPushButton(c)) {
            click(d, c.hwnd);
        } else if (isStatic(c)) {
            for (int k = 1; k < n; k++) {
                const Control &next = d.controls[(i + k) % n];
                if (canTakeFocus(next)) {
                    focusControl(d, next.hwnd);
                    break;
                }
            }
        } else {
            focusControl(d, c.hwnd);
        }
        return true;
    }
    return false;
}

bool isMnemonicKey(unsigned vk) { return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'); }

void setButtonStyle(HWND button, DWORD style) {
    if (button && IsWindow(button)) SendMessage(button, BM_SETSTYLE, (WPARAM)style, TRUE);
}

}  // namespace

bool isAvailable(HWND control) {
    return IsWindow(control) && (GetWindowLong(control, GWL_STYLE) & WS_VISIBLE) &&
           IsWindowEnabled(control);
}

void focusControl(Dialog &d, HWND control) {
    SetFocus(control);
    const Control *c = controlOf(d, control);
    if (c && isEdit(*c)) SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
}

bool handleKey(Dialog &d, const MSG &msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (!belongs(d, msg.hwnd)) return false;
    HWND holder = controlHolding(d, msg.hwnd);
    const Control *focus = controlOf(d, holder);
    int at = indexOf(d, holder);
    unsigned vk = msg.wParam;
    UINT wants = msg.hwnd == d.hwnd ? 0 : dlgCode(msg.hwnd);

    if (msg.message == WM_SYSKEYDOWN) return isMnemonicKey(vk) && mnemonic(d, at, vk);
    if (wants & DLGC_WANTALLKEYS) return false;
    bool control = GetKeyState(VK_CONTROL) < 0;
    switch (vk) {
    case VK_TAB:
        if ((wants & DLGC_WANTTAB) || control) return false;
        tab(d, holder, GetKeyState(VK_SHIFT) < 0);
        return true;
    case VK_ESCAPE:
        command(d, IDCANCEL, GetDlgItem(d.hwnd, IDCANCEL));
        return true;
    case VK_RETURN:
        pressDefault(d, focus);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (wants & DLGC_WANTARROWS) return false;
        arrow(d, at, vk == VK_LEFT || vk == VK_UP);
        return true;
    }
    // A plain letter is a mnemonic only where the focused control does not
    // take it as text.
    if (!isMnemonicKey(vk) || (wants & DLGC_WANTCHARS) || control) return false;
    return mnemonic(d, at, vk);
}

// A focused push button looks default; when the focus leaves the push
// buttons, the template's default button looks default again.
void noteFocus(Dialog &d) {
    HWND focus = controlHolding(d, GetFocus());
    if (!focus) return;
    d.lastFocus = focus;
    const Control *c = controlOf(d, focus);
    HWND wanted = (c && isPushButton(*c)) ? focus : d.defaultButton;
    if (wanted == d.shownDefault) return;
    setButtonStyle(d.shownDefault, BS_PUSHBUTTON);
    setButtonStyle(wanted, BS_DEFPUSHBUTTON);
    d.shownDefault = wanted;
}

}  // namespace dialog
