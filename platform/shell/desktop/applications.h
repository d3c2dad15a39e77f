// The desktop's installed applications as programs that WinExec starts:
// a desktop-file ID is looked up where the desktop looks, and started as
// the desktop starts it.
#pragma once

#include <optional>
#include <string>

#include "shell/desktop/keyfile.h"

namespace shell {

// The entry of the application the ID names, as a start reads it, with
// its path; nothing, with why, when it is not installed, is hidden, is not
// an application or its TryExec program is missing.
std::optional<KeyFile> applicationEntry(const std::string &id, std::string &path, std::string &why);

// Gives the layer's WinExec and GetProgramTitle the desktop's knowledge of
// its applications (kernel::installApplications).  A program that never
// calls it starts plain programs only.
void installApplications();

}  // namespace shell
