// SPDX-License-Identifier: MIT
// screen.h - the size of the screen, in pixels: the one figure that the
// screens, the drawing core and every backend share.
#pragma once

namespace nebulark {

inline constexpr int SCREEN_WIDTH = 640;
inline constexpr int SCREEN_HEIGHT = 480;

}  // namespace nebulark
