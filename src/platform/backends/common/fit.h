// SPDX-License-Identifier: MIT
// fit.h - where the window and the page put the picture, and how sharply
// they enlarge it: one rule for both (the page asks the program for it).
// Inline, so that the window module has its own copy.
#pragma once

#include <algorithm>
#include <cstdint>

#include "run/backend.h"
#include "screen.h"

namespace nebulark::platform {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Where the picture goes in a drawable of w x h pixels, centred, the rest
// black. `fit`: the largest 4:3 rectangle that fits. `integer`: the largest
// whole factor that fits, square pixels. A drawable smaller than the picture
// gets it shrunk to fit in either mode.
inline Rect picture_rect(int w, int h, ScaleMode mode) {
    w = std::max(1, w);
    h = std::max(1, h);
    const int factor = std::min(w / SCREEN_WIDTH, h / SCREEN_HEIGHT);
    int pw, ph;
    if (mode == ScaleMode::integer && factor >= 1) {
        pw = SCREEN_WIDTH * factor;
        ph = SCREEN_HEIGHT * factor;
    } else if (static_cast<std::int64_t>(w) * SCREEN_HEIGHT <= static_cast<std::int64_t>(h) * SCREEN_WIDTH) {
        pw = w;
        ph = std::max(1, static_cast<int>(static_cast<std::int64_t>(w) * SCREEN_HEIGHT / SCREEN_WIDTH));
    } else {
        ph = h;
        pw = std::max(1, static_cast<int>(static_cast<std::int64_t>(h) * SCREEN_WIDTH / SCREEN_HEIGHT));
    }
    return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// The whole factor by which the picture is enlarged with sharp blocks before
// it is smoothed to `place`, so that a pixel edge is blended over about one
// screen pixel and every pixel keeps its width: the factor itself at a whole
// factor (nothing to smooth), the whole factor under the place but at least
// 2 between them (smoothing down from twice the picture, not up from the
// picture itself), and 0 for a place smaller than the picture, which is
// averaged down from the picture instead.
inline int sharp_factor(const Rect& place) {
    if (place.w < SCREEN_WIDTH || place.h < SCREEN_HEIGHT) return 0;
    const int under = std::min(place.w / SCREEN_WIDTH, place.h / SCREEN_HEIGHT);
    if (place.w == SCREEN_WIDTH * under && place.h == SCREEN_HEIGHT * under) return under;
    return std::max(2, under);
}

}  // namespace nebulark::platform
