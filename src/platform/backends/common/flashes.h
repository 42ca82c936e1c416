// SPDX-License-Identifier: MIT
// flashes.h - what the window, the page and a recording show of the
// background's blinks: at a safe rate, or as drawn.
//
// Colour 0 covers most of the screen on the pages that blink it (the Big
// Bang's flash turns it white fifty times in 1.25 s, the neutron star runs it
// through the sixteen colours in 80 ms), so a change of what it shows is a
// change of the whole screen. Between two colours of much different
// brightness such a change is the edge of a flash, and shown at the program's
// pace those pages flash some twenty times a second: enough to bring on a
// seizure in a photosensitive pupil. The safe form keeps each such change on
// the screen for kHoldMs at least, so that no second holds more than three
// flashes (a change to a much brighter colour and back); a change that comes
// sooner waits, and one that comes after it takes its place. The program's
// clock, its waits and its picture are untouched: only what colour 0 shows
// lags behind it for a moment.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "run/backend.h"

namespace nebulark::platform {

// True when a change between the two colours is a flash's edge: their
// relative luminance differs by a tenth of white's or more, and the darker
// one is below 0.8 of it (a change among very bright colours is not seen as
// a flash).
bool flash_between(int colour_a, int colour_b);

class SafeFlashes {
public:
    // A change to or from a much brighter colour stays this long at least.
    static constexpr double kHoldMs = 250;

    explicit SafeFlashes(FlashMode mode = FlashMode::safe) : mode_(mode) {}
    FlashMode mode() const { return mode_; }
    void set_mode(FlashMode mode);

    // What colour 0 shows when the program has it show `colour` from the
    // virtual moment `t_ms` on (moments never go back).
    int show(int colour, double t_ms);

    // The frames to show of a frame taken from the host: one for each passed
    // background that reaches the screen, in turn, then the frame itself with
    // what colour 0 shows now (the last palette stays up). With --trace-draw
    // each is traced as "frame", its moment and what colour 0 shows there.
    std::vector<std::array<std::uint32_t, 16>> frames(const Host::Frame& frame);

    // A change held back is due to show at this virtual moment: the backend
    // shows the frame again then, changed or not. Infinity when none waits.
    double release_ms() const {
        return wanted_ == shown_ ? std::numeric_limits<double>::infinity() : changed_ms_ + kHoldMs;
    }

private:
    FlashMode mode_;
    int shown_ = 0;      // what colour 0 shows on the screen
    int wanted_ = 0;     // what the program last had it show
    int anchor_ = 0;     // what it showed after the last flash's edge, from which slow drifts count
    double changed_ms_ = -std::numeric_limits<double>::infinity();  // when that edge showed
};

}  // namespace nebulark::platform
