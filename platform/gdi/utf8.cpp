#include "font.h"

namespace gdi {
namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Only shortest forms of scalar values count as UTF-8: an overlong form, a
// surrogate or a cut-off sequence is taken byte by byte as Latin-1, so a
// file name in an 8-bit code page still shows as its letters.
uint32_t decodeUtf8(const char *text, int count, int &length) {
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    unsigned char c = s[0];
    length = 1;
    int need = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c < 0x80 || need == 0 || c > 0xF4 || need >= count) return c;
    uint32_t cp = c & (0x3F >> need);
    for (int i = 1; i <= need; i++) {
        if (!continuation(s[i])) return c;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return c;
    length = need + 1;
    return cp;
}

}  // namespace gdi
