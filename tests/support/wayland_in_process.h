// The Wayland backend in this process, on a fake compositor of its own:
// the compositor serves one end of a socket pair on its thread, and the
// backend connects to the other through WAYLAND_SOCKET, as libwayland
// lets a client be handed its connection.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "backend_module.h"
#include "display.h"
#include "module_backend.h"
#include "support/fake_compositor.h"

// The module's entry, built in here: the backend is reached through its C
// table, as forkopen reaches the module.
extern "C" forkopen_backend *forkopen_open_wayland(int version, const forkopen_backend_table **table,
                                                   char *error, size_t errorSize);

namespace fake {

struct InProcess {
    FakeCompositor fc;
    std::unique_ptr<display::Backend> backend;
    std::string error;

    explicit InProcess(Setup setup) : fc(std::move(setup)) {
        int fd = fc.connectPair();
        fc.start();
        setenv("WAYLAND_SOCKET", std::to_string(fd).c_str(), 1);
        const forkopen_backend_table *table = nullptr;
        char why[512] = "";
        if (forkopen_backend *b =
                forkopen_open_wayland(FORKOPEN_BACKEND_MODULE_VERSION, &table, why, sizeof why))
            backend = display::moduleBackend(table, b);
        else
            error = why;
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
