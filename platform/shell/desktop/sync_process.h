// How a program starts the desktop sync: "winopen --sync", a process of its
// own that the program does not wait for.  Whether the sync then runs is
// decided there alone (winopen's desktop commands: DesktopSync in WIN.INI
// [windows]), so every way of starting it obeys the same switch.
#pragma once

#include <string>

namespace shell {

// Starts "syncProgram --sync" on its own and does not wait for it; false,
// with why, when it could not be started.
bool startSync(const std::string &syncProgram, std::string &why);

// winopen beside the running program (both are installed together).
std::string winopenPath();

}  // namespace shell
