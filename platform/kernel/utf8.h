// UTF-8 as the kernel's text routines see it: a valid sequence is one
// character, and a byte that starts no valid sequence is a character of its
// own (shown as its Latin-1 letter), so any file name has a meaning.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kernel {

// The length (2 to 4) of the valid multi-byte sequence at text, looking at
// no more than available bytes; 0 for a single-byte character, valid or not.
inline int utf8SequenceLength(const unsigned char *text, size_t available) {
    unsigned char lead = text[0];
    int length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (available < static_cast<size_t>(length)) return 0;
    if (text[1] < low || text[1] > high) return 0;
    for (int i = 2; i < length; i++)
        if ((text[i] & 0xC0) != 0x80) return 0;
    return length;
}

// The code point of a valid sequence of the given length.
inline uint32_t utf8Decode(const unsigned char *text, int length) {
    if (length == 0) return text[0];
    uint32_t cp = text[0] & (0xFF >> (length + 1));
    for (int i = 1; i < length; i++) cp = (cp << 6) | (text[i] & 0x3F);
    return cp;
}

// Writes the code point in exactly length bytes (it must need that many).
inline void utf8Encode(uint32_t cp, int length, unsigned char *out) {
    static const unsigned char leads[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (int i = length - 1; i > 0; i--) {
        out[i] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        cp >>= 6;
    }
    out[0] = static_cast<unsigned char>(leads[length] | cp);
}

// The number of bytes a code point needs.
inline int utf8EncodedLength(uint32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

}  // namespace kernel
