// SPDX-License-Identifier: MIT
// renderer.cpp - the window's starting size and the tests that decide between
// an accelerated renderer and the window's own surface.
#include "backends/sdl/renderer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "backends/sdl/present.h"
#include "screen.h"

namespace nebulark::platform {

// ---- Layout ----------------------------------------------------------------------
SDL_Point starting_size(const SDL_Rect& usable, ScaleMode mode) {
    const int w = static_cast<int>(usable.w * 0.9), h = static_cast<int>(usable.h * 0.9);
    // Fit mode applies only when 90% of the desktop holds the whole picture, since picture_rect
    // would otherwise shrink it. A usable 1920 x 1040 gives 1728 x 936, hence a window of 1248 x
    // 936.
    if (mode == ScaleMode::fit && w >= SCREEN_WIDTH && h >= SCREEN_HEIGHT) {
        const Rect r = picture_rect(w, h, ScaleMode::fit);
        return {r.w, r.h};
    }
    // The tighter side decides: 1728 x 936 allows 2 across but 1 down, so 640 x 480. The floor of
    // 1 covers desktops too small for the picture.
    const int factor = std::max(1, std::min(h / SCREEN_HEIGHT, w / SCREEN_WIDTH));
    return {SCREEN_WIDTH * factor, SCREEN_HEIGHT * factor};
}

// ---- Renderer choice -------------------------------------------------------------
bool is_gl_renderer(const SDL_RendererInfo& info) {
    return std::strncmp(info.name, "opengl", 6) == 0;
}

std::string gl_renderer_name() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    // An empty name matches nothing in is_software_gl, so the caller keeps the renderer.
    if (!get_string) return {};
    const unsigned char* name = get_string(0x1F01);  // GL_RENDERER
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool is_software_gl(const std::string& name) {
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"}) {
        if (name.find(soft) != std::string::npos) return true;
    }
    return false;
}

bool lacks_gpu_device() {
    // SDL's video must be initialised by now, as the driver name is null before that.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (driver != "x11" && driver != "wayland" && driver != "kmsdrm") return false;
    std::error_code ec;
    // With `ec`, a missing directory yields an empty loop instead of an exception, and so counts
    // as no GPU.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().starts_with("renderD")) return false;
    }
    return true;
}

}  // namespace nebulark::platform
