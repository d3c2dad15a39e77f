// The keyboard extension, taken up after the first picture.  Xlib takes it
// up while it opens the display, two round trips (its opcode, then its
// version) before anything can be drawn; the first picture needs no key,
// so the display is opened with the extension put off, and it is taken up
// at the first wait, before the first key is read (finishSetUp).
#include "x11_backend.h"

#include <X11/Xlibint.h>

namespace display::x11 {

Display *openDisplay(const char *name) {
    XkbIgnoreExtension(True);
    Display *dpy = XOpenDisplay(name);
    XkbIgnoreExtension(False);
    return dpy;
}

// Put off, the extension left the display marked as without it.  It is
// asked for as Xlib would have asked (the versions given let it past the
// mark), and the mark goes once the server has said yes.  A server without
// it keeps the mark, and keys go by the core protocol's map.
void X11Backend::takeKeyboardExtension() {
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbUseExtension(dpy_, &major, &minor)) return;
    Display *dpy = dpy_;  // the locking macros name it so
    LockDisplay(dpy);
    dpy->flags = dpy->flags & ~XlibDisplayNoXkb;
    UnlockDisplay(dpy);
}

}  // namespace display::x11
