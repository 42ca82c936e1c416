// SPDX-License-Identifier: MIT
// lines.cpp - pixels, lines, rectangles and polygons, and the stepping of a
// line that every stroke shares.
#include "draw/painter.h"
#include "platform.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nebulark {

namespace detail {

__extension__ using i128 = __int128;

void stroke(Painter& p, i64 x1, i64 y1, i64 x2, i64 y2, std::uint16_t pattern, int first, int count) {
    const i64 dx = x2 - x1, dy = y2 - y1;
    const bool xmajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const i64 m1 = xmajor ? x1 : y1, c1 = xmajor ? y1 : x1;
    const i64 dm = xmajor ? dx : dy, dc = xmajor ? dy : dx;
    const i64 n = dm < 0 ? -dm : dm;
    const i64 sm = dm < 0 ? -1 : 1, sc = dc < 0 ? -1 : 1;
    const i64 adc = dc < 0 ? -dc : dc;
    const Clip& c = p.clip();
    const i64 lo = xmajor ? c.x0 : c.y0, hi = xmajor ? c.x1 : c.y1;
    const i64 clo = xmajor ? c.y0 : c.x0, chi = xmajor ? c.y1 : c.x1;
    if (c.empty()) return;

    // The steps whose main coordinate lies inside the clip rectangle.
    i64 ilo, ihi;
    if (sm > 0) {
        ilo = std::max<i64>(0, lo - m1);
        ihi = std::min<i64>(n, hi - m1);
    } else {
        ilo = std::max<i64>(0, m1 - hi);
        ihi = std::min<i64>(n, m1 - lo);
    }
    if (ilo > ihi) return;
    if (adc == 0 && pattern == 0xFFFF) {
        // A solid axis-parallel line, such as the line sweep's columns: whole
        // rows (or columns) of the stroke at once.
        const i64 m_lo = std::min(m1 + sm * ilo, m1 + sm * ihi);
        const i64 m_hi = std::max(m1 + sm * ilo, m1 + sm * ihi);
        const i64 a = std::max(c1 + first, clo), b = std::min(c1 + first + count - 1, chi);
        if (a > b) return;
        if (xmajor) {
            for (i64 y = a; y <= b; ++y) p.span(m_lo, m_hi, y);
        } else {
            p.column(a, b, m_lo, m_hi);
        }
        return;
    }
    if (pattern == 0xFFFF && first == 0 && count == 1) {
        // The common solid hairline, text strokes among them.
        p.hairline(x1, y1, x2, y2);
        return;
    }
    // cross(i) = c1 + sc * floor((2 i adc + n) / 2n), carried from step to step
    // as a quotient and remainder; only the first step needs the wide division.
    const i64 den = 2 * std::max<i64>(n, 1);
    const i128 num0 = i128{2} * ilo * adc + n;
    i64 q = static_cast<i64>(num0 / den), rem = static_cast<i64>(num0 % den);
    for (i64 i = ilo; i <= ihi; ++i, rem += 2 * adc) {
        if (rem >= den) {
            rem -= den;
            ++q;
        }
        if (pattern != 0xFFFF && !((pattern >> (15 - (i & 15))) & 1)) continue;
        const i64 m = m1 + sm * i;
        const i64 cross = c1 + sc * q;
        if (!xmajor) {
            // Across a steep line the pixels of one step lie side by side in a row.
            p.short_span(std::max(cross + first, clo), std::min(cross + first + count - 1, chi), m);
            continue;
        }
        for (int k = first; k < first + count; ++k) {
            const i64 cc = cross + k;
            if (cc < clo || cc > chi) continue;
            p.pixel(m, cc);
        }
    }
}

}  // namespace detail

namespace {

using detail::Clip;
using detail::colour_number;
using detail::current_clip;
using detail::i64;
using detail::Painter;
using detail::stroke;

// A line in the current style and thickness, viewport coordinates.
void styled_line(Painter& p, i64 x1, i64 y1, i64 x2, i64 y2) {
    const auto& s = detail::gs();
    const bool thick = s.thickness == 3;
    stroke(p, p.sx(x1), p.sy(y1), p.sx(x2), p.sy(y2), s.line_pattern, thick ? -1 : 0, thick ? 3 : 1);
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
    return detail::fb().px[static_cast<std::size_t>(sy * SCREEN_WIDTH + sx)];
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
    stroke(p, l, t, r, t, s.line_pattern, 0, n);
    stroke(p, r, t, r, b, s.line_pattern, thick ? -2 : 0, n);
    stroke(p, l, b, r, b, s.line_pattern, thick ? -2 : 0, n);
    stroke(p, l, t, l, b, s.line_pattern, 0, n);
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
