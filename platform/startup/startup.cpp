#include "startup.h"

#include "gdi/font.h"
#include "kernel/handles.h"
#include "kernel/resource.h"
#include "user/controls/controls.h"
#include "user/internal.h"

namespace startup {

HINSTANCE start(std::unique_ptr<display::Backend> backend, const RESOURCEDIR &directory) {
    gdi::Font::setDpi(backend->dpi());
    display::install(std::move(backend));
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
