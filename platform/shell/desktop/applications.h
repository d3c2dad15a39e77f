// The desktop's installed applications as programs that WinExec starts:
// a desktop-file ID is looked up where the desktop looks, and started as
// the desktop starts it.
#pragma once

namespace shell {

// Gives the layer's WinExec and GetProgramTitle the desktop's knowledge of
// its applications (kernel::installApplications).  A program that never
// calls it starts plain programs only.
void installApplications();

}  // namespace shell
