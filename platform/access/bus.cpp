// Turning the bridge on and keeping its connection: the accessibility
// bus's address, the application's place under the desktop, and the
// requests served between the loop's waits.
#include <cstdlib>
#include <cstring>
#include <deque>

#include <poll.h>
#include <strings.h>

#include "access.h"
#include "display/display.h"
#include "sdbus.h"
#include "status.h"
#include "user/access_hooks.h"

namespace accessibility {

extern const user::AccessHooks hooks, deciding;

namespace {

// How often the loop looks at the bus while it waits for input, on a
// backend that cannot watch the bus's socket itself.
constexpr int kServeEveryMs = 20;

const SdBus *sd = nullptr;
sd_bus *bus = nullptr;
std::string uniqueName;
bool decided = false;
bool woken = false;  // the backend watches the bus's socket
Status status;       // off: the session's status, watched for a change
std::deque<std::function<void()>> pending;

bool isYes(const char *v) { return v && (!strcmp(v, "1") || !strcasecmp(v, "yes") || !strcasecmp(v, "true")); }
bool isNo(const char *v) { return v && (!strcmp(v, "0") || !strcasecmp(v, "no") || !strcasecmp(v, "false")); }

// The accessibility bus's address, from the session's launcher of it.
std::string accessibilityBus() {
    if (const char *given = getenv("AT_SPI_BUS_ADDRESS")) return given;
    sd_bus *session = nullptr;
    if (sd->openUser(&session) < 0) return "";
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message *reply = nullptr;
    const char *text = nullptr;
    std::string address;
    if (sd->callMethod(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", &error, &reply,
                       "") >= 0 && sd->read(reply, "s", &text) >= 0 && text)
        address = text;
    sd->errorFree(&error);
    if (reply) sd->unref(reply);
    sd->close(session);
    return address;
}

int dispatch(sd_bus_message *m, void *, sd_bus_error *) {
    uint8_t type = 0;
    if (sd->type(m, &type) < 0 || type != SD_BUS_MESSAGE_METHOD_CALL) return 0;
    return answer(*sd, m);
}

// Tells the registry the application is there; it hands back the desktop.
bool embed() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message *reply = nullptr;
    int r = sd->callMethod(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                           "org.a11y.atspi.Socket", "Embed", &error, &reply, "(so)", uniqueName.c_str(),
                           "/org/a11y/atspi/accessible/root");
    if (r >= 0) {
        const char *name = nullptr, *path = nullptr;
        if (sd->read(reply, "(so)", &name, &path) >= 0 && name && path) setDesktop(name, path);
    }
    sd->errorFree(&error);
    if (reply) sd->unref(reply);
    return r >= 0;
}

// The bridge on: the accessibility bus reached, the application under the
// desktop, the loop woken by the bus.
void connect() {
    std::string error;
    if (!(sd = sdBus(error))) return;
    std::string address = accessibilityBus();
    if (address.empty() || sd->create(&bus) < 0) return;
    if (sd->setAddress(bus, address.c_str()) < 0 || sd->setBusClient(bus, 1) < 0 || sd->start(bus) < 0 ||
        sd->addFallback(bus, nullptr, "/org/a11y/atspi", dispatch, nullptr) < 0) {
        sd->close(bus);
        bus = nullptr;
        return;
    }
    const char *name = nullptr;
    if (sd->uniqueName(bus, &name) >= 0 && name) uniqueName = name;
    if (uniqueName.empty() || !embed()) {
        sd->close(bus);
        bus = nullptr;
        return;
    }
    // The loop's wait ends when the bus has something for us.
    woken = display::current() && display::current()->wakeOn(sd->fd(bus));
    watch();
}

// The settings, then the session's status.  Off, the status's socket
// stays open where the loop can watch it, so that a screen reader started
// later is heard: the bus sends it nothing until the status changes.
void decide() {
    const char *setting = getenv("FORKOPEN_ACCESSIBILITY");
    if (isNo(setting)) return;
    if (!isYes(setting)) {
        if (isYes(getenv("NO_AT_BRIDGE"))) return;
        std::string session = sessionAddress();
        display::Backend *b = display::current();
        if (session.empty() || status.ask(session, b != nullptr) != 1) {
            if (status.fd() >= 0 && !b->wakeOn(status.fd())) status.close();
            return;
        }
        status.close();
    }
    connect();
}

// The status's socket had input: the status is asked again, and the
// bridge connects once it says on.  Then, as the toolkits' bridges do, it
// stays on when the status turns off again: the tree is there for the
// next screen reader, and nothing but the bus's own traffic wakes it.  A
// session bus that went away is not watched further.
void statusChanged() {
    pollfd pfd{status.fd(), POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0) return;
    int on = status.again();
    if (on == 0) return;
    status.close();
    if (display::current()) display::current()->wakeOn(-1);
    if (on == 1) connect();
}

bool idle() {
    if (!decided) {
        // The first wait once the first picture went to the screen (the
        // loop has flushed it); waits before it are the window's mapping.
        if (!user::presentedOnce()) return false;
        decided = true;
        decide();
    } else if (!bus) {
        statusChanged();
    }
    // Off and deaf, the loop never asks again; watching the status, it asks
    // only when the socket wakes it; on, the bridge hears everything.
    user::accessHooks = bus ? &hooks : status.fd() >= 0 ? &deciding : nullptr;
    if (!bus) return false;
    bool served = false;
    int r;
    while ((r = sd->process(bus, nullptr)) > 0) served = true;
    if (r < 0) {
        // The bus went away (the session ended, the registry died): the
        // program goes on as it would without assistive technology.
        if (woken && display::current()) display::current()->wakeOn(-1);
        sd->close(bus);
        bus = nullptr;
        pending.clear();
        unwatch();
        user::accessHooks = nullptr;
        return true;
    }
    while (!pending.empty()) {
        std::function<void()> work = std::move(pending.front());
        pending.pop_front();
        work();
        served = true;
    }
    sd->flush(bus);
    return served;
}

int waitMs() { return bus && !woken ? kServeEveryMs : -1; }

}  // namespace

std::string sessionAddress() {
    if (const char *given = getenv("DBUS_SESSION_BUS_ADDRESS")) return given;
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return "";
    return std::string("unix:path=") + runtime + "/bus";
}

const user::AccessHooks hooks = {idle, waitMs, shown, destroyed, focused, activated, changed, menu, scrolled};

// Until it is decided, and while the status is watched, the layer's news is
// dropped here, so that a start without assistive technology runs none of
// the bridge's other code.
const user::AccessHooks deciding = {
    idle,
    waitMs,
    [](HWND, bool) {},
    [](HWND) {},
    [](HWND, HWND) {},
    [](HWND, bool) {},
    [](HWND) {},
    [](HWND, int) {},
    [](HWND, int) {},
};

void install() { user::accessHooks = &deciding; }

bool connected() { return bus != nullptr; }
const std::string &busName() { return uniqueName; }
const SdBus &library() { return *sd; }
sd_bus *connection() { return bus; }

void later(std::function<void()> work) { pending.push_back(std::move(work)); }

}  // namespace accessibility
