// SPDX-License-Identifier: MIT
// clock.h - the figures of the virtual clock: the default pace of drawing, and
// milliseconds as the clock counts them.
#pragma once

#include <cmath>
#include <cstdint>

namespace nebulark::platform {

// The pace of drawing unless --draw-rate says otherwise, in pixels per second
// of virtual time.
inline constexpr double kDefaultDrawRate = 2'000'000;

// The exit status of a run whose virtual clock reached its end (INT64_MAX
// nanoseconds, some 292 years): no wait can end there.
inline constexpr int kClockEndStatus = 5;

// Milliseconds of virtual time as nanoseconds of the clock, to the nearest
// one; what the clock cannot hold stops at its ends (NaN counts as 0).
inline std::int64_t clock_ns(double ms) {
    const double ns = ms * 1e6;
    if (ns >= 9.2e18) return INT64_MAX;
    if (ns <= -9.2e18) return INT64_MIN;
    if (ns != ns) return 0;
    return std::llround(ns);
}

}  // namespace nebulark::platform
