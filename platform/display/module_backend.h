// A backend in a loaded module, seen through its C table
// (backend_module.h) as any other display::Backend.
#pragma once

#include <memory>

#include "backend_module.h"
#include "display.h"

namespace display {

// Takes the module's backend; the table's close lets it go.
std::unique_ptr<Backend> moduleBackend(const forkopen_backend_table *table, forkopen_backend *backend);

}  // namespace display
