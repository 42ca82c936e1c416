// SPDX-License-Identifier: MIT
// state.cpp - the drawing state every part of the platform shares: the
// framebuffer, the drawing state, the palette and the log of passed
// background colours.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "draw/screen_words.h"
#include "draw/state.h"
#include "draw/framebuffer.h"

namespace nebulark::detail {

namespace {
Framebuffer g_fb;
GraphicsState g_gs;

// Only the pointer is kept, never ownership: whoever installs a listener must keep it alive until
// another or nullptr replaces it.
DrawingListener* g_listener = nullptr;

}  // namespace

Framebuffer& fb() { return g_fb; }
const Framebuffer& framebuffer() { return g_fb; }
void picture_taken() { g_fb.dirty = false; }
GraphicsState& gs() { return g_gs; }

// Leaves `writes` and the clock alone, unlike charge_pixels().
void mark_dirty() { g_fb.dirty = true; }

Rgb displayed(int colour_number) {
    // The mask wraps any number into 0..15, so 16 is treated as 0 and shows the background colour.
    colour_number &= 15;
    return colour_number == 0 ? kPalette[static_cast<std::size_t>(g_gs.bkcolour & 15)]
                              : kPalette[static_cast<std::size_t>(colour_number)];
}

std::array<std::uint32_t, 16> palette_argb() {
    std::array<std::uint32_t, 16> lut{};
    for (int i = 0; i < 16; ++i) {
        const Rgb c = displayed(i);
        lut[static_cast<std::size_t>(i)] = 0xFF000000u | (std::uint32_t{c.r} << 16) |
                                           (std::uint32_t{c.g} << 8) | c.b;
    }
    return lut;
}

// ---- Background colours between frames ------------------------------------------
namespace {
// `seen` and `since_ns` describe the background in force, which is not itself in `passed`.
struct BackgroundLog {
    std::vector<PassedBackground> passed;
    bool seen = false;           // a frame was taken of the current background
    std::int64_t since_ns = 0;   // when the current background began
} g_backgrounds;
}  // namespace

void set_background(int colour) {
    int& current = g_gs.bkcolour;
    // Setting the same colour again keeps its start time and its seen mark.
    if (colour != current) {
        auto& log = g_backgrounds;
        // With black already seen, a change to 15 logs nothing; going back to 0 before a frame is
        // taken logs {15, its start}.
        if (!log.seen) {
            if (log.passed.size() == kPassedBackgrounds) log.passed.erase(log.passed.begin());
            log.passed.push_back({current, log.since_ns});
        }
        log.seen = false;
        log.since_ns = now_ns();
    }
    // `current` refers to the drawing state itself, so it is overwritten only after the old colour
    // has been logged.
    current = colour;
}

std::vector<PassedBackground> take_passed_backgrounds() {
    g_backgrounds.seen = true;
    return std::exchange(g_backgrounds.passed, {});
}

std::int64_t background_since_ns() { return g_backgrounds.since_ns; }

// Reads the clock, so a caller that also resets the clock must do that first. The background
// colour itself is untouched.
void reset_backgrounds() { g_backgrounds = BackgroundLog{{}, false, now_ns()}; }

void to_argb(std::uint32_t* out) {
    // Built once per frame, so the loop does one lookup per pixel; `out` needs room for all of
    // them.
    const std::array<std::uint32_t, 16> lut = palette_argb();
    for (std::size_t i = 0; i < g_fb.px.size(); ++i) out[i] = lut[g_fb.px[i] & 15];
}

// ---- Drawing time ---------------------------------------------------------------
void charge_pixels(std::uint64_t pixels, bool fast) {
    // An operation that wrote nothing, such as one clipped away entirely, leaves the frame
    // unchanged and costs no time.
    if (pixels == 0) return;
    g_fb.dirty = true;
    g_fb.writes += pixels;
    charge_pixel_time(pixels, fast);
}

void set_drawing_listener(DrawingListener* listener) { g_listener = listener; }
DrawingListener* drawing_listener() { return g_listener; }

}  // namespace nebulark::detail
