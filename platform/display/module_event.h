// display::Event to and from the module boundary's forkopen_event, field
// for field: the module writes one, the layer reads it.
#pragma once

#include <cstring>

#include "backend_module.h"
#include "display.h"

namespace display {

inline forkopen_event toModuleEvent(const Event &e) {
    forkopen_event c{};
    c.kind = static_cast<int>(e.kind);
    c.window = e.window;
    c.x = e.x, c.y = e.y;
    c.button = e.button;
    c.delta = e.delta;
    c.vk = e.vk, c.mods = e.mods;
    memcpy(c.text, e.text, sizeof c.text);
    c.time = e.time;
    c.root_x = e.rootX, c.root_y = e.rootY;
    return c;
}

inline Event fromModuleEvent(const forkopen_event &c) {
    Event e;
    e.kind = static_cast<EventKind>(c.kind);
    e.window = c.window;
    e.x = c.x, e.y = c.y;
    e.button = c.button;
    e.delta = c.delta;
    e.vk = c.vk, e.mods = c.mods;
    memcpy(e.text, c.text, sizeof e.text);
    e.time = c.time;
    e.rootX = c.root_x, e.rootY = c.root_y;
    return e;
}

}  // namespace display
