#include "startup.h"

#include "gdi/font.h"
#include "kernel/handles.h"
#include "kernel/launch.h"
#include "kernel/resource.h"
#include "user/controls/controls.h"
#include "user/internal.h"

namespace startup {
namespace {

// A program WinExec starts gets the focus that our window's last input
// earned, in the variable its window system reads.  On Wayland that is
// XDG_ACTIVATION_TOKEN alone, the way the activation protocol names for a
// child process; DESKTOP_STARTUP_ID is X's startup notification's, whose
// ids and messages a token is not.
display::HandOff begun;  // the latest, until the program is started

std::vector<std::string> beginHandOff(const kernel::Launch &launch) {
    display::Backend *backend = display::current();
    begun = backend ? backend->handOff(launch) : display::HandOff();
    std::vector<std::string> environment;
    if (!begun.startupId.empty()) environment.push_back("DESKTOP_STARTUP_ID=" + begun.startupId);
    if (!begun.activationToken.empty()) environment.push_back("XDG_ACTIVATION_TOKEN=" + begun.activationToken);
    return environment;
}

void failedHandOff() {
    if (display::Backend *backend = display::current()) backend->handOffFailed(begun);
}

const kernel::HandOff kHandOff = {beginHandOff, failedHandOff};

}  // namespace

HINSTANCE start(std::unique_ptr<display::Backend> backend, const RESOURCEDIR &directory) {
    display::install(std::move(backend));
    gdi::Font::setDpiSource([] { return display::current() ? display::current()->dpi() : 0; });
    kernel::installHandOff(&kHandOff);
    resources::install(directory);
    user::defaultProc = DefWindowProc;
    // The classes are the process's, registered once however often a
    // test starts the platform again.
    static bool registered = false;
    if (!registered) controls::registerClasses(0);
    registered = true;
    static int instanceObject;
    return handles::allocate(handles::Kind::Instance, &instanceObject);
}

}  // namespace startup
