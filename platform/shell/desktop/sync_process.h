// How a program starts the desktop sync: "winopen --sync", a process of its
// own that the program does not wait for.  Whether the sync then runs is
// decided there alone (winopen's desktop commands: DesktopSync in WIN.INI
// [windows]), so every way of starting it obeys the same switch.
#pragma once

#include <string>

namespace shell {

// Who started a sync after a change: the dialog (through the listener),
// which the sync then tells in a box of what the user must hear at once,
// or a tool such as winini, which hears it on standard error.  A sync
// started so follows only the user's own profile; "winopen --sync" by hand
// follows any.
enum class SyncStart { FromDialog, FromTool };

// Starts "syncProgram --sync" with the start's mark on its own and does not
// wait for it; false, with why, when it could not be started.
bool startSync(const std::string &syncProgram, std::string &why, SyncStart start = SyncStart::FromTool);

// The marks of the two starts on winopen's command line.
constexpr const char *kFromDialog = "--from-dialog";
constexpr const char *kFromTool = "--after-change";

// winopen beside the running program (both are installed together).
std::string winopenPath();

}  // namespace shell
