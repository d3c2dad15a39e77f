// The monitors RandR splits the X screen into, and the pointer that tells
// which of them the user looks at.  The two RandR requests go out through
// Xlib itself: libXrandr, and the two libraries it needs, would cost more
// to load (a quarter of a millisecond and 150 KB) than the two round
// trips the question takes.
#include "x11_backend.h"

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

// The active monitors: after the reply's 32 bytes, each one's 24 bytes and
// its outputs' numbers.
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
    size_t at = 0;
    for (CARD32 i = 0; i < reply.nmonitors && at + sz_xRRMonitorInfo <= data.size(); i++) {
        xRRMonitorInfo m;
        memcpy(&m, data.data() + at, sz_xRRMonitorInfo);
        at += sz_xRRMonitorInfo + (size_t)m.noutput * 4;
        out.push_back({{m.x, m.y, m.width, m.height}, m.primary != 0});
    }
    return out;
}

}  // namespace

// The server's monitors, also those `xrandr --setmonitor` made up.  A
// server without RandR 1.5 shows one screen, as it always has.  The
// version is not asked for: that would be a third round trip on the way to
// the first paint.
std::vector<Monitor> X11Backend::monitors() {
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(dpy_, RANDR_NAME, &opcode, &event, &error)) return {};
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
