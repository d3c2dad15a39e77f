// The program's strings are bytes, mostly UTF-8; X wants UTF-8 for its
// new properties (kernel::utf8Sanitise) and Latin-1 for its old ones.
#include "x11_text.h"

#include "kernel/utf8.h"

namespace display::x11 {

std::string latin1(const std::string &bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        int length = 0;
        uint32_t cp = kernel::utf8Character(bytes.data() + i, bytes.size() - i, length);
        out += cp < 0x100 ? static_cast<char>(cp) : '?';
        i += static_cast<size_t>(length);
    }
    return out;
}

std::string fromLatin1(const std::string &bytes) {
    std::string out;
    for (unsigned char c : bytes) kernel::utf8Append(out, c);
    return out;
}

}  // namespace display::x11
