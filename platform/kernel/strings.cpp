// The kernel's string routines.  Texts are zero-terminated 8-bit bytes; a
// null pointer reads as the empty text, as the platform's routines treat it,
// so a careless caller gets nothing rather than a crash.

#include <windows.h>

#include <cstring>
#include <locale.h>
#include <wctype.h>

#include "kernel/utf8.h"

namespace {

const char *orEmpty(LPCSTR s) { return s ? s : ""; }

unsigned char foldAtoZ(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The case tables of C.UTF-8, opened on their own so that upper-casing
// never changes the locale of the process (which would change how every
// other library in it formats and compares).  Null when the locale is not
// installed; then only Latin-1 letters are known.
locale_t utf8Locale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

uint32_t upperOf(uint32_t cp) {
    if (locale_t locale = utf8Locale()) return towupper_l(static_cast<wint_t>(cp), locale);
    bool latin1Lower = cp >= 0xE0 && cp <= 0xFE && cp != 0xF7;
    return latin1Lower ? cp - 0x20 : cp;
}

// Upper-cases the character of the given encoded length at p in place, when
// its upper case is encoded in as many bytes; otherwise leaves it.
void upperCharacter(unsigned char *p, int length) {
    uint32_t cp = kernel::utf8Decode(p, length);
    uint32_t upper = upperOf(cp);
    bool surrogate = upper >= 0xD800 && upper <= 0xDFFF;
    if (upper == cp || surrogate || upper > 0x10FFFF) return;
    if (kernel::utf8EncodedLength(upper) != length) return;
    kernel::utf8Encode(upper, length, p);
}

}  // namespace

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
    if (!dest) return nullptr;
    return std::strcpy(dest, orEmpty(src));
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
    if (!dest) return nullptr;
    return std::strcat(dest, orEmpty(src));
}

int lstrlen(LPCSTR s) { return static_cast<int>(std::strlen(orEmpty(s))); }

int lstrcmp(LPCSTR a, LPCSTR b) {
    int order = std::strcmp(orEmpty(a), orEmpty(b));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Folds only A to Z: the program compares option values and suffix names
// this way, and no other letter may count as equal to a different one.
int lstrcmpi(LPCSTR a, LPCSTR b) {
    auto *p = reinterpret_cast<const unsigned char *>(orEmpty(a));
    auto *q = reinterpret_cast<const unsigned char *>(orEmpty(b));
    while (*p && foldAtoZ(*p) == foldAtoZ(*q)) {
        p++;
        q++;
    }
    int order = foldAtoZ(*p) - foldAtoZ(*q);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// a to z always.  A letter beyond ASCII is upper-cased only when its upper
// case takes the same number of bytes, so the text keeps its length (callers
// upper-case fixed buffers in place) and valid UTF-8 stays valid.  A byte
// that starts no valid sequence is left as it is: guessing at its case could
// turn it into the start of a sequence that swallows the following bytes.
LPSTR AnsiUpper(LPSTR s) {
    if (!s) return s;
    auto *p = reinterpret_cast<unsigned char *>(s);
    size_t left = std::strlen(s);
    while (left > 0) {
        int length = kernel::utf8SequenceLength(p, left);
        if (length == 0) {
            if (*p >= 'a' && *p <= 'z') *p = static_cast<unsigned char>(*p - 'a' + 'A');
            length = 1;
        } else {
            upperCharacter(p, length);
        }
        p += length;
        left -= static_cast<size_t>(length);
    }
    return s;
}

LPSTR AnsiNext(LPCSTR s) {
    if (!s) return nullptr;
    auto *p = reinterpret_cast<const unsigned char *>(s);
    if (*p == 0) return const_cast<LPSTR>(s);
    // A sequence is at most four bytes: no need to measure the rest.
    int length = kernel::utf8SequenceLength(p, strnlen(s, 4));
    return const_cast<LPSTR>(s + (length ? length : 1));
}

DWORD AnsiCharacter(LPCSTR s) {
    if (!s || !*s) return 0;
    int length = 0;
    return kernel::utf8Character(s, strnlen(s, 4), length);
}
