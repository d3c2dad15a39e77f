// Lookups in the program's resource directory.
#pragma once

#include <windows.h>

namespace resources {

// The directory of a program that has no resources.
extern const RESOURCEDIR none;

// Makes DIRECTORY the one looked in; it must live as long as the process.
void install(const RESOURCEDIR &directory);

bool sameName(LPCSTR a, LPCSTR b);  // without regard to case (A to Z)
const DLGTEMPLATE *dialog(LPCSTR name);
const ICONRES *icon(LPCSTR name);
LPCSTR string(UINT id);

}  // namespace resources
