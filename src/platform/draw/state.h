// SPDX-License-Identifier: MIT
// state.h - the drawing state shared by the parts of the platform layer.
//
// The drawing operations, the text and the console grid (draw/) and the
// runtime (run/) all work on one framebuffer and one drawing state. The
// clock, the trace and name matching they use come from core/, which this
// header brings in. Screens cannot include this header; tests may.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/names.h"
#include "core/palette.h"
#include "core/trace.h"
#include "screen.h"

namespace nebulark::detail {

// ---- Framebuffer and drawing state -----------------------------------------------
struct Viewport {
    int left = 0, top = 0, right = 639, bottom = 479;  // screen coordinates, inclusive
    bool clip = true;
};

struct GraphicsState {
    Viewport view;
    int colour = 15;
    int bkcolour = 0;          // what colour number 0 shows as
    int line_style = 0;        // 0 solid, 1 dotted, 2 centre, 3 dashed, 4 user
    std::uint16_t line_pattern = 0xFFFF;  // the 16-bit pattern of the style in force
    int thickness = 1;         // 1 or 3
    int fill_pattern = 1;      // 0..11
    int fill_colour = 15;
    int font = 0;
    int direction = 0;
    int size = 1;
    int cur_x = 0, cur_y = 0;  // current position, viewport-relative
};


struct Framebuffer {
    std::array<std::uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT> px{};  // colour numbers 0..15
    bool dirty = true;                     // changed since the backend last showed it
    // Pixels written since the start, counted as drawing charges them (and
    // bumped when the screen is reset): equal counts mean an unchanged picture.
    std::uint64_t writes = 0;
};

// A colour argument as the colour number it stands for: taken modulo 16.
inline int colour_number(int c) { return ((c % 16) + 16) % 16; }

// The picture as it stands, for showing it and writing it to files. Only the
// drawing core writes it (draw/framebuffer.h).
const Framebuffer& framebuffer();
// The backend has been handed the picture: it is new no longer.
void picture_taken();
GraphicsState& gs();

// Back to the state a fresh process has: black screen, default drawing state,
// console cursor at the top left, random generator at state 1, empty key queue,
// clock at 0. The runner calls it before each run.
void reset_all();
void reset_graphics();  // framebuffer black, graphics state defaults
void reset_console();   // cursor to column 1, row 1
// Empties every cache of the drawing core: they hold only what makes drawing
// faster, never what it draws.
void reset_drawing_caches();

// The displayed colour of each colour number (core/palette.h), honouring the
// background colour.
Rgb displayed(int colour_number);
// What each colour number shows as now, as 32-bit pixels 0xFFRRGGBB.
std::array<std::uint32_t, 16> palette_argb();

// ---- Background colours between frames -------------------------------------------
// A program may change what colour 0 shows and change it again before the clock
// moves on (the Big Bang's flash turns white and back to black in no time at
// all): a backend that takes one frame per frame time never sees the colour
// between. Each background colour that is replaced before any frame was taken
// of it goes into a short log, with the virtual moment it began; the window and
// the browser show those in turn, a frame each, before the frame itself. At
// most kPassedBackgrounds are kept, the oldest given up first.
struct PassedBackground {
    int colour;             // what colour 0 showed
    std::int64_t since_ns;  // from this virtual moment
};
inline constexpr std::size_t kPassedBackgrounds = 8;
void set_background(int colour);  // colour 0 shows `colour` from now on (0..15)
// The backgrounds replaced unseen since the last frame, oldest first; the
// frame taken now shows the current one, which counts as seen.
std::vector<PassedBackground> take_passed_backgrounds();
std::int64_t background_since_ns();  // when the current background began
void reset_backgrounds();  // the log empty, the current background unseen and begun now
// The frame as 32-bit pixels 0xFFRRGGBB, 640 * 480 of them.
void to_argb(std::uint32_t* out);

// ---- Drawing time ---------------------------------------------------------------
// Every drawing operation reports the pixels it wrote: they mark the frame
// changed, count in its writes and move the virtual clock on by the time they
// take (core/clock.h).
void charge_pixels(std::uint64_t pixels, bool fast = false);
void mark_dirty();

}  // namespace nebulark::detail
