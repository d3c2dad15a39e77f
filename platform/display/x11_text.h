// Text between the program's bytes and X's encodings.
#pragma once

#include <string>

namespace display::x11 {

void appendUtf8(std::string &out, unsigned codepoint);
// The program's bytes as valid UTF-8: a byte outside any UTF-8 sequence
// stands for its Latin-1 character, as the layer draws it.
std::string validUtf8(const std::string &bytes);
// The same as Latin-1, for X's old STRING type; other characters are '?'.
std::string latin1(const std::string &bytes);
std::string fromLatin1(const std::string &bytes);

}  // namespace display::x11
