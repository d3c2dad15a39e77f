// The static control: a text, left-aligned, centred or right-aligned and
// wrapped at word breaks within the control's width, or an icon.  It paints
// no background of its own, so the parent's shows through.
#include <algorithm>
#include <vector>

#include "common.h"
#include "user/look.h"

namespace controls {
namespace {

constexpr DWORD kTypeMask = 0x0F;

struct Static {
    HFONT font = 0;
    HICON icon = 0;
};

Registry<Static> statics;

DWORD typeOf(HWND hwnd) { return styleOf(hwnd) & kTypeMask; }

HICON iconNamed(HWND hwnd, LPCSTR name) {
    return LoadIcon((HINSTANCE)GetWindowWord(hwnd, GWW_HINSTANCE), name ? name : "");
}

Outcome behave(HWND hwnd, Static &s, UINT message, WPARAM wParam, LPARAM lParam) {
    Outcome o;
    switch (message) {
    case WM_CREATE:
        if (typeOf(hwnd) == SS_ICON) {
            const CREATESTRUCT *cs = (const CREATESTRUCT *)lParam;
            s.icon = iconNamed(hwnd, cs ? cs->lpszName : nullptr);
        }
        return o;
    case WM_SETTEXT:
        if (typeOf(hwnd) == SS_ICON) s.icon = iconNamed(hwnd, (LPCSTR)lParam);
        o.passOn = o.eraseUnder = true;
        return o;
    case WM_SETFONT:
        s.font = (HFONT)wParam;
        o.eraseUnder = LOWORD(lParam) != 0;
        return o;
    case WM_GETFONT: return Outcome::value(s.font);
    case WM_ENABLE:
        o.eraseUnder = true;
        return o;
    case WM_GETDLGCODE: return Outcome::value(DLGC_STATIC);
    }
    return Outcome::unhandled();
}

// The text broken into the lines it shows: at a line feed, and before the
// word that would cross the right edge; a word wider than the whole line
// is broken inside, at a character boundary.  The last line that fits the
// control's height keeps the rest of its paragraph, cut at the edge, so a
// text a little wider than its one-line control loses letters, not words.
std::vector<std::string> wrap(gdi::Font &font, const std::string &text, int width, size_t maxLines) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t lineEnd = text.find('\n', start);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        size_t at = start;
        for (;;) {
            size_t fit = at, lastBreak = std::string::npos, i = at;
            while (i < lineEnd) {
                size_t next = nextChar(text, i);
                std::string piece = text.substr(at, next - at);
                if (i > at && gdi::measureMnemonic(font, piece.c_str()) > width) break;
                if (text[i] == ' ') lastBreak = i;
                fit = i = next;
            }
            size_t end = lines.size() + 1 >= maxLines ? lineEnd : fit;
            if (end < lineEnd && text[fit] != ' ' && lastBreak != std::string::npos && lastBreak > at)
                end = lastBreak;
            std::string line = text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            if (lines.size() >= maxLines) return lines;
            at = end;
            while (at < lineEnd && text[at] == ' ') at++;
            if (at >= lineEnd) break;
        }
        start = lineEnd + 1;
    }
    return lines;
}

void paint(HWND hwnd, const Static &s, gdi::Painter &p, HDC hdc) {
    if (typeOf(hwnd) == SS_ICON) {
        if (s.icon) DrawIcon(hdc, 0, 0, s.icon);
        return;
    }
    RECT r = clientOf(hwnd);
    gdi::Font &font = p.font();
    int lineHeight = font.metrics().height;
    uint32_t colour = IsWindowEnabled(hwnd) ? look::kWindowText : look::kGreyText;
    int y = 0;
    size_t maxLines = std::max(1, (int)r.bottom / std::max(1, lineHeight));
    for (const std::string &line : wrap(font, textOf(hwnd), r.right, maxLines)) {
        if (y >= r.bottom) break;
        int w = gdi::measureMnemonic(font, line.c_str());
        int x = 0;
        if (typeOf(hwnd) == SS_CENTER) x = (r.right - w) / 2;
        else if (typeOf(hwnd) == SS_RIGHT) x = r.right - w;
        p.mnemonicText(x, y, line.c_str(), colour);
        y += lineHeight;
    }
}

}  // namespace

LRESULT CALLBACK staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return dispatch(statics, behave, paint, hwnd, message, wParam, lParam);
}

}  // namespace controls
