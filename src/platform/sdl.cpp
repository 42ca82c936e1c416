// Placeholder until the window backend is built.
#include <stdexcept>

#include "run.h"

namespace nebulark::platform {
std::unique_ptr<Backend> make_sdl_backend(const RunOptions&) {
    throw std::runtime_error("no window backend in this build");
}
}  // namespace nebulark::platform
