// The single-line edit field: a caret, a selection made with the mouse or
// with Shift and the movement keys, typing, deleting and the clipboard.
// Offsets count bytes and always lie on character boundaries, so a UTF-8
// character is never split.  The window's text is kept equal to the
// field's, so GetWindowText reads what the user sees.
#include <algorithm>
#include <vector>

#include "common.h"
#include "kernel/utf8.h"
#include "display/display.h"
#include "user/look.h"

namespace controls {
namespace {

constexpr size_t kDefaultLimit = 30000;
constexpr WORD kSelectNone = 0xFFFF;  // EM_SETSEL start: no selection

struct Edit {
    std::string text;
    size_t caret = 0, anchor = 0;  // the selection lies between them
    int scroll = 0;                // pixels of text hidden left of the field
    size_t limit = kDefaultLimit;
    HFONT font = 0;
    bool focused = false, tracking = false;
    std::string pending;           // the first bytes of a character still being typed

    size_t selStart() const { return std::min(caret, anchor); }
    size_t selEnd() const { return std::max(caret, anchor); }
    bool hasSelection() const { return caret != anchor; }
};

Registry<Edit> edits;

bool autoScrolls(HWND hwnd) { return (styleOf(hwnd) & ES_AUTOHSCROLL) != 0; }

int widthOf(HFONT font, const std::string &text, size_t count) {
    return fontFor(font).measure(text.data(), (int)count);
}

// Keeps the caret in view; a field that does not scroll shows its start.
void showCaret(HWND hwnd, Edit &e) {
    if (!autoScrolls(hwnd)) {
        e.scroll = 0;
        return;
    }
    int room = std::max(1, (int)clientOf(hwnd).right - look::kEditMargin - 1);
    int textWidth = widthOf(e.font, e.text, e.text.size());
    int caretX = widthOf(e.font, e.text, e.caret);
    e.scroll = std::min(e.scroll, std::max(0, textWidth - room));
    if (caretX - e.scroll > room) e.scroll = caretX - room;
    if (caretX < e.scroll) e.scroll = caretX;
}

// The boundary nearest to a client x.
size_t offsetAt(const Edit &e, int x) {
    int target = x - look::kEditMargin + e.scroll;
    std::vector<size_t> bounds{0};
    while (bounds.back() < e.text.size()) bounds.push_back(nextChar(e.text, bounds.back()));
    size_t lo = 0, hi = bounds.size() - 1;  // the first boundary at or right of target
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (widthOf(e.font, e.text, bounds[mid]) < target) lo = mid + 1;
        else hi = mid;
    }
    if (lo > 0) {
        int right = widthOf(e.font, e.text, bounds[lo]), left = widthOf(e.font, e.text, bounds[lo - 1]);
        if (target - left < right - target) lo--;
    }
    return bounds[lo];
}

// The window keeps a copy of the text for GetWindowText.  Stored straight
// through the default procedure, so the field's own WM_SETTEXT handling
// (caret to the start, EN_CHANGE) does not run for the user's changes.
void store(HWND hwnd, const Edit &e) { DefWindowProc(hwnd, WM_SETTEXT, 0, (LPARAM)e.text.c_str()); }

// Puts text in place of the selection: as much of it as the limit allows
// and, in a field that does not scroll, as much as fits its width.
// False when nothing changed.
bool replaceSelection(HWND hwnd, Edit &e, const std::string &insert) {
    size_t start = e.selStart(), end = e.selEnd();
    std::string head = e.text.substr(0, start), tail = e.text.substr(end);
    int room = clientOf(hwnd).right - look::kEditMargin;
    auto fits = [&](size_t n) {
        if (head.size() + n + tail.size() > e.limit) return false;
        if (autoScrolls(hwnd)) return true;
        std::string t = head + insert.substr(0, n) + tail;
        return widthOf(e.font, t, t.size()) <= room;
    };
    size_t take = 0;
    for (size_t next = nextChar(insert, 0); take < insert.size() && fits(next); next = nextChar(insert, next))
        take = next;
    if (take == 0 && start == end) return false;
    e.text = head + insert.substr(0, take) + tail;
    e.caret = e.anchor = snapToChar(e.text, start + take);
    store(hwnd, e);
    return true;
}

// Deletes the selection, or the character before or after the caret.
bool erase(HWND hwnd, Edit &e, bool forward) {
    if (!e.hasSelection()) {
        if (forward ? e.caret >= e.text.size() : e.caret == 0) return false;
        e.anchor = forward ? nextChar(e.text, e.caret) : previousChar(e.text, e.caret);
    }
    return replaceSelection(hwnd, e, "");
}

void copy(const Edit &e) {
    display::Backend *b = display::current();
    if (b && e.hasSelection()) b->setClipboardText(e.text.substr(e.selStart(), e.selEnd() - e.selStart()));
}

bool cut(HWND hwnd, Edit &e) {
    if (!e.hasSelection()) return false;
    copy(e);
    return replaceSelection(hwnd, e, "");
}

// A single line cannot show a line break: each one (CR LF, CR or LF)
// becomes a blank, and those that end the text are left out.  Every line
// is kept, so a list copied one name a line pastes whole.
std::string asOneLine(const std::string &text) {
    std::string line;
    size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return line;
    for (size_t i = 0; i <= end; i++) {
        if (text[i] == '\r' && text[i + 1] == '\n') continue;
        line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    return line;
}

bool paste(HWND hwnd, Edit &e) {
    display::Backend *b = display::current();
    if (!b) return false;
    std::string clip = asOneLine(b->clipboardText());
    if (clip.empty() && !e.hasSelection()) return false;
    return replaceSelection(hwnd, e, clip);
}

// The caret moves; with Shift the anchor stays and the selection grows.
void moveCaret(Edit &e, size_t to, bool extend) {
    e.caret = to;
    if (!extend) e.anchor = to;
}

Outcome changed(HWND hwnd, Edit &e, bool didChange) {
    Outcome o;
    showCaret(hwnd, e);
    o.repaint = true;
    if (didChange) o.notify(EN_CHANGE);
    return o;
}

Outcome keyDown(HWND hwnd, Edit &e, WPARAM vk) {
    bool shift = shiftDown(), ctrl = ctrlDown();
    switch (vk) {
    case VK_LEFT:
        moveCaret(e, !shift && e.hasSelection() ? e.selStart() : previousChar(e.text, e.caret), shift);
        return changed(hwnd, e, false);
    case VK_RIGHT:
        moveCaret(e, !shift && e.hasSelection() ? e.selEnd() : nextChar(e.text, e.caret), shift);
        return changed(hwnd, e, false);
    case VK_HOME: moveCaret(e, 0, shift); return changed(hwnd, e, false);
    case VK_END: moveCaret(e, e.text.size(), shift); return changed(hwnd, e, false);
    case VK_BACK: return changed(hwnd, e, erase(hwnd, e, false));
    case VK_DELETE: return changed(hwnd, e, shift ? cut(hwnd, e) : erase(hwnd, e, true));
    case VK_INSERT:
        if (ctrl) copy(e);
        return changed(hwnd, e, shift && paste(hwnd, e));
    case 'C':
        if (!ctrl) break;
        copy(e);
        return Outcome{};
    case 'X':
        if (ctrl) return changed(hwnd, e, cut(hwnd, e));
        break;
    case 'V':
        if (ctrl) return changed(hwnd, e, paste(hwnd, e));
        break;
    }
    return Outcome::unhandled();
}

// Typed bytes: a character's UTF-8 bytes arrive one WM_CHAR each and go in
// together once the last one is there.  Control characters are the keys'
// business (Backspace, Tab, Enter), not text.
Outcome typed(HWND hwnd, Edit &e, unsigned char c) {
    if (ctrlDown() || c < 0x20 || c == 0x7F) return Outcome::unhandled();
    std::string insert;
    bool continuation = (c & 0xC0) == 0x80;
    if (continuation && !e.pending.empty()) {
        e.pending += (char)c;
        if ((int)e.pending.size() < kernel::utf8LeadLength((unsigned char)e.pending[0])) return Outcome{};
        insert.swap(e.pending);
    } else {
        // Bytes of a character that never finished stand for themselves.
        insert.swap(e.pending);
        if (kernel::utf8LeadLength(c) > 1) {
            e.pending = (char)c;
            if (insert.empty()) return Outcome{};
        } else {
            insert += (char)c;
        }
    }
    return changed(hwnd, e, replaceSelection(hwnd, e, insert));
}

Outcome setSelection(HWND hwnd, Edit &e, LPARAM lParam) {
    WORD start = LOWORD(lParam), end = HIWORD(lParam);
    if (start == kSelectNone) {
        e.anchor = e.caret;
    } else {
        e.anchor = snapToChar(e.text, std::min<size_t>(start, e.text.size()));
        e.caret = snapToChar(e.text, std::min<size_t>(end, e.text.size()));
    }
    Outcome o = changed(hwnd, e, false);
    o.result = TRUE;
    return o;
}

Outcome mouse(HWND hwnd, Edit &e, UINT message, WPARAM keys, POINT pt) {
    switch (message) {
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd) SetFocus(hwnd);
        SetCapture(hwnd);
        e.tracking = true;
        moveCaret(e, offsetAt(e, pt.x), (keys & MK_SHIFT) != 0);
        return changed(hwnd, e, false);
    case WM_MOUSEMOVE:
        if (!e.tracking) return Outcome{};
        moveCaret(e, offsetAt(e, pt.x), true);
        return changed(hwnd, e, false);
    case WM_LBUTTONUP:
        if (e.tracking) ReleaseCapture();
        e.tracking = false;
        return Outcome{};
    }
    return Outcome::unhandled();
}

Outcome focus(HWND hwnd, Edit &e, bool gained) {
    e.focused = gained;
    e.pending.clear();
    if (!gained && e.tracking) {
        if (GetCapture() == hwnd) ReleaseCapture();
        e.tracking = false;
    }
    Outcome o;
    o.repaint = true;
    o.notify(gained ? EN_SETFOCUS : EN_KILLFOCUS);
    return o;
}

Outcome behave(HWND hwnd, Edit &e, UINT message, WPARAM wParam, LPARAM lParam) {
    Outcome o;
    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCT *cs = (const CREATESTRUCT *)lParam;
        e.text = cs && cs->lpszName ? cs->lpszName : textOf(hwnd);
        return o;
    }
    case WM_SETTEXT:
        e.text = lParam ? (LPCSTR)lParam : "";
        e.caret = e.anchor = 0;
        e.scroll = 0;
        e.pending.clear();
        o.passOn = o.repaint = true;
        o.notify(EN_CHANGE);
        return o;
    case WM_SETFONT:
        e.font = (HFONT)wParam;
        showCaret(hwnd, e);
        o.repaint = LOWORD(lParam) != 0;
        return o;
    case WM_GETFONT: return Outcome::value(e.font);
    case WM_GETDLGCODE: return Outcome::value(DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
    case WM_SIZE: showCaret(hwnd, e); return Outcome::unhandled();
    case WM_ENABLE: o.repaint = true; return o;
    case WM_SETFOCUS: return focus(hwnd, e, true);
    case WM_KILLFOCUS: return focus(hwnd, e, false);
    case WM_KEYDOWN: return keyDown(hwnd, e, wParam);
    case WM_CHAR: return typed(hwnd, e, LOBYTE(wParam));
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return mouse(hwnd, e, message, wParam, pointOf(lParam));
    case WM_COPY: copy(e); return o;
    case WM_CUT: return changed(hwnd, e, cut(hwnd, e));
    case WM_PASTE: return changed(hwnd, e, paste(hwnd, e));
    case WM_CLEAR: return changed(hwnd, e, e.hasSelection() && replaceSelection(hwnd, e, ""));
    case EM_GETSEL: return Outcome::value((LRESULT)(DWORD)MAKELONG(e.selStart(), e.selEnd()));
    case EM_SETSEL: return setSelection(hwnd, e, lParam);
    case EM_LIMITTEXT:
        e.limit = wParam ? wParam : kDefaultLimit;
        return o;
    }
    return Outcome::unhandled();
}

void paint(HWND hwnd, const Edit &e, gdi::Painter &p, HDC) {
    RECT r = clientOf(hwnd);
    p.fill(r, look::kWindow);
    p.clipTo(r);
    gdi::Font &font = p.font();
    int h = font.metrics().height;
    int y = std::max(0, (int)(r.bottom - h) / 2);
    int x0 = look::kEditMargin - e.scroll;
    auto xAt = [&](size_t offset) { return x0 + font.measure(e.text.data(), (int)offset); };
    uint32_t colour = textColour(hwnd);
    // The selection shows only while the field has the focus.
    size_t s = e.focused ? e.selStart() : 0, t = e.focused ? e.selEnd() : 0;
    p.text(x0, y, e.text.data(), (int)s, colour);
    if (t > s) {
        int xs = xAt(s), xt = xAt(t);
        p.fill({xs, y, xt, y + h}, look::kHighlight);
        p.text(xs, y, e.text.data() + s, (int)(t - s), look::kHighlightText);
    }
    p.text(xAt(t), y, e.text.data() + t, (int)(e.text.size() - t), colour);
    if (e.focused) {
        int cx = std::clamp(xAt(e.caret), 0, std::max(0, (int)r.right - 1));
        p.vline(cx, y, y + h, look::kWindowText);
    }
}

}  // namespace

LRESULT CALLBACK editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return dispatch(edits, behave, paint, hwnd, message, wParam, lParam);
}

}  // namespace controls
