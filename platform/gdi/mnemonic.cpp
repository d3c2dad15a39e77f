// "&x" mnemonics, as buttons, statics and menus show them: the "&" is not
// drawn, the character after it is underlined, "&&" is a literal "&" and a
// lone "&" at the end shows nothing.
#include <algorithm>
#include <cstring>
#include <vector>

#include "font.h"
#include "kernel/utf8.h"

namespace gdi {
namespace {

struct Mark {
    size_t offset;  // in the shown text
    int length;     // bytes of the underlined character
};

struct Shown {
    std::string text;
    std::vector<Mark> marks;
};

Shown parse(const char *text) {
    Shown shown;
    if (!text) return shown;
    int length = static_cast<int>(std::strlen(text));
    for (int i = 0; i < length;) {
        if (text[i] != '&') {
            shown.text += text[i++];
        } else if (i + 1 == length) {
            break;
        } else if (text[i + 1] == '&') {
            shown.text += '&';
            i += 2;
        } else {
            int n = 1;
            kernel::utf8Character(text + i + 1, static_cast<size_t>(length - i - 1), n);
            shown.marks.push_back({shown.text.size(), n});
            shown.text.append(text + i + 1, n);
            i += 1 + n;
        }
    }
    return shown;
}

}  // namespace

std::string stripMnemonic(const char *text) { return parse(text).text; }

char mnemonicByte(const char *text) {
    for (const char *p = text; p && *p; p++) {
        if (*p != '&') continue;
        if (p[1] != '&') return p[1];
        p++;
    }
    return 0;
}

int measureMnemonic(Font &font, const char *text) {
    std::string shown = parse(text).text;
    return font.measure(shown.data(), static_cast<int>(shown.size()));
}

// The underline sits one gap below the baseline, in the descent, and is as
// thick as the gap: one pixel on a 16-pixel line, more on a dense screen.
void drawMnemonic(Font &font, Surface &surface, int x, int y, const char *text, uint32_t color,
                  const Box &clip, bool underline) {
    Shown shown = parse(text);
    font.draw(surface, x, y, shown.text.data(), static_cast<int>(shown.text.size()), color, clip);
    if (!underline) return;
    const Metrics &m = font.metrics();
    int thickness = std::max(1, (m.height + m.externalLeading) / 16);
    int top = y + m.ascent + thickness;
    for (const Mark &mark : shown.marks) {
        int left = x + font.measure(shown.text.data(), static_cast<int>(mark.offset));
        int width = font.measure(shown.text.data() + mark.offset, mark.length);
        surface.fill({left, top, left + width, top + thickness}, color, clip);
    }
}

}  // namespace gdi
