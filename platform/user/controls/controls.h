// The predefined control classes: "button", "static", "edit", "listbox".
#pragma once

#include <windows.h>

namespace controls {
void registerClasses(HINSTANCE system);
}
