// The text of startup notification's messages, which a launcher sends to
// the root window and a launched program ends: "new:" when we start a
// program whose entry asks for it, "remove:" when we are up ourselves.
#pragma once

#include <string>

#include "kernel/launch.h"

namespace display::x11 {

// A value as the message carries it: in quotes, with a backslash before
// each quote and backslash, when it holds a blank, a quote or a backslash.
std::string quotedValue(const std::string &value);

// A launch's ID, unique on the desktop: who launched it (our name, pid and
// host), what, the how-many-th of our launches, and the time of the input
// that asked for it after "_TIME", where a window manager reads it.
std::string startupId(const std::string &launcher, long pid, const std::string &host,
                      const std::string &bin, unsigned sequence, unsigned long time);

// The message that a launch has begun, with what the entry says of it;
// a field the entry lacks is left out, and a nameless one is named by its
// program.
std::string newMessage(const std::string &id, int screen, const kernel::Launch &launch);

// The message that the launch is over.
std::string removeMessage(const std::string &id);

}  // namespace display::x11
