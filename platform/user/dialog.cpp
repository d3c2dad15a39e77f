// The dialog manager: modal dialogs made from the program's templates, run
// in a nested message loop that returns the value given to EndDialog, and
// the calls a dialog procedure makes on its controls.
#include "dialog.h"

#include <map>
#include <memory>
#include <string>

#include "gdi/dc.h"
#include "gdi/font.h"
#include "kernel/resource.h"
#include "look.h"
#include "procs.h"
#include "internal.h"

namespace dialog {
namespace {

constexpr const char *kClassName = "dialog";

// The dialog manager's state, all of it.
struct State {
    // Every dialog that exists, by window; runModal forgets it when it returns.
    std::map<HWND, std::unique_ptr<Dialog>> dialogs;
    HBRUSH brush = 0;  // the dialog class's background
} state;

// Template names match without regard to case; a number (MAKEINTRESOURCE)
// names no template here, as the program's templates all have names.
const DLGTEMPLATE *findTemplate(LPCSTR name) {
    if ((uintptr_t)name < 0x10000) return nullptr;
    return resources::dialog(name);
}

Kind kindOfClass(const std::string &lower) {
    if (lower == "static") return Kind::Static;
    if (lower == "edit") return Kind::Edit;
    if (lower == "button") return Kind::Button;
    if (lower == "listbox") return Kind::ListBox;
    return Kind::Other;
}

std::string lowerCase(const char *s) {
    std::string out = s ? s : "";
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return out;
}

int mulDiv(int value, int numerator, int denominator) {
    long long product = (long long)value * numerator;
    long long half = denominator / 2;
    return (int)(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

LRESULT CALLBACK dialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog *d = find(hwnd);
    if (d && d->proc && d->proc(hwnd, message, wParam, lParam)) return TRUE;
    return DefDlgProc(hwnd, message, wParam, lParam);
}

bool registerClass() {
    if (user::findClass(kClassName)) return true;
    state.brush = CreateSolidBrush(gdi::toColorRef(look::kDialog));
    WNDCLASS wc{};
    wc.lpfnWndProc = dialogWindowProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = state.brush;
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc) != FALSE;
}

// A template's x, y are the dialog window's top-left corner, from the
// owner's client area (the screen without an owner); the dialog is then
// moved in so that no edge overhangs the screen.
RECT placeDialog(const DLGTEMPLATE &t, HWND owner) {
    POINT origin{0, 0};
    if (owner) ClientToScreen(owner, &origin);
    RECT frame = frameInsets(t.style);
    int width = unitsToPixelsX(t.cx) + frame.left + frame.right;
    int height = unitsToPixelsY(t.cy) + frame.top + frame.bottom;
    int x = origin.x + unitsToPixelsX(t.x);
    int y = origin.y + unitsToPixelsY(t.y);
    return user::keepOnScreen({x, y, x + width, y + height});
}

RECT itemRect(const DLGITEM &item) {
    int x = unitsToPixelsX(item.x), y = unitsToPixelsY(item.y);
    return {x, y, x + unitsToPixelsX(item.cx), y + unitsToPixelsY(item.cy)};
}

void runLoop(Dialog &d) {
    while (!d.ended && IsWindow(d.hwnd)) {
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            // The program is quitting: the outer loop must see it too.
            PostQuitMessage((int)msg.wParam);
            return;
        }
        if (!handleKey(d, msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (IsWindow(d.hwnd)) noteFocus(d);
    }
}

// The focus as WM_INITDIALOG left it: TRUE asks for the first tab stop.
// The dialog is still hidden, so the control is also remembered, and the
// dialog's WM_SETFOCUS gives it back once showing activates the dialog.
void setFirstFocus(Dialog &d, BOOL wantsFirst) {
    HWND first = GetNextDlgTabItem(d.hwnd, 0, FALSE);
    if (wantsFirst && first) {
        focusControl(d, first);
        d.lastFocus = first;
    }
    noteFocus(d);
}

}  // namespace

Dialog *find(HWND hwnd) {
    auto it = state.dialogs.find(hwnd);
    return it == state.dialogs.end() ? nullptr : it->second.get();
}

int unitsToPixelsX(int units) {
    return mulDiv(units, gdi::Font::get(gdi::Face::System).metrics().aveCharWidth, 4);
}

int unitsToPixelsY(int units) {
    // A line of the system font, its leading included, is eight units, as on
    // the platform, where the system font has no leading of its own.
    const gdi::Metrics &m = gdi::Font::get(gdi::Face::System).metrics();
    return mulDiv(units, m.height + m.externalLeading, 8);
}

// The frame round a client area is the core's own arithmetic.
RECT frameInsets(DWORD style) {
    RECT r{0, 0, 0, 0};
    AdjustWindowRect(&r, style | WS_POPUP, FALSE);
    return {-r.left, -r.top, r.right, r.bottom};
}

HWND createDialog(DWORD style, LPCSTR caption, const RECT &windowRect, HWND owner,
                  HINSTANCE instance, DLGPROCFN proc) {
    if (!registerClass()) return 0;
    // Shown only once WM_INITDIALOG has set it up; always a popup.
    DWORD windowStyle = (style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    HWND hwnd = CreateWindow(kClassName, caption ? caption : "", windowStyle, windowRect.left,
                             windowRect.top, windowRect.right - windowRect.left,
                             windowRect.bottom - windowRect.top, owner, 0, instance, nullptr);
    if (!hwnd) return 0;
    auto d = std::make_unique<Dialog>();
    d->hwnd = hwnd;
    d->proc = proc;
    state.dialogs[hwnd] = std::move(d);
    return hwnd;
}

HWND addControl(HWND dialog, LPCSTR className, int id, LPCSTR text, DWORD style,
                const RECT &rect, HINSTANCE instance) {
    Dialog *d = find(dialog);
    if (!d) return 0;
    std::string cls = lowerCase(className);
    HWND control = CreateWindow(cls.c_str(), text ? text : "", (style | WS_CHILD) & ~WS_POPUP,
                                rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, dialog, (HMENU)(WORD)id, instance,
                                nullptr);
    if (!control) return 0;
    Kind kind = kindOfClass(cls);
    d->controls.push_back({control, kind});
    if (kind == Kind::Button && (style & 0x0F) == BS_DEFPUSHBUTTON && !d->defaultButton)
        d->defaultButton = d->shownDefault = control;
    return control;
}

void discard(HWND hwnd) {
    DestroyWindow(hwnd);
    state.dialogs.erase(hwnd);
}

int runModal(HWND hwnd, HWND owner) {
    Dialog *d = find(hwnd);
    if (!d) return -1;
    HWND first = GetNextDlgTabItem(hwnd, 0, FALSE);
    BOOL wantsFirst = (BOOL)SendMessage(hwnd, WM_INITDIALOG, first, 0);
    if (!d->proc) wantsFirst = TRUE;
    setFirstFocus(*d, wantsFirst);

    // A box over a window that is already disabled (by a dialog under it)
    // leaves it disabled.
    bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner) EnableWindow(owner, FALSE);
    if (!d->ended) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        if (d->lastFocus && IsWindow(d->lastFocus) && GetFocus() != d->lastFocus &&
            GetParent(GetFocus()) != hwnd)
            SetFocus(d->lastFocus);
        noteFocus(*d);
        runLoop(*d);
    }
    int result = d->result;

    // The owner first, so that destroying the dialog hands the activation
    // and the focus back to it.
    if (disabledOwner) EnableWindow(owner, TRUE);
    bool wasActive = GetActiveWindow() == hwnd;
    DestroyWindow(hwnd);
    if (wasActive && owner && IsWindowVisible(owner) && GetActiveWindow() != owner)
        SetActiveWindow(owner);
    state.dialogs.erase(hwnd);
    return result;
}

}  // namespace dialog

using dialog::Dialog;

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc) {
    const DLGTEMPLATE *t = dialog::findTemplate(templateName);
    DLGPROCFN proc = procs::dialogProc(dialogProc);
    if (!t || !proc) return -1;
    if (!IsWindow(owner)) owner = 0;
    HWND hwnd = dialog::createDialog(t->style, t->caption, dialog::placeDialog(*t, owner), owner,
                                     instance, proc);
    if (!hwnd) return -1;
    for (int i = 0; i < t->itemCount; i++) {
        const DLGITEM &item = t->items[i];
        if (!dialog::addControl(hwnd, item.className, item.id, item.text, item.style,
                                dialog::itemRect(item), instance)) {
            // A control that cannot be made fails the dialog, as on the
            // platform: a dialog without it would not do what it says.
            dialog::discard(hwnd);
            return -1;
        }
    }
    return dialog::runModal(hwnd, owner);
}

void EndDialog(HWND hwnd, int result) {
    if (Dialog *d = dialog::find(hwnd)) {
        d->ended = true;
        d->result = result;
    }
}

HWND GetDlgItem(HWND hwnd, int id) {
    Dialog *d = dialog::find(hwnd);
    if (!d) return 0;
    for (const dialog::Control &c : d->controls)
        if (IsWindow(c.hwnd) && GetWindowWord(c.hwnd, GWW_ID) == (WORD)id) return c.hwnd;
    return 0;
}

LRESULT SendDlgItemMessage(HWND hwnd, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(hwnd, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

int GetDlgItemText(HWND hwnd, int id, LPSTR buffer, int size) {
    HWND item = GetDlgItem(hwnd, id);
    if (item) return GetWindowText(item, buffer, size);
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
}

void SetDlgItemText(HWND hwnd, int id, LPCSTR text) {
    if (HWND item = GetDlgItem(hwnd, id)) SetWindowText(item, text);
}

// Steps from the control (from before the first when there is none) in
// template order, wrapping, to the next shown, enabled WS_TABSTOP control;
// the control itself when it is the only one.
HWND GetNextDlgTabItem(HWND hwnd, HWND control, BOOL previous) {
    Dialog *d = dialog::find(hwnd);
    if (!d || d->controls.empty()) return 0;
    int n = (int)d->controls.size(), at = -1;
    for (int i = 0; i < n; i++)
        if (d->controls[i].hwnd == control) at = i;
    for (int step = 1; step <= n; step++) {
        int i = previous ? (at < 0 ? n - step : (at - step + n) % n)
                         : (at < 0 ? step - 1 : (at + step) % n);
        HWND c = d->controls[i].hwnd;
        if (dialog::isAvailable(c) && (GetWindowLong(c, GWL_STYLE) & WS_TABSTOP)) return c;
    }
    return 0;
}

LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog *d = dialog::find(hwnd);
    if (!d) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        return FALSE;
    case WM_CLOSE:
        // Closing a dialog (Alt+F4, the window manager) is its Cancel.
        PostMessage(hwnd, WM_COMMAND, IDCANCEL,
                    MAKELPARAM(GetDlgItem(hwnd, IDCANCEL), BN_CLICKED));
        return 0;
    case WM_SETFOCUS: {
        // Activation gives the focus to the dialog; it belongs on the
        // control that had it last, or the first tab stop.
        HWND target = d->lastFocus;
        if (!target || !IsWindow(target) || !dialog::isAvailable(target))
            target = GetNextDlgTabItem(hwnd, 0, FALSE);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_CTLCOLOR: {
        // A static's text stands on the dialog's background.
        HWND child = (HWND)LOWORD(lParam);
        if (SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) {
            SetBkColor((HDC)wParam, gdi::toColorRef(look::kDialog));
            SetTextColor((HDC)wParam, gdi::toColorRef(look::kWindowText));
            return (LRESULT)dialog::state.brush;
        }
        break;
    }
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
