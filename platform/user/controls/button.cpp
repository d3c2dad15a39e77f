// The push button: BS_PUSHBUTTON and BS_DEFPUSHBUTTON.  It pushes in while
// the mouse is held on it or the space bar is down, and tells its parent
// BN_CLICKED when it is let go of on the button.
#include <algorithm>

#include "common.h"
#include "user/look.h"

namespace controls {
namespace {

constexpr DWORD kTypeMask = 0x0F;
constexpr LRESULT kStatePushed = 0x0004;  // BM_GETSTATE bits
constexpr LRESULT kStateFocus = 0x0008;

struct Button {
    HFONT font = 0;
    bool focused = false;
    bool tracking = false;   // the mouse went down on the button and holds it
    bool spaceHeld = false;
    bool pushed = false;     // drawn pushed in
};

Registry<Button> buttons;

bool isDefault(HWND hwnd) { return (styleOf(hwnd) & kTypeMask) == BS_DEFPUSHBUTTON; }

// A mouse or space press in progress ends without a click.
void cancelPress(HWND hwnd, Button &b) {
    if (b.tracking && GetCapture() == hwnd) ReleaseCapture();
    b.tracking = b.spaceHeld = b.pushed = false;
}

Outcome setStyle(HWND hwnd, WPARAM style) {
    DWORD old = styleOf(hwnd);
    DWORD now = (old & ~kTypeMask) | (style & kTypeMask);
    Outcome o;
    if (now != old) {
        SetWindowLong(hwnd, GWL_STYLE, (LONG)now);
        o.repaint = true;
    }
    return o;
}

Outcome mouse(HWND hwnd, Button &b, UINT message, POINT pt) {
    Outcome o;
    bool inside = contains(clientOf(hwnd), pt);
    switch (message) {
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd) SetFocus(hwnd);
        SetCapture(hwnd);
        b.tracking = b.pushed = true;
        o.repaint = true;
        break;
    case WM_MOUSEMOVE:
        // Leaving the button lets it out; coming back pushes it again.
        if (b.tracking && b.pushed != inside) {
            b.pushed = inside;
            o.repaint = true;
        }
        break;
    case WM_LBUTTONUP:
        if (!b.tracking) break;
        ReleaseCapture();
        b.tracking = b.pushed = false;
        o.repaint = true;
        if (inside) o.notify(BN_CLICKED);
        break;
    }
    return o;
}

Outcome key(Button &b, UINT message, WPARAM vk) {
    Outcome o;
    if (vk != VK_SPACE) return Outcome::unhandled();
    if (message == WM_KEYDOWN && !b.spaceHeld && !b.tracking) {
        b.spaceHeld = b.pushed = true;
        o.repaint = true;
    } else if (message == WM_KEYUP && b.spaceHeld) {
        b.spaceHeld = b.pushed = false;
        o.repaint = true;
        o.notify(BN_CLICKED);
    }
    return o;
}

Outcome behave(HWND hwnd, Button &b, UINT message, WPARAM wParam, LPARAM lParam) {
    Outcome o;
    switch (message) {
    case WM_CREATE: return o;
    case WM_SETFONT:
        b.font = (HFONT)wParam;
        o.repaint = LOWORD(lParam) != 0;
        return o;
    case WM_GETFONT: return Outcome::value(b.font);
    case WM_GETDLGCODE:
        return Outcome::value(DLGC_BUTTON | (isDefault(hwnd) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON));
    case BM_SETSTYLE: return setStyle(hwnd, wParam);
    case BM_GETSTATE: return Outcome::value((b.pushed ? kStatePushed : 0) | (b.focused ? kStateFocus : 0));
    case BM_SETSTATE:
        b.pushed = wParam != 0;
        o.repaint = true;
        return o;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        b.focused = message == WM_SETFOCUS;
        if (!b.focused) cancelPress(hwnd, b);
        o.repaint = true;
        return o;
    case WM_ENABLE:
        if (!wParam) cancelPress(hwnd, b);
        o.repaint = true;
        return o;
    case WM_SETTEXT:
        o.passOn = o.repaint = true;
        return o;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return mouse(hwnd, b, message, pointOf(lParam));
    case WM_KEYDOWN:
    case WM_KEYUP: return key(b, message, wParam);
    }
    return Outcome::unhandled();
}

// The bevel: light from the top left, shadow at the bottom right; pushed
// in, the other way round.
void paintBevel(gdi::Painter &p, const RECT &face, bool pushed) {
    uint32_t light = pushed ? look::kDarkGrey : look::kWhite;
    uint32_t shadow = pushed ? look::kWhite : look::kDarkGrey;
    for (int i = 0; i < look::kButtonBevel; i++) {
        p.hline(face.left, face.right - 1 - i, face.top + i, light);
        p.vline(face.left + i, face.top, face.bottom - 1 - i, light);
        p.hline(face.left + i, face.right, face.bottom - 1 - i, shadow);
        p.vline(face.right - 1 - i, face.top + i, face.bottom, shadow);
    }
}

void paint(HWND hwnd, const Button &b, gdi::Painter &p, HDC) {
    RECT r = clientOf(hwnd);
    int w = r.right, h = r.bottom;
    if (w < 4 || h < 4) return;
    // The black border with its corners cut: the corner pixels keep what
    // the parent painted there.
    p.hline(1, w - 1, 0, look::kBlack);
    p.hline(1, w - 1, h - 1, look::kBlack);
    p.vline(0, 1, h - 1, look::kBlack);
    p.vline(w - 1, 1, h - 1, look::kBlack);
    int edge = 1;
    if (isDefault(hwnd)) {
        p.frame({1, 1, w - 1, h - 1}, look::kBlack);
        edge = 2;
    }
    RECT face{edge, edge, w - edge, h - edge};
    p.fill(face, look::kGrey);
    paintBevel(p, face, b.pushed);

    RECT inside{face.left + look::kButtonBevel, face.top + look::kButtonBevel,
                face.right - look::kButtonBevel, face.bottom - look::kButtonBevel};
    p.clipTo(inside);
    std::string text = textOf(hwnd);
    gdi::Font &font = p.font();
    int tw = gdi::measureMnemonic(font, text.c_str());
    int th = font.metrics().height;
    int shift = b.pushed ? 1 : 0;
    int x = (w - tw) / 2 + shift, y = (h - th) / 2 + shift;
    p.mnemonicText(x, y, text.c_str(), IsWindowEnabled(hwnd) ? look::kBlack : look::kGreyText);
    if (b.focused) {
        int gap = look::kFocusGap;
        RECT f{std::max(inside.left, x - gap - 1), std::max(inside.top, y - gap),
               std::min(inside.right, x + tw + gap + 1), std::min(inside.bottom, y + th + gap)};
        p.dottedFrame(f, look::kBlack);
    }
}

}  // namespace

LRESULT CALLBACK buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return dispatch(buttons, behave, paint, hwnd, message, wParam, lParam);
}

}  // namespace controls
