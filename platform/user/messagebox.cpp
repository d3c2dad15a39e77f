// Message boxes: a small modal dialog made on the fly from the dialog
// manager's parts, sized to its text: the icon, the text wrapped to at
// most half the screen's width, and under them its buttons in a centred
// row: OK alone, or Yes and No for a question.
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dialog.h"
#include "gdi/dc.h"
#include "gdi/font.h"
#include "gdi/painter.h"
#include "internal.h"
#include "look.h"

namespace {

// The text is a child window of its own, id -1 as on the platform, so
// that it can be found in the window tree with the whole text as its own.
// It draws the text as it is: a "&" in a file name is not a mnemonic.
constexpr const char *kTextClass = "messagetext";
constexpr int kTextId = -1;

enum class Icon { None, Exclamation, Information };

// The buttons of a box, left to right.
struct Answer {
    int id;
    const char *text;
};
const Answer kOk[] = {{IDOK, "OK"}};
const Answer kYesNo[] = {{IDYES, "&Yes"}, {IDNO, "&No"}};

struct Layout {
    RECT window{}, icon{}, text{};
    std::vector<RECT> buttons;
};

// The icon of each box that is open, with its place in the client area.
struct BoxIcon {
    Icon icon = Icon::None;
    RECT rect{};
};
std::map<HWND, BoxIcon> boxIcons;

gdi::Font &systemFont() { return gdi::Font::get(gdi::Face::System); }

int lineHeight() {
    const gdi::Metrics &m = systemFont().metrics();
    return m.height + m.externalLeading;
}

int measure(const std::string &s) { return systemFont().measure(s.data(), (int)s.size()); }

// The longest head of a word that fits, cut between UTF-8 characters, and
// at least one character so that wrapping always advances.
size_t fittingHead(const std::string &word, int maxWidth) {
    size_t best = 0;
    for (size_t i = 1; i <= word.size(); i++) {
        if (i < word.size() && ((unsigned char)word[i] & 0xC0) == 0x80) continue;
        if (measure(word.substr(0, i)) > maxWidth) break;
        best = i;
    }
    if (best == 0) {
        best = 1;
        while (best < word.size() && ((unsigned char)word[best] & 0xC0) == 0x80) best++;
    }
    return best;
}

// Greedy wrapping at blanks, each line feed starting a new line; a word
// wider than a line is cut.  Wrapping the lines again at the width of the
// widest gives the same lines, so the text window re-wraps to its width.
std::vector<std::string> wrap(const std::string &text, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t stop = text.find('\n', start);
        std::string paragraph = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        paragraph.erase(std::remove(paragraph.begin(), paragraph.end(), '\r'), paragraph.end());
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            if (paragraph[at] == ' ') {
                at++;
                continue;
            }
            size_t end = paragraph.find(' ', at);
            std::string word = paragraph.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? paragraph.size() : end;
            std::string joined = line.empty() ? word : line + " " + word;
            if (measure(joined) <= maxWidth) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            while (measure(word) > maxWidth) {
                size_t head = fittingHead(word, maxWidth);
                lines.push_back(word.substr(0, head));
                word.erase(0, head);
            }
            line = word;
        }
        lines.push_back(line);
        if (stop == std::string::npos) break;
        start = stop + 1;
    }
    return lines;
}

LRESULT CALLBACK textWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        gdi::Painter painter(hdc);
        RECT client;
        GetClientRect(hwnd, &client);
        std::string text(GetWindowTextLength(hwnd) + 1, '\0');
        text.resize(GetWindowText(hwnd, text.data(), (int)text.size()));
        int y = 0;
        if (painter.ok())
            for (const std::string &line : wrap(text, client.right - client.left)) {
                painter.text(0, y, line, look::kWindowText);
                y += lineHeight();
            }
        EndPaint(hwnd, &ps);
        return 0;
    }
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool registerTextClass() {
    if (user::findClass(kTextClass)) return true;
    WNDCLASS wc{};
    wc.lpfnWndProc = textWindowProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = CreateSolidBrush(gdi::toColorRef(look::kDialog));
    wc.lpszClassName = kTextClass;
    return RegisterClass(&wc) != FALSE;
}

void fillRow(gdi::Painter &p, int x0, int x1, int y, uint32_t color) {
    if (x1 > x0) p.fill({x0, y, x1, y + 1}, color);
}

// A yellow triangle outlined in black, with a black "!".
void drawExclamation(gdi::Painter &p, const RECT &r) {
    int size = r.right - r.left, cx = r.left + size / 2;
    int top = r.top + 1, bottom = r.top + size - 2;
    for (int y = top; y <= bottom; y++) {
        int half = (y - top) * (size / 2 - 1) / std::max(1, bottom - top);
        fillRow(p, cx - half, cx + half + 1, y, look::kIconOutline);
        if (y < bottom) fillRow(p, cx - half + 1, cx + half, y, look::kExclamationFill);
    }
    int w = std::max(2, size / 10);
    p.fill({cx - w / 2, r.top + size * 3 / 8, cx - w / 2 + w, r.top + size * 11 / 16},
           look::kExclamationInk);
    p.fill({cx - w / 2, r.top + size * 3 / 4, cx - w / 2 + w, r.top + size * 3 / 4 + w},
           look::kExclamationInk);
}

// The half-width of a disc's row, sqrt(n) to the nearest pixel, in
// integers: the program needs no maths library for one icon.
int roundedRoot(int n) {
    int r = 0;
    while ((r + 1) * (r + 1) <= n) r++;
    return n > r * r + r ? r + 1 : r;
}

// A white disc outlined in black, with a dark blue "i".
void drawInformation(gdi::Painter &p, const RECT &r) {
    int size = r.right - r.left, cx = r.left + size / 2, cy = r.top + size / 2;
    int radius = size / 2 - 1;
    for (int dy = -radius; dy <= radius; dy++) {
        int outer = roundedRoot(radius * radius - dy * dy);
        fillRow(p, cx - outer, cx + outer + 1, cy + dy, look::kIconOutline);
        int inner2 = (radius - 1) * (radius - 1) - dy * dy;
        if (inner2 >= 0) {
            int inner = roundedRoot(inner2);
            fillRow(p, cx - inner, cx + inner + 1, cy + dy, look::kInformationFill);
        }
    }
    int w = std::max(2, size / 8);
    p.fill({cx - w / 2, r.top + size / 4, cx - w / 2 + w, r.top + size / 4 + w},
           look::kInformationInk);
    p.fill({cx - w / 2, r.top + size / 4 + 2 * w, cx - w / 2 + w, r.top + size * 3 / 4},
           look::kInformationInk);
}

BOOL CALLBACK boxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        // Enter presses the focused button, so the default one takes the
        // focus: a question whose default is No is not answered Yes by a
        // key pressed on the way.
        HWND no = GetDlgItem(box, IDNO);
        if (!no || (GetWindowLong(no, GWL_STYLE) & 0x0F) != BS_DEFPUSHBUTTON) return TRUE;
        SetFocus(no);
        return FALSE;
    }
    case WM_COMMAND:
        // Escape and closing the box take back a question, and are OK to a
        // box that has nothing to ask.
        if (wParam == IDCANCEL) EndDialog(box, GetDlgItem(box, IDNO) ? IDNO : IDOK);
        else if (wParam == IDOK || wParam == IDYES || wParam == IDNO) EndDialog(box, (int)wParam);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(box, &ps);
        gdi::Painter painter(hdc);
        auto it = boxIcons.find(box);
        if (painter.ok() && it != boxIcons.end()) {
            if (it->second.icon == Icon::Exclamation) drawExclamation(painter, it->second.rect);
            if (it->second.icon == Icon::Information) drawInformation(painter, it->second.rect);
        }
        EndPaint(box, &ps);
        return TRUE;
    }
    }
    return FALSE;
}

Icon iconOf(WORD type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONEXCLAMATION: return Icon::Exclamation;
    case MB_ICONINFORMATION: return Icon::Information;
    }
    return Icon::None;
}

RECT at(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

// The box's client area: margins of 8 by 6 dialog units round the icon and
// the text side by side, and under them the buttons, 40 by 14 units as a
// dialog's buttons are, 6 units apart; wide enough for the caption and the
// buttons, and centred on the screen.
Layout layOut(const std::string &text, const std::string &caption, Icon icon, int buttons) {
    int marginX = dialog::unitsToPixelsX(8), marginY = dialog::unitsToPixelsY(6);
    int gap = dialog::unitsToPixelsX(6);
    int buttonWidth = dialog::unitsToPixelsX(40), buttonHeight = dialog::unitsToPixelsY(14);
    int iconSize = icon == Icon::None ? 0 : std::max(16, GetSystemMetrics(SM_CXICON));
    int iconPart = iconSize ? iconSize + gap : 0;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT frame = dialog::frameInsets(WS_POPUP | WS_CAPTION);

    // Half the screen's width as a rule; a text that would then make the box
    // taller than the screen may take the whole width.
    int chrome = frame.left + frame.right + 2 * marginX + iconPart;
    int narrowest = 8 * systemFont().metrics().aveCharWidth;
    std::vector<std::string> lines = wrap(text, std::max(screenWidth / 2 - chrome, narrowest));
    int tallest = screenHeight - frame.top - frame.bottom - 3 * marginY - buttonHeight;
    if ((int)lines.size() * lineHeight() > tallest)
        lines = wrap(text, std::max(screenWidth - chrome, narrowest));
    int textWidth = 1;
    for (const std::string &line : lines) textWidth = std::max(textWidth, measure(line));
    int textHeight = (int)lines.size() * lineHeight();

    int contentWidth = iconPart + textWidth;
    int captionWidth = measure(caption) + 4 * systemFont().metrics().aveCharWidth;
    int rowWidth = buttons * buttonWidth + (buttons - 1) * gap;
    int clientWidth = std::max({contentWidth + 2 * marginX, captionWidth, rowWidth + 2 * marginX});
    int bodyHeight = std::max(iconSize, textHeight);
    int clientHeight = marginY + bodyHeight + marginY + buttonHeight + marginY;

    Layout l;
    int left = (clientWidth - contentWidth) / 2;
    l.icon = at(left, marginY + (bodyHeight - iconSize) / 2, iconSize, iconSize);
    l.text = at(left + iconPart, marginY + (bodyHeight - textHeight) / 2, textWidth, textHeight);
    for (int i = 0; i < buttons; i++)
        l.buttons.push_back(at((clientWidth - rowWidth) / 2 + i * (buttonWidth + gap),
                               marginY + bodyHeight + marginY, buttonWidth, buttonHeight));
    int width = clientWidth + frame.left + frame.right;
    int height = clientHeight + frame.top + frame.bottom;
    l.window = at((screenWidth - width) / 2, (screenHeight - height) / 2, width, height);
    return l;
}

}  // namespace

// Modal over its owner like a dialog (a hidden owner or none will do: the
// program shows boxes before its window is ever shown).
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, WORD type) {
    std::string body = text ? text : "", title = caption ? caption : "Error";
    if (!IsWindow(owner)) owner = 0;
    if (!registerTextClass()) return 0;
    Icon icon = iconOf(type);
    bool question = (type & MB_TYPEMASK) == MB_YESNO;
    const Answer *answers = question ? kYesNo : kOk;
    int count = question ? 2 : 1;
    int byDefault = question && (type & MB_DEFBUTTON2) ? 1 : 0;
    Layout l = layOut(body, title, icon, count);
    HWND box = dialog::createDialog(WS_POPUP | WS_CAPTION, title.c_str(), l.window, owner, 0, boxProc);
    if (!box) return 0;
    bool made = dialog::addControl(box, kTextClass, kTextId, body.c_str(), WS_VISIBLE, l.text, 0);
    for (int i = 0; made && i < count; i++)
        made = dialog::addControl(box, "button", answers[i].id, answers[i].text,
                                  WS_VISIBLE | WS_TABSTOP | (i == byDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                  l.buttons[i], 0);
    if (!made) {
        dialog::discard(box);
        return 0;
    }
    boxIcons[box] = {icon, l.icon};
    int result = dialog::runModal(box, owner);
    boxIcons.erase(box);
    return result;
}
