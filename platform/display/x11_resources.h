// The desktop's X resources (the root's RESOURCE_MANAGER text, as xrdb
// leaves it), read without Xlib's resource manager: that one loads the
// locale's tables before it parses a line, which costs the start more than
// the whole of the rest of the read.
#pragma once

namespace display::x11 {

// The value of Xft.dpi as the resource manager would find it for the name
// "Xft.dpi" and the class "Xft.Dpi", rounded, or 0 when the text has none
// or it is no number.
int resourceDpi(const char *resources);

}  // namespace display::x11
