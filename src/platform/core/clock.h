// SPDX-License-Identifier: MIT
// clock.h - the virtual clock and the pace of drawing: the clock every layer
// reads, what drawing costs on it, and milliseconds as the clock counts them.
//
// The clock counts nanoseconds of virtual time. Every drawing operation reports
// the pixels it wrote; they become virtual time at the drawing rate (pixels per
// second; 0 makes drawing instant). `fast` marks solid clears, which run at four
// times the rate. Each advance is handed to the runtime's hook so the backend
// can keep pace.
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

namespace nebulark::detail {

double now_ms();
std::int64_t now_ns();
void advance_ns(std::int64_t ns);  // the clock stops at its largest value rather than wrapping
void advance_to_ns(std::int64_t ns);  // forward to `ns`, never back
// The time `pixels` take to draw at the drawing rate (four times as fast when
// `fast`), the clock moved on by it; below a nanosecond it is carried to the
// next call.
void charge_pixel_time(std::uint64_t pixels, bool fast);
void set_draw_rate(double pixels_per_second);
double draw_rate();
void set_advance_hook(void (*hook)());  // called after every advance; nullptr for none
// True while the advance under way is drawing time from charge_pixel_time.
// Drawing code may charge from destructors, so the hook must not throw then:
// whatever would end the run is held until the program next waits (delay,
// kbhit, getch).
bool charging_pixels();
void reset_clock();  // clock to 0, pending pixel time dropped

}  // namespace nebulark::detail
