// winopen's part in the desktop sync, kept out of its main() so that the
// tool's own argument handling stays its own: the --sync and --release
// commands, and the fallback for a file of a claimed type whose suffix has
// no [Extensions] command.
#pragma once

#include <optional>
#include <string>

namespace shell {

// The exit code of "winopen --sync" or "winopen --release"; nothing when
// the arguments are neither.  Findings go to standard error; a sync that
// the dialog started ("--sync --from-dialog") also tells, once, through
// tell, what the user must hear at once (the suffixes just associated that
// the desktop was left alone for).  With the sync off, --sync gives back
// what an earlier sync claimed.
std::optional<int> desktopCommand(int argc, char **argv, void (*tell)(const std::string &));

// Whether the running program's profile is the user's own (the default
// WIN.INI, or $WININI naming that very file): only that one is followed by
// a sync started after a change; another is synced only when asked by
// hand.
bool followsThisProfile();

// Whether the file is one the desktop runs as a program (a script, an
// executable, a desktop entry, by its type and the types that is a kind
// of).  The opener never hands such a file to an [Extensions] command: it
// reaches us only because a type it is a kind of (text/plain) was claimed,
// and the command may well be its interpreter.
bool mustNotRun(const std::string &file);

// Starts the file (an absolute path) with the default its type had before
// the sync claimed it, so that claiming text/plain for .txt never breaks a
// README.  It is started as the button menu starts an application (the
// hook shell::installApplications gives: its Exec, Path and terminal).
// False when the type has no recorded previous default (why empty) or it
// could not be started (why says so).
bool openWithPreviousDefault(const std::string &file, std::string &why);

}  // namespace shell
