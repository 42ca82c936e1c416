// SPDX-License-Identifier: MIT
// state.h - state and hooks shared by the parts of the platform layer.
//
// The drawing operations, the text and the console grid (draw/), the runtime
// (run/) and the backends all work on one framebuffer and one drawing state.
// Screens cannot include this header; tests and the backends may.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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

Framebuffer& fb();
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

// The displayed colour of each colour number: the classic 16-colour palette, with
// number 0 replaced by the background colour.
struct Rgb { std::uint8_t r, g, b; };
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
Rgb displayed(int colour_number);  // honours the background colour
// What each colour number shows as now, as 32-bit pixels 0xFFRRGGBB; and what
// it shows as with `background` in place of colour 0.
std::array<std::uint32_t, 16> palette_argb();
std::array<std::uint32_t, 16> palette_argb(int background);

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

// ---- Virtual clock and the pace of drawing ------------------------------------
// The clock counts nanoseconds of virtual time. Every drawing operation reports
// the pixels it wrote; they become virtual time at the drawing rate (pixels per
// second; 0 makes drawing instant). `fast` marks solid clears, which run at four
// times the rate. Each advance is handed to the runtime's hook so the backend
// can keep pace.
double now_ms();
std::int64_t now_ns();
void advance_ns(std::int64_t ns);
void charge_pixels(std::uint64_t pixels, bool fast = false);
void set_draw_rate(double pixels_per_second);
double draw_rate();
void set_advance_hook(void (*hook)());  // called after every advance; nullptr for none
// True while the advance under way is drawing time from charge_pixels. Drawing
// code may charge from destructors, so the hook must not throw then: whatever
// would end the run is held until the program next waits (delay, kbhit, getch).
bool charging_pixels();
void reset_clock();                      // clock to 0, pending pixel time dropped
void mark_dirty();

// ---- Trace output ---------------------------------------------------------------
// The runtime opens the trace; `trace_sink` receives each finished line
// (without its newline). nullptr switches tracing off.
void set_trace_sink(void (*sink)(std::string_view line), bool draw_calls);

// ---- Names ----------------------------------------------------------------------
// Key names and font file names match whatever their case: "enter", "TSCR".
bool same_letters(std::string_view a, std::string_view b);

// ---- Trace ----------------------------------------------------------------------
// One JSON object per line: {"t": <virtual ms>, "ev": "<name>", ...fields}.
bool tracing();        // a trace file is open
bool tracing_draw();   // --trace-draw: drawing calls are recorded too

class TraceEvent {
public:
    explicit TraceEvent(std::string_view ev);  // starts the object with t and ev
    TraceEvent(std::string_view ev, double t_ms);  // an event that happened at t_ms, not now
    TraceEvent& num(std::string_view key, double value);
    TraceEvent& str(std::string_view key, std::string_view value);
    // A file name: valid UTF-8 as it is, each other byte 0xHH as \udcHH (a lone
    // low surrogate, which no text holds), so that the bytes can be recovered
    // (in Python: .encode("utf-8", "surrogateescape")). str() instead writes
    // each byte above 0x7E as the character of that number, as drawn texts are.
    TraceEvent& path(std::string_view key, std::string_view value);
    TraceEvent& boolean(std::string_view key, bool value);
    TraceEvent& ints(std::string_view key, std::initializer_list<int> values);  // a JSON array
    TraceEvent& ints(std::string_view key, const int* values, std::size_t count);
    TraceEvent& null(std::string_view key);
    void emit();  // writes the line (no-op when not tracing)
    std::string finish();  // the line emit() would write, for the caller to write
private:
    std::string line_;
};

// A drawing call for --trace-draw: {"ev":"draw","op":name,"args":[...]}.
void trace_draw(std::string_view op, std::initializer_list<int> args);

}  // namespace nebulark::detail
