// The names typed into the programs field, checked before Add or Change
// stores them.
#pragma once

#include <windows.h>

// TRUE when the programs may be stored: every name is one we can start,
// or one the user chose to keep all the same.  FALSE after a refusal or
// a name the user is correcting; the programs field then has the focus,
// its text as it was, with that name selected.
BOOL ProgramsAccepted(HWND dialog, LPCSTR programs);
