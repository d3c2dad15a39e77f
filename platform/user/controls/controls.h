// The predefined control classes: "button", "static", "edit", "listbox".
#pragma once

#include <windows.h>

namespace controls {

// Registers the four classes, owned by the given instance.  The start-up
// calls it once, before the first CreateWindow, so a dialog template's
// "BUTTON" or "EDIT" finds its class (class names match without regard to
// case).
//
// What callers may rely on, beyond the usual meaning of each message:
// - notifications reach the parent as a sent WM_COMMAND with the control's
//   id in wParam and MAKELPARAM(control, code) in lParam;
// - EM_SETSEL takes the 16-bit form: lParam = MAKELONG(start, end); an end
//   beyond the text (0xFFFF, 0x7FFF) means its end, a start of 0xFFFF
//   removes the selection;
// - an edit field sends EN_CHANGE after SetWindowText as well as after the
//   user's changes;
// - LB_SETCURSEL never notifies; the user's changes of selection do (with
//   LBS_NOTIFY).
void registerClasses(HINSTANCE system);

}  // namespace controls
