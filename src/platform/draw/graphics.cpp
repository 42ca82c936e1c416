// SPDX-License-Identifier: MIT
// graphics.cpp - graphics start and the drawing state: viewport, colours,
// line style and fill style.
//
// The state lives in detail::gs(); the raster operations read it on every call.
// Setters that get a value they cannot honour leave the state as it was.
#include "draw/conic.h"
#include "draw/fonts.h"
#include "draw/kept_outlines.h"
#include "draw/painter.h"
#include "draw/screen_words.h"
#include "draw/state.h"
#include "draw/taps.h"
#include "draw/text_layout.h"
#include "platform.h"
#include "draw/framebuffer.h"

#include <algorithm>
#include <cstring>

namespace nebulark {

namespace {

using detail::colour_number;

// The 16-bit pattern of each predefined line style, most significant bit
// first along the line. Style 4 takes the caller's pattern.
constexpr std::uint16_t kLineStylePatterns[4] = {
    0xFFFF,  // solid
    0xCCCC,  // dotted: two on, two off
    0xFF18,  // centre: long dash, gap, short dash, gap
    0xF8F8,  // dashed: five on, three off
};

void default_state(detail::GraphicsState& s) { s = detail::GraphicsState{}; }

}  // namespace

// The only mode there is: 640 x 480 with 16 colours. The driver and mode the
// caller gets back are the numbers of that mode; no file is looked for.
void initgraph(int* driver, int* mode, const char* path) {
    (void)path;
    if (driver) *driver = 9;
    if (mode) *mode = 2;
    detail::reset_graphics();
}

void graphdefaults() {
    auto& s = detail::gs();
    const int background = s.bkcolour;
    default_state(s);
    s.bkcolour = background;
    detail::set_background(0);
    detail::mark_dirty();  // the background colour may have changed what 0 shows
    detail::TraceEvent("graphdefaults").emit();
}

// A viewport must lie on the screen with its corners in order; any other
// request is ignored and the viewport in force stays.
void setviewport(int left, int top, int right, int bottom, int clip) {
    if (left < 0 || top < 0 || right >= SCREEN_WIDTH || bottom >= SCREEN_HEIGHT || left > right ||
        top > bottom) {
        return;
    }
    auto& s = detail::gs();
    s.view = detail::Viewport{left, top, right, bottom, clip != 0};
    s.cur_x = 0;
    s.cur_y = 0;
    detail::TraceEvent("viewport").ints("rect", {left, top, right, bottom}).boolean("clip", clip != 0).emit();
}

// The whole viewport, whether clipping is on or not, becomes colour 0.
void clearviewport() {
    auto& s = detail::gs();
    s.cur_x = 0;
    s.cur_y = 0;
    detail::Painter p(0, detail::viewport_rect(), true);
    const detail::Clip& c = p.clip();
    for (detail::i64 y = c.y0; y <= c.y1; ++y) p.span(c.x0, c.x1, y);
    if (auto* listener = detail::drawing_listener()) {
        listener->clear({static_cast<int>(c.x0), static_cast<int>(c.y0), static_cast<int>(c.x1), static_cast<int>(c.y1)});
    }
    if (!c.empty()) {
        detail::forget_tap_areas(static_cast<int>(c.x0), static_cast<int>(c.y0), static_cast<int>(c.x1),
                                 static_cast<int>(c.y1));
    }
    detail::TraceEvent("clearviewport").emit();
}

void setcolor(int c) {
    if (detail::tracing_draw()) detail::trace_draw("setcolor", {c});
    detail::gs().colour = colour_number(c);
}

void setbkcolor(int c) {
    const int n = colour_number(c);
    detail::set_background(n);
    detail::mark_dirty();
    detail::TraceEvent("bkcolor").num("color", n).emit();
}

int getcolor() { return detail::gs().colour; }
int getbkcolor() { return detail::gs().bkcolour; }

// Thickness 1 and 3 are the two widths; 2 is taken as normal width. A style
// outside 0..4 or a thickness outside 1..3 leaves the line style as it was.
void setlinestyle(int style, unsigned pattern, int thickness) {
    if (detail::tracing_draw()) {
        detail::trace_draw("setlinestyle", {style, static_cast<int>(pattern & 0xFFFF), thickness});
    }
    if (style < 0 || style > 4 || thickness < 1 || thickness > 3) return;
    auto& s = detail::gs();
    s.line_style = style;
    s.line_pattern = style == 4 ? static_cast<std::uint16_t>(pattern & 0xFFFF)
                                : kLineStylePatterns[style];
    s.thickness = thickness == 3 ? 3 : 1;
}

// Patterns 0..11; any other pattern number leaves the fill style as it was.
void setfillstyle(int pattern, int colour) {
    if (detail::tracing_draw()) detail::trace_draw("setfillstyle", {pattern, colour});
    if (pattern < 0 || pattern > 11) return;
    auto& s = detail::gs();
    s.fill_pattern = pattern;
    s.fill_colour = colour_number(colour);
}

namespace detail {

void reset_graphics() {
    fb().px.fill(0);
    fb().dirty = true;
    ++fb().writes;
    default_state(gs());
    reset_backgrounds();
    if (auto* listener = drawing_listener()) listener->reset();
}

void reset_drawing_caches() {
    conic_widths::reset();
    kept_outlines::reset();
    last_conic::reset();
    text_layouts::reset();
    fonts::reset_tables();
}

}  // namespace detail

}  // namespace nebulark
