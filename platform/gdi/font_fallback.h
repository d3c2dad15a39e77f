// The installed fonts, asked through fontconfig for a character that the
// two faces lack (CJK, other scripts).  fontconfig is loaded with dlopen on
// the first such character, so a start whose text the built-in faces hold
// loads nothing new.
#pragma once

#include <cstdint>
#include <string>

namespace gdi::fallback {

struct FontFile {
    std::string path;
    int index = 0;  // of the face in a collection (.ttc)
};

// The installed scalable font nearest the face's style (a bold sans, or a
// monospace) that has the character; false when none has it or fontconfig
// cannot be had.
bool find(uint32_t codepoint, bool monospace, FontFile &out);

}  // namespace gdi::fallback
