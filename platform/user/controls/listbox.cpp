// The list box: one column of 8-bit entries, sorted when asked
// (LBS_SORT, without regard to case), one of them selected, scrolled by
// its own vertical scroll bar.  The user's changes of selection notify the
// parent (LBS_NOTIFY); the program's (LB_SETCURSEL) never do.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common.h"
#include "user/look.h"

namespace controls {
namespace {

// The code keeps selected at -1 or at the index of an entry, and top between 0 and lastTop. Code
// that adds, removes or clears entries has to put both right again, as insertAt, remove and
// LB_RESETCONTENT do. tracking is true from a button press in the list until the release or the
// loss of focus.
struct ListBox {
    std::vector<std::string> items;
    int selected = -1;
    int top = 0;  // the first entry in view
    HFONT font = 0;
    bool focused = false, tracking = false;

    int count() const { return (int)items.size(); }
    bool valid(int i) const { return i >= 0 && i < count(); }
};

Registry<ListBox> lists;

bool notifies(HWND hwnd) { return (styleOf(hwnd) & LBS_NOTIFY) != 0; }

// Never below 1, because rowsInView and entryAt divide by it.
int itemHeight(const ListBox &lb) { return std::max(1, fontFor(lb.font).metrics().height); }

// Whole entries in view; at least one, so paging always moves.
int rowsInView(HWND hwnd, const ListBox &lb) {
    // The division drops an entry cut off by the bottom edge: a client height of 100 with entries
    // 16 high gives 6 rows, though paint also draws the part of a seventh.
    return std::max(1, (int)clientOf(hwnd).bottom / itemHeight(lb));
}

// The largest top that still fills the view: 20 entries with 6 rows give 14. A list shorter than
// its view gives 0, which also keeps the bounds of the clamp in scrollTo in order.
int lastTop(HWND hwnd, const ListBox &lb) { return std::max(0, lb.count() - rowsInView(hwnd, lb)); }

// The bar's range is 0 to lastTop, so a thumb position is itself an index for top and scrolled can
// use it unconverted. Call this whenever the count, the height of the view or top changes.
void syncScrollBar(HWND hwnd, const ListBox &lb) {
    if (!(styleOf(hwnd) & WS_VSCROLL)) return;
    SetScrollRange(hwnd, SB_VERT, 0, lastTop(hwnd, lb), TRUE);
    SetScrollPos(hwnd, SB_VERT, lb.top, TRUE);
}

// Callers may pass a top outside the list, since it is clamped here. Passing lb.top itself is how
// remove, WM_SIZE and WM_SETFONT fit the old position to a new count, height or font.
void scrollTo(HWND hwnd, ListBox &lb, int top) {
    lb.top = std::clamp(top, 0, lastTop(hwnd, lb));
    syncScrollBar(hwnd, lb);
}

// Scrolls by the least that shows entry i: to the top row when it lies above, to the last whole
// row when below. With 6 rows and top 0, entry 8 gives top 3, so entries 3 to 8 show.
void bringIntoView(HWND hwnd, ListBox &lb, int i) {
    int rows = rowsInView(hwnd, lb);
    if (i < lb.top) scrollTo(hwnd, lb, i);
    else if (i >= lb.top + rows) scrollTo(hwnd, lb, i - rows + 1);
    else scrollTo(hwnd, lb, lb.top);
}

// The first entry after `start` that begins with the prefix, going round
// to the start of the list; from -1 the whole list in order.
int findPrefix(const ListBox &lb, int start, const char *prefix) {
    // With 5 entries and start 3 the order is 4, 0, 1, 2, 3: the start itself is tried last, so a
    // sole match is found again. An empty list skips the loop and with it the division by n.
    int n = lb.count();
    if (!lb.valid(start)) start = -1;
    for (int k = 1; k <= n; k++) {
        int i = (start + k) % n;
        if (startsWithNoCase(lb.items[i], prefix)) return i;
    }
    return LB_ERR;
}

// ---------------------------------------------------------------- the program's messages

int insertAt(HWND hwnd, ListBox &lb, int at, const char *text) {
    lb.items.insert(lb.items.begin() + at, text);
    // An entry put at or before the selected one pushes it down, so the index moves along to stay
    // on the same text. With no selection, -1 is below every possible place and stays as it is.
    if (lb.selected >= at) lb.selected++;
    syncScrollBar(hwnd, lb);
    return at;
}

// upper_bound places the text after entries that compare equal, so duplicates keep the order in
// which they were added. The search relies on the entries already being in compareNoCase order.
int sortedPlace(const ListBox &lb, const std::string &text) {
    auto it = std::upper_bound(lb.items.begin(), lb.items.end(), text,
                               [](const std::string &a, const std::string &b) { return compareNoCase(a, b) < 0; });
    return (int)(it - lb.items.begin());
}

LRESULT add(HWND hwnd, ListBox &lb, LPCSTR text) {
    if (!text) return LB_ERR;
    int at = (styleOf(hwnd) & LBS_SORT) ? sortedPlace(lb, text) : lb.count();
    return insertAt(hwnd, lb, at, text);
}

// The place is taken as given, even with LBS_SORT; -1 appends, and a place equal to the count is
// also allowed.
LRESULT insert(HWND hwnd, ListBox &lb, int at, LPCSTR text) {
    if (!text || at > lb.count() || at < -1) return LB_ERR;
    return insertAt(hwnd, lb, at == -1 ? lb.count() : at, text);
}

LRESULT remove(HWND hwnd, ListBox &lb, int at) {
    if (!lb.valid(at)) return LB_ERR;
    lb.items.erase(lb.items.begin() + at);
    // Removing the selected entry leaves nothing selected; removing an earlier one shifts the
    // index down so that it stays on the same text.
    if (lb.selected == at) lb.selected = -1;
    else if (lb.selected > at) lb.selected--;
    scrollTo(hwnd, lb, lb.top);
    return lb.count();
}

LRESULT select(HWND hwnd, ListBox &lb, int i) {
    // -1 clears the selection and then still returns LB_ERR through the check below, so that
    // result does not mean that nothing changed.
    if (i == -1) lb.selected = -1;
    if (!lb.valid(i)) return LB_ERR;
    lb.selected = i;
    bringIntoView(hwnd, lb, i);
    return i;
}

LRESULT copyText(const ListBox &lb, int i, LPSTR buffer) {
    if (!lb.valid(i) || !buffer) return LB_ERR;
    // The copy includes the ending NUL but the returned length does not, so the caller's buffer
    // needs one byte more than LB_GETTEXTLEN reports.
    memcpy(buffer, lb.items[i].c_str(), lb.items[i].size() + 1);
    return (LRESULT)lb.items[i].size();
}

// ---------------------------------------------------------------- the user's input

// The user picks entry i: it comes into view, and the parent hears of a
// change.
void choose(HWND hwnd, ListBox &lb, int i, Outcome &o) {
    // Callers may pass an index outside the list, such as the LB_ERR of a failed findPrefix or a
    // click below the last entry; it is ignored here.
    if (!lb.valid(i)) return;
    bringIntoView(hwnd, lb, i);
    o.repaint = true;
    // Picking the selected entry again still scrolls it into view and repaints, but sends no
    // LBN_SELCHANGE.
    if (i == lb.selected) return;
    lb.selected = i;
    if (notifies(hwnd)) o.notify(LBN_SELCHANGE);
}

Outcome keyDown(HWND hwnd, ListBox &lb, WPARAM vk) {
    Outcome o;
    // A page is one entry less than the view, so one entry stays in sight as a landmark; the
    // minimum of 1 keeps paging moving in a one-row list.
    int n = lb.count(), page = std::max(1, rowsInView(hwnd, lb) - 1);
    int from = lb.selected < 0 ? 0 : lb.selected;
    int to;
    switch (vk) {
    case VK_UP: to = lb.selected < 0 ? 0 : from - 1; break;
    case VK_DOWN: to = lb.selected < 0 ? 0 : from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    default: return Outcome::unhandled();
    }
    // With 9 entries, 8 rows and entry 3 selected, VK_NEXT asks for 3 + 7 = 10 and the clamp gives
    // 8. An empty list must not get here, as the clamp's upper bound would be -1.
    if (n > 0) choose(hwnd, lb, std::clamp(to, 0, n - 1), o);
    return o;
}

// A typed character jumps to the next entry that begins with it.
Outcome typed(HWND hwnd, ListBox &lb, unsigned char c) {
    if (ctrlDown() || c < 0x20) return Outcome::unhandled();
    Outcome o;
    char prefix[2] = {(char)c, 0};
    choose(hwnd, lb, findPrefix(lb, lb.selected, prefix), o);
    return o;
}

// A point above or below the client area gives the entry just outside the view, so a drag there
// makes choose scroll by one. The result can be -1 or past the last entry, and callers must allow
// for that.
int entryAt(HWND hwnd, const ListBox &lb, POINT pt) {
    if (pt.y < 0) return lb.top - 1;
    if (pt.y >= clientOf(hwnd).bottom) return lb.top + rowsInView(hwnd, lb);
    return lb.top + pt.y / itemHeight(lb);
}

Outcome mouse(HWND hwnd, ListBox &lb, UINT message, POINT pt) {
    Outcome o;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        SetCapture(hwnd);
        lb.tracking = true;
        int i = entryAt(hwnd, lb, pt);
        choose(hwnd, lb, i, o);
        // A double click also goes through choose, so a change of selection is notified before
        // LBN_DBLCLK. A double click on the blank space below the entries reports nothing.
        if (message == WM_LBUTTONDBLCLK && lb.valid(i) && notifies(hwnd)) o.notify(LBN_DBLCLK);
        break;
    }
    case WM_MOUSEMOVE:
        // Dragging moves the selection, and beyond an edge scrolls a line.
        if (lb.tracking && lb.count() > 0)
            choose(hwnd, lb, std::clamp(entryAt(hwnd, lb, pt), 0, lb.count() - 1), o);
        break;
    case WM_LBUTTONUP:
        if (lb.tracking) ReleaseCapture();
        lb.tracking = false;
        break;
    }
    return o;
}

Outcome scrolled(HWND hwnd, ListBox &lb, WPARAM code, LPARAM lParam) {
    int page = std::max(1, rowsInView(hwnd, lb) - 1), top = lb.top;
    switch (code) {
    case SB_LINEUP: top--; break;
    case SB_LINEDOWN: top++; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBPOSITION:
    // The position is read from the low word of lParam, as a signed 16-bit number.
    case SB_THUMBTRACK: top = (int16_t)LOWORD(lParam); break;
    case SB_TOP: top = 0; break;
    // The count lies past the last valid top; scrollTo brings it back to lastTop.
    case SB_BOTTOM: top = lb.count(); break;
    default: return Outcome{};
    }
    Outcome o;
    o.repaint = true;
    scrollTo(hwnd, lb, top);
    return o;
}

Outcome focus(HWND hwnd, ListBox &lb, bool gained) {
    lb.focused = gained;
    if (!gained && lb.tracking) {
        // Losing the focus ends a drag. The capture is released only if this window still holds
        // it, so that another window's capture is left alone.
        if (GetCapture() == hwnd) ReleaseCapture();
        lb.tracking = false;
    }
    Outcome o;
    o.repaint = true;
    if (notifies(hwnd)) o.notify(gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
    return o;
}

Outcome behave(HWND hwnd, ListBox &lb, UINT message, WPARAM wParam, LPARAM lParam) {
    Outcome o;
    // Sign-extended from 16 bits, so that 0xFFFF arrives as -1, which means append, no selection
    // or search from the start, depending on the message.
    int index = (int16_t)wParam;
    switch (message) {
    case WM_CREATE: syncScrollBar(hwnd, lb); return o;
    case LB_ADDSTRING: o.result = add(hwnd, lb, (LPCSTR)lParam); break;
    case LB_INSERTSTRING: o.result = insert(hwnd, lb, index, (LPCSTR)lParam); break;
    case LB_DELETESTRING: o.result = remove(hwnd, lb, index); break;
    case LB_RESETCONTENT:
        lb.items.clear();
        lb.selected = -1;
        scrollTo(hwnd, lb, 0);
        break;
    case LB_SETCURSEL: o.result = select(hwnd, lb, index); break;
    case LB_GETCURSEL: return Outcome::value(lb.selected < 0 ? LB_ERR : lb.selected);
    case LB_GETTEXT: return Outcome::value(copyText(lb, index, (LPSTR)lParam));
    case LB_GETTEXTLEN: return Outcome::value(lb.valid(index) ? (LRESULT)lb.items[index].size() : LB_ERR);
    case LB_GETCOUNT: return Outcome::value(lb.count());
    case LB_GETTOPINDEX: return Outcome::value(lb.top);
    case LB_SETTOPINDEX:
        if (!lb.valid(index)) return Outcome::value(LB_ERR);
        scrollTo(hwnd, lb, index);
        break;
    case LB_FINDSTRING:
        return Outcome::value(lParam && lb.count() ? findPrefix(lb, index, (LPCSTR)lParam) : LB_ERR);
    case WM_SETFONT:
        lb.font = (HFONT)wParam;
        scrollTo(hwnd, lb, lb.top);
        o.repaint = LOWORD(lParam) != 0;
        return o;
    case WM_GETFONT: return Outcome::value(lb.font);
    case WM_GETDLGCODE: return Outcome::value(DLGC_WANTARROWS | DLGC_WANTCHARS);
    case WM_SIZE:
        scrollTo(hwnd, lb, lb.top);
        return Outcome::unhandled();
    case WM_ENABLE: break;
    case WM_SETFOCUS: return focus(hwnd, lb, true);
    case WM_KILLFOCUS: return focus(hwnd, lb, false);
    case WM_KEYDOWN: return keyDown(hwnd, lb, wParam);
    case WM_CHAR: return typed(hwnd, lb, LOBYTE(wParam));
    case WM_VSCROLL: return scrolled(hwnd, lb, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return mouse(hwnd, lb, message, pointOf(lParam));
    default: return Outcome::unhandled();
    }
    // Cases that break out of the switch may have changed what is shown and repaint here; the
    // queries return earlier and do not.
    o.repaint = true;
    return o;
}

// ---------------------------------------------------------------- painting

// An entry's text; with LBS_USETABSTOPS a tab goes on to the next stop.
void paintEntry(HWND hwnd, gdi::Painter &p, const std::string &text, int y, uint32_t colour) {
    int x = look::kListMargin;
    if (!(styleOf(hwnd) & LBS_USETABSTOPS)) {
        p.text(x, y, text, colour);
        return;
    }
    // At least 1, because it divides below.
    int stop = std::max(1, look::kTabChars * p.font().metrics().aveCharWidth);
    size_t at = 0;
    for (;;) {
        size_t tab = text.find('\t', at);
        size_t end = tab == std::string::npos ? text.size() : tab;
        p.text(x, y, text.data() + at, (int)(end - at), colour);
        if (tab == std::string::npos) return;
        x += p.font().measure(text.data() + at, (int)(end - at));
        // Moves to the next stop strictly beyond x. With stops 32 apart, text ending 38 past the
        // margin goes on at 64, and text ending exactly at 32 also goes to 64, so a tab always
        // leaves a gap.
        x = look::kListMargin + ((x - look::kListMargin) / stop + 1) * stop;
        at = tab + 1;
    }
}

void paint(HWND hwnd, const ListBox &lb, gdi::Painter &p, HDC) {
    RECT r = clientOf(hwnd);
    p.fill(r, look::kWindow);
    p.clipTo(r);
    int h = itemHeight(lb);
    uint32_t colour = textColour(hwnd);
    for (int i = lb.top, y = 0; i < lb.count() && y < r.bottom; i++, y += h) {
        bool chosen = i == lb.selected;
        if (chosen) p.fill({0, y, r.right, y + h}, look::kHighlight);
        paintEntry(hwnd, p, lb.items[i], y, chosen ? look::kHighlightText : colour);
    }
    // With nothing selected the focus frame goes round entry 0. A row above the view is negative
    // and skipped below; one beneath the view falls outside the clip.
    int focusRow = (lb.selected >= 0 ? lb.selected : 0) - lb.top;
    if (lb.focused && focusRow >= 0) {
        int y = focusRow * h;
        p.dottedFrame({0, y, r.right, y + h}, lb.selected >= 0 ? look::kHighlightText : look::kBlack);
    }
}

}  // namespace

LRESULT CALLBACK listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return dispatch(lists, behave, paint, hwnd, message, wParam, lParam);
}

}  // namespace controls
