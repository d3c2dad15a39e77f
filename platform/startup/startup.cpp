#include "startup.h"

#include "gdi/font.h"
#include "kernel/handles.h"
#include "user/window.h"

namespace startup {

HINSTANCE start(std::unique_ptr<display::Backend> backend) {
    gdi::Font::setDpi(backend->dpi());
    display::install(std::move(backend));
    user::startUp();
    static int instanceObject;
    return handles::allocate(handles::Kind::Instance, &instanceObject);
}

}  // namespace startup
