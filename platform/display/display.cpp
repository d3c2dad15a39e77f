#include "display.h"

namespace display {
namespace {
std::unique_ptr<Backend> installed;
}

Backend *current() { return installed.get(); }

void install(std::unique_ptr<Backend> backend) { installed = std::move(backend); }

}  // namespace display
