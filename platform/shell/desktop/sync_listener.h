// The shell's ear for WM_WININICHANGE: a hidden top-level window of the
// platform that hears the broadcast a program sends after it changed
// [Extensions] (the Associate dialog does after every Add, Change and
// Delete), and starts the desktop sync beside the program, so that the
// desktop follows at once and the program never waits for its tools.
#pragma once

#include <string>

namespace shell {

// Creates the window (once; a second call only changes the program).
// syncProgram is winopen, started as "syncProgram --sync" (startSync).
void listen(const std::string &syncProgram);
// The same with winopen beside the running program (winopenPath()), found
// when the first sync starts, not on the way to the first picture.
void listen();

}  // namespace shell
