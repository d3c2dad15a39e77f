// The program's strings are bytes, mostly UTF-8; X wants UTF-8 for its
// new properties and Latin-1 for its old ones.
#include "x11_text.h"

#include <vector>

namespace display::x11 {

namespace {

std::vector<unsigned> codepoints(const std::string &bytes) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < bytes.size();) {
        unsigned char c = bytes[i];
        int n = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
        unsigned cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        bool ok = c < 0x80 || n > 1;
        for (int k = 1; ok && k < n; k++) {
            if (i + k >= bytes.size() || ((unsigned char)bytes[i + k] & 0xC0) != 0x80) ok = false;
            else cp = cp << 6 | ((unsigned char)bytes[i + k] & 0x3F);
        }
        if (!ok) n = 1, cp = c;
        out.push_back(cp);
        i += n;
    }
    return out;
}

}  // namespace

void appendUtf8(std::string &out, unsigned cp) {
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | cp >> 6);
        out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += (char)(0xE0 | cp >> 12);
        out += (char)(0x80 | (cp >> 6 & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    } else {
        out += (char)(0xF0 | cp >> 18);
        out += (char)(0x80 | (cp >> 12 & 0x3F));
        out += (char)(0x80 | (cp >> 6 & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

std::string validUtf8(const std::string &bytes) {
    std::string out;
    for (unsigned cp : codepoints(bytes)) appendUtf8(out, cp);
    return out;
}

std::string latin1(const std::string &bytes) {
    std::string out;
    for (unsigned cp : codepoints(bytes)) out += cp < 0x100 ? (char)cp : '?';
    return out;
}

std::string fromLatin1(const std::string &bytes) {
    std::string out;
    for (unsigned char c : bytes) appendUtf8(out, c);
    return out;
}

}  // namespace display::x11
