// winopen's part in the desktop sync, kept out of its main() so that the
// tool's own argument handling stays its own: the --sync and --release
// commands, and the fallback for a file of a claimed type whose suffix has
// no [Extensions] command.
#pragma once

#include <optional>
#include <string>

namespace shell {

// The exit code of "winopen --sync" or "winopen --release"; nothing when
// the arguments are neither.  tell shows what the user must hear at once
// (a suffix just associated that the desktop was left alone for).
std::optional<int> desktopCommand(int argc, char **argv, void (*tell)(const std::string &));

// Starts the file (an absolute path) with the default its type had before
// the sync claimed it, so that claiming text/plain for .txt never breaks a
// README.  False when the type has no recorded previous default (why
// empty) or it could not be started (why says so).
bool openWithPreviousDefault(const std::string &file, std::string &why);

}  // namespace shell
