// The shell's ear for WM_WININICHANGE: a hidden top-level window of the
// platform that hears the broadcast a program sends after it changed
// [Extensions] (the Associate dialog does after every Add, Change and
// Delete), and starts the desktop sync beside the program, so that the
// desktop follows at once and the program never waits for its tools.
#pragma once

#include <string>

namespace shell {

// Creates the window (once; a second call only changes the program).
// syncProgram is the opener, started as "syncProgram --sync"; the start-up
// passes opener().
void listen(const std::string &syncProgram);

// Starts "syncProgram --sync" on its own and does not wait for it; false,
// with why, when it could not be started.  Neither starts a sync for a
// profile other than the user's own (followsThisProfile()): the
// user's desktop follows the user's profile only.
bool startSync(const std::string &syncProgram, std::string &why);

// Whether the running program's profile is the user's own (the default
// WIN.INI, or $WININI naming that very file): only that one is followed by
// the desktop on its own; another is synced only when asked.
bool followsThisProfile();

// winopen beside the running program (both are installed together).
std::string opener();

}  // namespace shell
