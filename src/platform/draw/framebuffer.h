// SPDX-License-Identifier: MIT
// framebuffer.h - the framebuffer to write, for the drawing core alone: the
// Painter and the readers of pixels inside draw/ (getpixel, the flood fill,
// the screen's words). Nothing outside draw/ includes it; the runner and the
// backends see the picture through framebuffer() (state.h), which cannot
// write.
#pragma once

#include "draw/state.h"

namespace nebulark::detail {

Framebuffer& fb();

}  // namespace nebulark::detail
