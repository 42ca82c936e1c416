// SPDX-License-Identifier: MIT
// window_icon.cpp - the window's icon, as the executable hands it over (its
// generated icon file registers it before main) for the window backend to
// take when it opens the window, whether that backend is linked in or loaded.
#include <cstdint>

#include "run/backend.h"

namespace nebulark::platform {

namespace {

const std::uint32_t* g_icon = nullptr;
int g_icon_size = 0;

}  // namespace

void set_window_icon(const std::uint32_t* argb, int size) {
    g_icon = argb;
    g_icon_size = size;
}

WindowIcon window_icon() { return {g_icon, g_icon_size}; }

}  // namespace nebulark::platform
