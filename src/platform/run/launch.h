// SPDX-License-Identifier: MIT
// launch.h - the program's start: the backends a run can have, the window's
// identity, and launch(), which reads the command line and runs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "run/backend.h"
#include "run/options.h"

namespace nebulark::platform {

std::unique_ptr<Backend> make_headless_backend(const RunOptions& options);
// The window backend, loaded on first use unless the program links it in
// (native/window_module.cpp). Throws std::runtime_error when no window can be
// opened.
std::unique_ptr<Backend> make_sdl_backend(const RunOptions& options);

// The application id of the desktop entry, the metainfo and the icons; the
// window's class, so that a dock groups the window with its menu entry.
inline constexpr const char* kApplicationId = "org.nebulark.Nebulark";
// The window's icon: size x size pixels 0xAARRGGBB, row by row. The
// executable hands it over before the window opens; without it the window has
// none.
void set_window_icon(const std::uint32_t* argb, int size);
// What set_window_icon was given (no pixels when it was not called).
struct WindowIcon {
    const std::uint32_t* argb;
    int size;
};
WindowIcon window_icon();

// What the executable hands to launch(): the program from its beginning, its
// chapters and the titles of its screens.
struct Presentation {
    void (*program)() = nullptr;
    std::span<const Chapter> chapters = {};
    std::span<const ScreenTitle> titles = {};
    std::span<const ScreenDescription> descriptions = {};
};

// The whole program: parse argv, pick the backend and the chapter, run,
// report errors.
int launch(int argc, char** argv, const Presentation& presentation);

}  // namespace nebulark::platform
