// The Wayland backend in this process, on a fake compositor of its own:
// the compositor serves one end of a socket pair on its thread, and the
// backend connects to the other through WAYLAND_SOCKET, as libwayland
// lets a client be handed its connection.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "display.h"
#include "support/fake_compositor.h"

extern "C" display::Backend *forkopen_open_wayland(std::string *error);

namespace fake {

struct InProcess {
    FakeCompositor fc;
    std::unique_ptr<display::Backend> backend;
    std::string error;

    explicit InProcess(Setup setup) : fc(std::move(setup)) {
        int fd = fc.connectPair();
        fc.start();
        setenv("WAYLAND_SOCKET", std::to_string(fd).c_str(), 1);
        backend.reset(forkopen_open_wayland(&error));
    }
    ~InProcess() { backend.reset(); }

    // A window of the layer's, mapped and configured.
    display::NativeId window(int w, int h) {
        display::NativeId id = backend->create(0, 0, w, h, "window");
        backend->setRole(id, display::Role::Normal, 0);
        backend->map(id, false);
        display::Event e;
        for (int i = 0; i < 200; i++)
            if (backend->nextEvent(e, 50) && e.kind == display::EventKind::Expose) return id;
        throw std::runtime_error("the window was never configured");
    }
};

}  // namespace fake
