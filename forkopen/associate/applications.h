// The Associate dialog's Browse...: the installed applications for a
// suffix, one of which goes into the programs field.
#pragma once

#include <windows.h>

// Offers the applications for the suffix in the suffix field, or for the
// selected entry's when the field is empty, and appends the chosen one's
// desktop-file ID to the programs field.
void ChooseApplication(HWND dialog);
