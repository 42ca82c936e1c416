// SPDX-License-Identifier: MIT
// lines.cpp - pixels, lines, rectangles and polygons, all stepped by the
// Painter's one line stepper.
#include "draw/painter.h"
#include "platform.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nebulark {

namespace {

using detail::Clip;
using detail::colour_number;
using detail::current_clip;
using detail::i64;
using detail::Painter;

// A line in the current style and thickness, viewport coordinates.
void styled_line(Painter& p, i64 x1, i64 y1, i64 x2, i64 y2) {
    const auto& s = detail::gs();
    const bool thick = s.thickness == 3;
    p.line(p.sx(x1), p.sy(y1), p.sx(x2), p.sy(y2), s.line_pattern, thick ? -1 : 0, thick ? 3 : 1);
}

}  // namespace

// ---- Drawing ------------------------------------------------------------------------
void putpixel(int x, int y, int c) {
    if (detail::tracing_draw()) detail::trace_draw("putpixel", {x, y, c});
    Painter p(colour_number(c));
    p.pixel(p.sx(x), p.sy(y));
}

int getpixel(int x, int y) {
    const Clip c = current_clip();
    const i64 sx = c.ox + x, sy = c.oy + y;
    if (sx < c.x0 || sx > c.x1 || sy < c.y0 || sy > c.y1) return 0;
    return detail::framebuffer().px[static_cast<std::size_t>(sy * SCREEN_WIDTH + sx)];
}

void line(int x1, int y1, int x2, int y2) {
    if (detail::tracing_draw()) detail::trace_draw("line", {x1, y1, x2, y2});
    Painter p(detail::gs().colour);
    styled_line(p, x1, y1, x2, y2);
}

// Four lines; a thick rectangle grows inwards from its corners, so that it
// never reaches outside the rectangle it was asked for (a thick screen border
// is three pixels wide on the screen).
void rectangle(int left, int top, int right, int bottom) {
    if (detail::tracing_draw()) detail::trace_draw("rectangle", {left, top, right, bottom});
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const auto& s = detail::gs();
    Painter p(s.colour);
    const bool thick = s.thickness == 3;
    const int n = thick ? 3 : 1;
    const i64 l = p.sx(left), t = p.sy(top), r = p.sx(right), b = p.sy(bottom);
    p.line(l, t, r, t, s.line_pattern, 0, n);
    p.line(r, t, r, b, s.line_pattern, thick ? -2 : 0, n);
    p.line(l, b, r, b, s.line_pattern, thick ? -2 : 0, n);
    p.line(l, t, l, b, s.line_pattern, 0, n);
}

void drawpoly(int n, const int* points) {
    if (n <= 0 || !points) {
        if (detail::tracing_draw()) detail::trace_draw("drawpoly", {n});
        return;
    }
    if (detail::tracing_draw()) {
        std::vector<int> args{n};
        args.insert(args.end(), points, points + 2 * static_cast<std::size_t>(n));
        detail::TraceEvent("draw").str("op", "drawpoly").ints("args", args.data(), args.size()).emit();
    }
    Painter p(detail::gs().colour);
    if (n == 1) {
        styled_line(p, points[0], points[1], points[0], points[1]);
        return;
    }
    for (int i = 0; i + 1 < n; ++i) {
        styled_line(p, points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3]);
    }
}

}  // namespace nebulark
