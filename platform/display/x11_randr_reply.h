// The monitors of a RandR GetMonitors reply, read from its bytes alone,
// so that what the X server sends is checked in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display.h"

namespace display::x11 {

// The monitors the reply's data holds: count of them told, each one's 24
// bytes and then its outputs' numbers.  A monitor that does not fit in
// the data, and those after it, are not there; one without an area is
// none.
std::vector<Monitor> monitorsInReply(const char *data, size_t size, uint32_t count);

}  // namespace display::x11
