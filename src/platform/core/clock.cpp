// SPDX-License-Identifier: MIT
// clock.cpp - the virtual clock and the time drawing takes on it.
#include "core/clock.h"

namespace nebulark::detail {

namespace {
std::int64_t g_clock_ns = 0;
double g_draw_rate = platform::kDefaultDrawRate;
double g_pixel_debt_ns = 0;  // drawing time below one nanosecond carried to the next call
void (*g_advance_hook)() = nullptr;
bool g_charging = false;  // the advance under way is drawing time
}  // namespace

double now_ms() { return static_cast<double>(g_clock_ns) / 1e6; }
std::int64_t now_ns() { return g_clock_ns; }

void advance_ns(std::int64_t ns) {
    if (ns <= 0) return;
    // Some 290 years.
    g_clock_ns = ns > INT64_MAX - g_clock_ns ? INT64_MAX : g_clock_ns + ns;
    if (g_advance_hook) g_advance_hook();
}

void advance_to_ns(std::int64_t ns) {
    if (ns > g_clock_ns) advance_ns(ns - g_clock_ns);
}

void charge_pixel_time(std::uint64_t pixels, bool fast) {
    if (pixels == 0 || g_draw_rate <= 0) return;
    const double rate = fast ? g_draw_rate * 4 : g_draw_rate;
    g_pixel_debt_ns += static_cast<double>(pixels) * 1e9 / rate;
    if (!(g_pixel_debt_ns < 9e18)) {  // a rate so slow that the clock would run out
        g_pixel_debt_ns = 0;
        g_charging = true;
        advance_ns(INT64_MAX);
        g_charging = false;
        return;
    }
    const auto whole = static_cast<std::int64_t>(g_pixel_debt_ns);
    g_pixel_debt_ns -= static_cast<double>(whole);
    g_charging = true;
    advance_ns(whole);
    g_charging = false;
}

bool charging_pixels() { return g_charging; }

void set_draw_rate(double pixels_per_second) { g_draw_rate = pixels_per_second; }
double draw_rate() { return g_draw_rate; }
void set_advance_hook(void (*hook)()) { g_advance_hook = hook; }
void reset_clock() {
    g_clock_ns = 0;
    g_pixel_debt_ns = 0;
}

}  // namespace nebulark::detail
