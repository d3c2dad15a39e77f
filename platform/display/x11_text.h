// Text between the program's bytes and X's old encoding; X's UTF-8 is
// kernel::utf8Sanitise's.
#pragma once

#include <string>

namespace display::x11 {

// The program's bytes as Latin-1, for X's old STRING type; other
// characters are '?'.
std::string latin1(const std::string &bytes);
std::string fromLatin1(const std::string &bytes);

}  // namespace display::x11
