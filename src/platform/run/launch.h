// SPDX-License-Identifier: MIT
// launch.h - the program's start: launch(), which reads the command line,
// picks the backend (run/backend.h) and runs.
#pragma once

#include <span>

#include "run/backend.h"
#include "run/options.h"

namespace nebulark::platform {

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
