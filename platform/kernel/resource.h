// Lookups in the program's resource directory.
#pragma once

#include <windows.h>

namespace resources {

bool sameName(LPCSTR a, LPCSTR b);  // without regard to case (A to Z)
const DLGTEMPLATE *dialog(LPCSTR name);
const ICONRES *icon(LPCSTR name);
LPCSTR string(UINT id);

}  // namespace resources
