// libX11 is opened when the X11 backend starts, not by the loader at exec:
// a start on Wayland then maps none of it, and a start on X11 loads the
// same libraries as before, only a moment later.  Each Xlib function the
// backend calls is a pointer of the same name in display::x11, which the
// backend's own code finds before Xlib's declaration of it; a call from
// anywhere else would need libX11 linked, so the build catches it.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <string>

// Those a start calls before its first picture, found when libX11 is
// opened.
#define FORKOPEN_XLIB_FUNCTIONS(F) \
    F(XChangeProperty) F(XChangeWindowAttributes) F(XCheckTypedWindowEvent) F(XCreateColormap) \
    F(XCreateGC) F(XCreateIC) F(XCreateImage) F(XCreatePixmap) F(XCreateSimpleWindow) \
    F(XCreateWindow) F(XEventsQueued) F(XFilterEvent) F(XFlush) F(XFree) F(XFreePixmap) \
    F(XGetErrorText) F(XGetWindowAttributes) F(XGetWindowProperty) F(XListPixmapFormats) \
    F(XMapWindow) F(XMatchVisualInfo) F(XMaxRequestSize) F(XNextEvent) F(XOpenDisplay) \
    F(XPending) F(XPutImage) F(XQueryExtension) F(XQueryPointer) F(XRaiseWindow) \
    F(XResourceManagerString) F(XSelectInput) F(XSendEvent) F(XSetClassHint) \
    F(XSetErrorHandler) F(XSetIOErrorHandler) F(XSetInputFocus) F(XSetTransientForHint) \
    F(XSetWMHints) F(XSetWMNormalHints) F(XSync) F(XkbIgnoreExtension)

// The rest, found all at once the first time any of them is called
// (x11_lib.cpp): the first picture waits for no lookup it does not need.
#define FORKOPEN_XLIB_LATER(F) \
    F(XCloseDisplay) F(XCloseIM) F(XConvertSelection) F(XCreateFontCursor) F(XDefineCursor) \
    F(XDeleteProperty) F(XDestroyIC) F(XDestroyWindow) F(XFreeCursor) F(XFreeEventData) \
    F(XFreeGC) F(XGetEventData) F(XGetSelectionOwner) F(XIconifyWindow) F(XInternAtoms) \
    F(XKeysymToKeycode) \
    F(XLookupKeysym) F(XMoveResizeWindow) F(XOpenIM) \
    F(XRefreshKeyboardMapping) F(XSetICFocus) F(XSetLocaleModifiers) F(XSetSelectionOwner) \
    F(XTranslateCoordinates) F(XUndefineCursor) F(XUnmapWindow) F(XUnsetICFocus) \
    F(XWithdrawWindow) F(XkbLookupKeySym) F(XkbSetDetectableAutoRepeat) F(XkbUseExtension) \
    F(Xutf8LookupString)

struct _XInternalAsync;  // Xlib's handler of a reply that comes unasked

namespace display::x11 {

#define FORKOPEN_XLIB_POINTER(name) extern decltype(&::name) name;
FORKOPEN_XLIB_FUNCTIONS(FORKOPEN_XLIB_POINTER)
FORKOPEN_XLIB_LATER(FORKOPEN_XLIB_POINTER)
#undef FORKOPEN_XLIB_POINTER

// Xlib's own request calls, for the RandR requests that no libXrandr is
// loaded for (x11_monitors.cpp) and the start-up's questions
// (x11_questions.cpp).  Their header defines min and max as
// macros, so their types are written out here.
extern Status (*_XReply)(Display *, xReply *, int, Bool);
extern void *(*_XGetRequest)(Display *, CARD8, size_t);
extern void (*_XSend)(Display *, const char *, long);
extern void (*_XRead)(Display *, char *, long);
extern void (*_XEatDataWords)(Display *, unsigned long);
extern char *(*_XGetAsyncReply)(Display *, char *, xReply *, char *, int, int, Bool);
extern void (*_XDeqAsyncHandler)(Display *, struct ::_XInternalAsync *);
#define FORKOPEN_XLIB_REQUESTS(F) \
    F(_XReply) F(_XGetRequest) F(_XSend) F(_XRead) F(_XEatDataWords) F(_XGetAsyncReply) \
    F(_XDeqAsyncHandler)

// Opens libX11 and finds each function; false, with the reason, when
// either fails.  Once open it stays open for the life of the process.
bool openXlib(std::string &why);

}  // namespace display::x11
