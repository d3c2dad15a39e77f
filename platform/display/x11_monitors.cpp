// The monitors RandR splits the X screen into, and the pointer that tells
// which of them the user looks at.  The two RandR requests go out through
// Xlib itself: libXrandr, and the two libraries it needs, would cost more
// to load (a quarter of a millisecond and 150 KB) than the round trips
// the question takes: one of its own, and one it shares with the atoms
// (x11_questions.cpp).
#include "x11_backend.h"
#include "x11_randr_reply.h"

#include <X11/Xlibint.h>
#include <X11/extensions/randr.h>
#include <X11/extensions/randrproto.h>

#include <cstring>

namespace display::x11 {
namespace {

// A server whose RandR is older than 1.5 has no monitors to tell and
// answers the request with an error, which is no fault to report.
int requestsOpcode = -1;
XErrorHandler reportError = nullptr;

int onError(Display *dpy, XErrorEvent *e) {
    if (e->request_code == requestsOpcode && e->minor_code == X_RRGetMonitors) return 0;
    return reportError ? reportError(dpy, e) : 0;
}

// The active monitors, from the data after the reply's 32 bytes.
std::vector<Monitor> readMonitors(Display *dpy, int opcode, Window root) {
    std::vector<Monitor> out;
    xRRGetMonitorsReq *req;
    GetReq(RRGetMonitors, req);
    req->reqType = (CARD8)opcode;
    req->randrReqType = X_RRGetMonitors;
    req->window = (CARD32)root;
    req->get_active = xTrue;
    xRRGetMonitorsReply reply;
    if (!_XReply(dpy, (xReply *)&reply, 0, xFalse)) return out;
    // More than a screen could have is no answer to trust.
    if (reply.length > 65536) {
        _XEatDataWords(dpy, reply.length);
        return out;
    }
    std::vector<char> data((size_t)reply.length * 4);
    if (!data.empty()) _XRead(dpy, data.data(), (long)data.size());
    out = monitorsInReply(data.data(), data.size(), reply.nmonitors);
    return out;
}

}  // namespace

// The server's monitors, also those `xrandr --setmonitor` made up.  A
// server without RandR 1.5 shows one screen, as it always has.  The
// version is not asked for: that would be another round trip on the way
// to the first paint.
std::vector<Monitor> X11Backend::monitors() {
    takeAnswers();
    int opcode = randrOpcode_, event = 0, error = 0;
    if (opcode < 0 && !XQueryExtension(dpy_, RANDR_NAME, &opcode, &event, &error)) return {};
    if (opcode <= 0) return {};
    Display *dpy = dpy_;  // the request macros name it so
    requestsOpcode = opcode;
    reportError = XSetErrorHandler(onError);
    LockDisplay(dpy);
    std::vector<Monitor> out = readMonitors(dpy, opcode, root_);
    UnlockDisplay(dpy);
    SyncHandle();
    XSetErrorHandler(reportError);
    return out;
}

bool X11Backend::pointer(int &x, int &y) {
    Window rootOut, child;
    int wx, wy;
    unsigned mask;
    return XQueryPointer(dpy_, root_, &rootOut, &child, &x, &y, &wx, &wy, &mask) == True;
}

}  // namespace display::x11
