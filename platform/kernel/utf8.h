// UTF-8 as the whole layer reads it, the one rule for every reader: only
// the shortest form of a scalar value is a character; a byte that starts no
// such sequence (an overlong form, a surrogate, above U+10FFFF, cut off) is
// a character of its own, its Latin-1 letter, so any file name has a
// meaning, and the same one wherever it is measured, drawn, walked or
// handed to the desktop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kernel {

// The length (2 to 4) of the sequence a lead byte opens, 1 for a byte that
// opens none.
inline int utf8LeadLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// The length (2 to 4) of the valid multi-byte sequence at text, looking at
// no more than available bytes; 0 for a single-byte character, valid or not.
inline int utf8SequenceLength(const unsigned char *text, size_t available) {
    unsigned char lead = text[0];
    int length = utf8LeadLength(lead);
    if (length == 1) return 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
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

// The character at text, of at most available bytes (at least one): its
// code point, and in length the bytes it takes (1 for a byte of its own).
inline uint32_t utf8Character(const char *text, size_t available, int &length) {
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    int sequence = utf8SequenceLength(p, available);
    length = sequence ? sequence : 1;
    return utf8Decode(p, sequence);
}

// Where the character that starts at byte i of text ends.
inline size_t utf8Next(std::string_view text, size_t i) {
    if (i >= text.size()) return text.size();
    int length = 0;
    utf8Character(text.data() + i, text.size() - i, length);
    return i + static_cast<size_t>(length);
}

inline void utf8Append(std::string &out, uint32_t cp) {
    unsigned char bytes[4];
    int length = utf8EncodedLength(cp);
    utf8Encode(cp, length, bytes);
    out.append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(length));
}

// The text without the character its end cuts short, if it does: a text
// read up to a limit may stop inside a character, whose bytes then say
// nothing and must not turn into other characters.
inline std::string_view utf8WithoutCutEnd(std::string_view text) {
    for (size_t back = 1; back <= 3 && back <= text.size(); back++) {
        auto c = static_cast<unsigned char>(text[text.size() - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        bool cut = utf8LeadLength(c) > static_cast<int>(back);
        return cut ? text.substr(0, text.size() - back) : text;
    }
    return text;
}

// The longest start of valid UTF-8 text of at most max bytes that ends
// between two characters.
inline std::string_view utf8Prefix(std::string_view text, size_t max) {
    if (text.size() <= max) return text;
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) end--;
    return text.substr(0, end);
}

// The text as valid UTF-8, each character as the rule above reads it: what
// leaves the layer for the desktop (titles, the clipboard) says what the
// layer shows, and no invalid form can turn into a character it does not.
inline std::string utf8Sanitise(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        int length = 0;
        utf8Append(out, utf8Character(text.data() + i, text.size() - i, length));
        i += static_cast<size_t>(length);
    }
    return out;
}

}  // namespace kernel
