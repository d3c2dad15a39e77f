// Startup notification: a launcher that starts us with DESKTOP_STARTUP_ID
// shows a busy pointer until we say we are up, and a window manager with
// focus-stealing prevention gives the focus only to a window that carries
// the launch's time.  So our first window carries the id and the time
// before it is mapped, and once it is shown we send the "remove" message
// that tells the launcher we are up.  We are a launcher too: a program we
// start whose entry asks for it gets an id of its own, with the time of
// the key or click that chose it, announced before it starts.
#include "display/x11_backend.h"
#include "display/x11_startup_message.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <cerrno>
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

std::string hostName() {
    char host[HOST_NAME_MAX + 1] = "";
    if (gethostname(host, sizeof host) != 0) return "";
    host[HOST_NAME_MAX] = '\0';
    return host;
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
    std::string host = hostName();
    if (!host.empty())
        XChangeProperty(dpy_, xid, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        (const unsigned char *)host.data(), (int)host.size());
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

// A message goes to the root in pieces of 20 bytes, the first as
// _NET_STARTUP_INFO_BEGIN and the rest as _NET_STARTUP_INFO, the text
// ended by its zero.
void X11Backend::sendStartupMessage(std::string message) {
    takeAnswers();  // a program with no window of its own sends them too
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
    XFlush(dpy_);
}

void X11Backend::endStartup() {
    if (startupId_.empty()) return;
    sendStartupMessage(removeMessage(startupId_));
    startupId_.clear();
}

// Only a program whose entry says StartupNotify=true ends its launch: for
// any other the launcher's busy pointer would spin until it timed out.
// Without a key or click of the user's there is no time to give.
HandOff X11Backend::handOff(const kernel::Launch &launch) {
    if (!launch.startupNotify || !inputTime_) return {};
    static unsigned launches = 0;
    std::string id = startupId(program_invocation_short_name, (long)getpid(), hostName(), launch.bin,
                               ++launches, inputTime_);
    sendStartupMessage(newMessage(id, screen_, launch));
    return {id, ""};
}

void X11Backend::handOffFailed(const HandOff &handOff) {
    if (!handOff.startupId.empty()) sendStartupMessage(removeMessage(handOff.startupId));
}

}  // namespace display::x11
