// Procedure instances: the 32-bit references that stand for window and
// dialog procedures wherever the API hands a procedure around as a number
// (MakeProcInstance, GWL_WNDPROC, CallWindowProc, DialogBox).
#pragma once

#include <windows.h>

namespace procs {

// The same procedure always gets the same reference, so a window's
// GWL_WNDPROC compares equal to the class's procedure.
FARPROC forWindow(WNDPROCFN proc);
FARPROC forDialog(DLGPROCFN proc);
WNDPROCFN windowProc(FARPROC ref);  // null unless ref is a live window procedure
DLGPROCFN dialogProc(FARPROC ref);  // null unless ref is a live dialog procedure
void release(FARPROC ref);

}  // namespace procs
