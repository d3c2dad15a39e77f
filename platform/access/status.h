// Whether the session says assistive technology is on (status.cpp).
#pragma once

#include <string>

namespace accessibility {

// Asks the session bus at address for org.a11y.Status's IsEnabled and
// ScreenReaderEnabled: 1 when either is true, 0 when neither is (or the
// bus has no accessibility service), -1 when the bus could not be asked.
int sessionSaysOn(const std::string &address);

// The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else the socket
// in $XDG_RUNTIME_DIR; empty when there is none.
std::string sessionAddress();

}  // namespace accessibility
