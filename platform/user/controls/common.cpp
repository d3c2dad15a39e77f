// The controls' shared frame and small helpers.
#include "common.h"

#include "gdi/dc.h"
#include "kernel/utf8.h"
#include "user/access_hooks.h"
#include "user/look.h"

namespace controls {

namespace {

void notifyParent(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, GetWindowWord(hwnd, GWW_ID), MAKELPARAM(hwnd, code));
}

// A control that draws nothing of its own background (a static) is
// repainted by having its parent paint the place first.
void invalidateUnder(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (!parent) {
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    // The window's rectangle comes in screen coordinates, but the parent invalidates in its own
    // client coordinates, so both corners are converted.
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(parent, &a);
    ScreenToClient(parent, &b);
    RECT under{a.x, a.y, b.x, b.y};
    InvalidateRect(parent, &under, TRUE);
}

}  // namespace

// With passOn, DefWindowProc runs before the repaint and the notifications, so a parent told of
// new text can already read it. A handler may destroy the control, hence IsWindow before each note
// and before the access hook; the result is settled by then, and o does not live in the control's
// state.
LRESULT finish(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const Outcome &o) {
    if (!o.handled) return DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = o.passOn ? DefWindowProc(hwnd, message, wParam, lParam) : o.result;
    if (o.repaint) InvalidateRect(hwnd, nullptr, FALSE);
    if (o.eraseUnder) invalidateUnder(hwnd);
    for (int i = 0; i < o.noteCount && IsWindow(hwnd); i++) notifyParent(hwnd, o.notes[i]);
    if (user::accessHooks && IsWindow(hwnd)) user::accessHooks->changed(hwnd);
    return result;
}

void beginPainting(HWND hwnd, HFONT font, PAINTSTRUCT &ps) {
    ps = {};
    BeginPaint(hwnd, &ps);
    if (ps.hdc && font) SelectObject(ps.hdc, font);
}

DWORD styleOf(HWND hwnd) { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }

RECT clientOf(HWND hwnd) {
    RECT r{0, 0, 0, 0};
    GetClientRect(hwnd, &r);
    return r;
}

std::string textOf(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    // One byte more than the length, for the terminating zero; the string is then cut to what was
    // really copied.
    std::string s((size_t)n + 1, '\0');
    n = GetWindowText(hwnd, s.data(), n + 1);
    s.resize(n > 0 ? (size_t)n : 0);
    return s;
}

// While the mouse is captured it may be left of or above the client area: the word 0xFFFF has to
// become -1, not 65535.
POINT pointOf(LPARAM lParam) { return {(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)}; }

// The right and bottom edges are outside: a rectangle from 0 to 10 holds 9 but not 10.
bool contains(const RECT &r, POINT pt) {
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

bool shiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ctrlDown() { return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0; }

uint32_t textColour(HWND hwnd) { return IsWindowEnabled(hwnd) ? look::kWindowText : look::kGreyText; }

gdi::Font &fontFor(HFONT font) { return gdi::fontOf(font); }

char foldCase(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }

// Bytes compare unsigned, so those of non-ASCII characters sort after every ASCII one. When one
// text begins the other, the shorter comes first: "ab" against "ABC" gives -1.
int compareNoCase(const std::string &a, const std::string &b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        unsigned char x = (unsigned char)foldCase(a[i]), y = (unsigned char)foldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool startsWithNoCase(const std::string &text, const char *prefix) {
    size_t i = 0;
    for (; prefix[i]; i++)
        if (i >= text.size() || foldCase(text[i]) != foldCase(prefix[i])) return false;
    return true;
}

size_t nextChar(const std::string &text, size_t i) { return kernel::utf8Next(text, i); }

// Walks from the start of the text, keeping the last boundary before i. In "aé", whose boundaries
// are 0, 1 and 3, both 3 and 2 give 1; an i of 0 stays 0.
size_t previousChar(const std::string &text, size_t i) {
    size_t at = 0, before = 0;
    while (at < i && at < text.size()) {
        before = at;
        at = nextChar(text, at);
    }
    return before;
}

// In "aé" an i of 2, inside the second character, moves on to 3, while 1 is a boundary already and
// stays.
size_t snapToChar(const std::string &text, size_t i) {
    size_t at = 0;
    while (at < i && at < text.size()) at = nextChar(text, at);
    return at;
}

}  // namespace controls
