// Startup notification: a launcher that starts us with DESKTOP_STARTUP_ID
// shows a busy pointer until we say we are up, and a window manager with
// focus-stealing prevention gives the focus only to a window that carries
// the launch's time.  So our first window carries the id and the time
// before it is mapped, and once it is shown we send the "remove" message
// that tells the launcher we are up.
#include "display/x11_backend.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace display::x11 {
namespace {

// The launch's time is the number after "_TIME" at the end of the id.
bool timeOf(const std::string &id, unsigned long &time) {
    size_t at = id.rfind("_TIME");
    if (at == std::string::npos || at + 5 >= id.size()) return false;
    char *end = nullptr;
    time = std::strtoul(id.c_str() + at + 5, &end, 10);
    return end && *end == '\0';
}

// A value of the message, quoted when it holds a blank, a quote or a
// backslash.
std::string quoted(const std::string &value) {
    if (value.find_first_of(" \"\\") == std::string::npos) return value;
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// Read once, and taken out of the environment: the programs we start are
// launches of their own and must not end ours.
void X11Backend::takeStartupId() {
    const char *id = std::getenv("DESKTOP_STARTUP_ID");
    if (id && *id) startupId_ = id;
    unsetenv("DESKTOP_STARTUP_ID");
}

// Every window says whose it is, so that a window manager can tell our
// windows from another program's.
void X11Backend::markOwner(Window xid) {
    long pid = (long)getpid();
    XChangeProperty(dpy_, xid, atoms_.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char *)&pid, 1);
    char host[HOST_NAME_MAX + 1] = "";
    if (gethostname(host, sizeof host) == 0) {
        host[HOST_NAME_MAX] = '\0';
        XChangeProperty(dpy_, xid, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        (unsigned char *)host, (int)std::strlen(host));
    }
    if (startupId_.empty()) return;
    XChangeProperty(dpy_, xid, atoms_.netStartupId, atoms_.utf8, 8, PropModeReplace,
                    (const unsigned char *)startupId_.data(), (int)startupId_.size());
    unsigned long time;
    if (timeOf(startupId_, time)) {
        long t = (long)time;
        XChangeProperty(dpy_, xid, atoms_.netWmUserTime, XA_CARDINAL, 32, PropModeReplace,
                        (unsigned char *)&t, 1);
    }
}

// The message goes to the root in pieces of 20 bytes, the first as
// _NET_STARTUP_INFO_BEGIN and the rest as _NET_STARTUP_INFO, the text
// ended by its zero.
void X11Backend::endStartup() {
    if (startupId_.empty()) return;
    std::string message = "remove: ID=" + quoted(startupId_);
    message.push_back('\0');
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = dpy_;
    ev.xclient.window = helper_;
    ev.xclient.format = 8;
    for (size_t at = 0; at < message.size(); at += 20) {
        ev.xclient.message_type = at == 0 ? atoms_.netStartupInfoBegin : atoms_.netStartupInfo;
        std::memset(ev.xclient.data.b, 0, 20);
        std::memcpy(ev.xclient.data.b, message.data() + at, std::min<size_t>(20, message.size() - at));
        XSendEvent(dpy_, root_, False, PropertyChangeMask, &ev);
    }
    startupId_.clear();
    XFlush(dpy_);
}

}  // namespace display::x11
