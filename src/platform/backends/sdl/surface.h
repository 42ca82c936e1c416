// SPDX-License-Identifier: MIT
// surface.h - the picture drawn straight into an SDL window's surface.
//
// The window backend's way to show frames without a GPU: the picture is
// scaled into the window's own surface by WindowPicture, and only the
// rectangles that changed are sent to the display. The window backend and
// its benchmark use it.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "backends/sdl/present.h"

namespace nebulark::platform {

class SurfacePicture {
public:
    SurfacePicture(SDL_Window* window, ScaleMode mode) : window_(window), picture_(mode) {}

    // Whether the window has a surface to draw into.
    static bool available(SDL_Window* window) { return SDL_GetWindowSurface(window) != nullptr; }

    // Brings the window up to date with the frame (colour numbers and their
    // colours as 0xFFRRGGBB). `whole` redraws and sends all of it, bars
    // included: the window was exposed, resized or changed to or from full
    // screen. Sends nothing when the picture shows as it did. False when the
    // window has no surface at the moment (the next call tries again).
    bool show(const std::uint8_t* colours, const std::array<std::uint32_t, 16>& palette, bool whole);

private:
    SDL_Window* window_;
    WindowPicture picture_;
    std::vector<std::uint32_t> shadow_;  // for surfaces of other than 32 bits a pixel
    std::vector<SDL_Rect> rects_;
};

}  // namespace nebulark::platform
