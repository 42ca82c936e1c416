// SPDX-License-Identifier: MIT
// flashes.cpp - the background's blinks at a safe rate (flashes.h).
#include "backends/common/flashes.h"

#include <algorithm>
#include <cmath>

#include "core/palette.h"
#include "core/trace.h"

namespace nebulark::platform {

namespace {

// Relative luminance of a colour of the palette, white 1: the sRGB channels
// made linear and weighted as the eye sees them.
double luminance(int colour) {
    const detail::Rgb c = detail::kPalette[static_cast<std::size_t>(colour & 15)];
    auto linear = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

}  // namespace

bool flash_between(int colour_a, int colour_b) {
    const double a = luminance(colour_a), b = luminance(colour_b);
    return std::fabs(a - b) >= 0.1 && std::min(a, b) < 0.8;
}

void SafeFlashes::set_mode(FlashMode mode) {
    mode_ = mode;
    if (mode_ == FlashMode::as_drawn) anchor_ = shown_ = wanted_;
}

// A change is a flash's edge when it is one from what shows now, or when small
// steps have added up to one since the last edge (a slow run through the
// colours). An edge shows once the one before has stood for kHoldMs; till then
// the screen keeps what it shows.
int SafeFlashes::show(int colour, double t_ms) {
    wanted_ = colour;
    if (mode_ == FlashMode::as_drawn) return anchor_ = shown_ = colour;
    if (colour == shown_) return shown_;
    if (!flash_between(colour, shown_) && !flash_between(colour, anchor_)) return shown_ = colour;
    if (t_ms < changed_ms_ + kHoldMs) return shown_;
    changed_ms_ = t_ms;
    return anchor_ = shown_ = colour;
}

std::vector<std::array<std::uint32_t, 16>> SafeFlashes::frames(const Host::Frame& frame) {
    std::vector<std::array<std::uint32_t, 16>> palettes;
    auto shown = [&](double t_ms, int background) {
        if (detail::tracing_draw()) detail::TraceEvent("frame", t_ms).num("bk", background).emit();
    };
    for (const Host::Background& b : frame.passed) {
        const int before = shown_;
        const int colour = show(b.colour, b.t_ms);
        // A blink held back, or one that changes nothing on the screen, needs no frame.
        if (colour != b.colour || (colour == before && mode_ == FlashMode::safe)) continue;
        palettes.push_back(detail::palette_argb(colour));
        shown(b.t_ms, colour);
    }
    const int colour = show(frame.background.colour, frame.background.t_ms);
    palettes.push_back(colour == frame.background.colour ? frame.palette : detail::palette_argb(colour));
    shown(frame.background.t_ms, colour);
    return palettes;
}

}  // namespace nebulark::platform
