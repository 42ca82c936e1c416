// SPDX-License-Identifier: MIT
// window.cpp - the window backend on Windows, where it is part of the
// executable: SDL is linked in statically, and there is no module to load
// (the POSIX form is native/window_module.cpp).
#include <memory>

#include "run/backend.h"

// The window backend's entry point (backends/sdl/backend.cpp).
extern "C" nebulark::platform::Backend* nebulark_window_backend(const nebulark::platform::RunOptions* options);

namespace nebulark::platform {

std::unique_ptr<Backend> make_sdl_backend(const RunOptions& options) {
    return std::unique_ptr<Backend>(nebulark_window_backend(&options));
}

}  // namespace nebulark::platform
