// SPDX-License-Identifier: MIT
// conics.cpp - circles, arcs, ellipses and slices, from one scanline conic
// (its geometry in conic.h): the rows written through the Painter, the
// repeated-call skip, and the public calls. Circles and their arcs, and the
// outlines and arcs of ellipses drawn again, come from the kept outlines
// (kept_outlines.h).
#include "draw/conic.h"
#include "draw/kept_outlines.h"
#include "draw/painter.h"
#include "platform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace nebulark {

namespace {

using detail::Clip;
using detail::i64;
using detail::kFillPatterns;
using detail::KeptArcs;
using detail::KeptCircle;
using detail::KeptRing;
using detail::outline_rows;
using detail::Painter;
using detail::RowWidths;
using detail::Sweep;
namespace kept_outlines = detail::kept_outlines;

// Writes the pixels |dx| in [from, to] of row dy, both sides of the centre,
// that lie in the sweep; `fill` paints them in the fill pattern instead of the
// painter's colour.
struct RowWriter {
    Painter& p;
    i64 cx, cy, a, b;
    const Sweep& sweep;
    const std::uint8_t* pattern;  // nullptr: the painter's colour
    std::uint8_t fill_colour;
    i64 x_lo, x_hi;  // the columns the sweep can reach

    void put(i64 x, i64 y) {
        if (pattern) p.pattern_pixel(x, y, pattern, fill_colour); else p.pixel(x, y);
    }

    void run(i64 x0, i64 x1, i64 y, i64 dy) {
        const Clip& c = p.clip();
        x0 = std::max(x0, c.x0);
        x1 = std::min(x1, c.x1);
        if (x0 > x1) return;
        if (sweep.full) {
            if (pattern) p.pattern_span(x0, x1, y, pattern, fill_colour); else p.span(x0, x1, y);
            return;
        }
        x0 = std::max(x0, x_lo);
        x1 = std::min(x1, x_hi);
        if (x0 > x1) return;
        const double inv_a = 1.0 / static_cast<double>(std::max<i64>(a, 1));
        const double v = -static_cast<double>(dy) / static_cast<double>(std::max<i64>(b, 1));
        const bool at_centre = dy == 0 && (x0 == cx || x1 == cx);
        if (!at_centre) {
            const int all = sweep.run_side(static_cast<double>(x0 - cx) * inv_a, static_cast<double>(x1 - cx) * inv_a, v);
            if (all == 1) {
                if (pattern) p.pattern_span(x0, x1, y, pattern, fill_colour); else p.span(x0, x1, y);
                return;
            }
            if (all == 0) {
                if (dy == 0 && x0 < cx && cx < x1) put(cx, y);
                return;
            }
        }
        for (i64 x = x0; x <= x1; ++x) {
            const i64 dx = x - cx;
            if (dx == 0 && dy == 0) {
                put(x, y);
                continue;
            }
            int in = sweep.side(static_cast<double>(dx) * inv_a, v);
            if (in < 0) in = sweep.holds(dx, dy, a, b);
            if (in) put(x, y);
        }
    }

    void row(i64 dy, i64 from, i64 to) {
        if (to < 0) return;
        from = std::max<i64>(from, 0);
        const i64 y = cy + dy;
        // Runs wholly outside the columns the sweep can reach are passed over here.
        auto reaches = [&](i64 x0, i64 x1) { return x1 >= x_lo && x0 <= x_hi; };
        if (from == 0) {
            if (reaches(cx - to, cx + to)) run(cx - to, cx + to, y, dy);
        } else {
            if (reaches(cx - to, cx - from)) run(cx - to, cx - from, y, dy);
            if (reaches(cx + from, cx + to)) run(cx + from, cx + to, y, dy);
        }
    }
};

// Everything that decides which pixels a conic writes and with what.
struct ConicCall {
    i64 cx, cy, a, b;
    bool full;
    double start, extent;
    bool thick, patterned;
    std::uint8_t pattern[8];
    std::uint8_t fill_colour, colour;
    i64 x0, y0, x1, y1;  // the clip rectangle
    bool operator==(const ConicCall&) const = default;
};

// The last conic drawn, and the count of pixels written up to its end. The
// same call again with no pixel written in between writes only what is
// already there: animations hold a picture by drawing one circle over and
// over, so such a call only charges its pixels. It holds one call: its
// memory is its own size.
struct LastConic {
    ConicCall call{};
    std::uint64_t writes_after = 0;
    std::uint64_t pixels = 0;
    bool valid = false;
    void reset() { valid = false; }
};
LastConic g_last_conic;

void draw_conic(Painter& p, i64 cx, i64 cy, i64 a, i64 b, const Sweep& sweep, bool thick,
                const std::uint8_t* pattern, std::uint8_t fill_colour);

// The one conic routine. Screen-coordinate centre. With `pattern` set it fills
// the slice in the fill pattern; otherwise it draws the outline of the sweep
// in the painter's colour, three pixels wide when `thick`.
void conic(Painter& p, i64 cx, i64 cy, i64 a, i64 b, const Sweep& sweep, bool thick,
           const std::uint8_t* pattern, std::uint8_t fill_colour) {
    if (a < 0 || b < 0 || p.clip().empty()) return;
    const Clip& c = p.clip();
    ConicCall call{cx,    cy,      a, b, sweep.full, sweep.start, sweep.extent, thick, pattern != nullptr, {},
                   fill_colour, p.colour(), c.x0, c.y0, c.x1, c.y1};
    if (pattern) std::memcpy(call.pattern, pattern, sizeof call.pattern);
    LastConic& last = g_last_conic;
    // The cheap test first: in a run of different curves a pixel was written.
    if (last.valid && last.writes_after == p.writes() && last.call == call) {
        p.count_unwritten(last.pixels);
        last.writes_after = p.writes();
        return;
    }
    const std::uint64_t before = p.writes();
    draw_conic(p, cx, cy, a, b, sweep, thick, pattern, fill_colour);
    last.call = call;
    last.writes_after = p.writes();
    last.pixels = p.writes() - before;
    last.valid = true;
}

// Rows d0..d1 of a whole outline whose images lie in the clip, in rows cy - d
// when `above` and cy + d when `below`: its quarter pixels gathered a batch at
// a time on the stack and written as the kept rings write theirs, without a
// test per row.
template <bool Thick>
void mirrored_rows(Painter& p, i64 cx, i64 cy, i64 a, i64 b, i64 oa, i64 ob, i64 d0, i64 d1, bool above,
                   bool below) {
    if (d0 > d1) return;
    constexpr std::size_t kBatch = 1024;
    detail::QuarterPixel batch[kBatch];
    std::size_t n = 0;
    outline_rows<Thick>(a, b, oa, ob, d0, d1, [&](i64 d, i64 from, i64 to) {
        for (i64 x = from; x <= to; ++x) {
            batch[n++] = {static_cast<std::int32_t>(d * SCREEN_WIDTH + x), static_cast<std::int32_t>(d * SCREEN_WIDTH - x)};
            if (n == kBatch) {
                p.mirrored(cx, cy, batch, n, above, below, false, oa, d0, d1);
                n = 0;
            }
        }
    });
    p.mirrored(cx, cy, batch, n, above, below, false, oa, d0, d1);
}

// A whole outline in rows dy0..dy1 of the centre. One not cut at the sides is
// written from its quarter pixels; one cut there a pair of rows at a time:
// rows d and -d hold the same runs, so each pair is measured and cut to the
// clip's columns once.
template <bool Thick>
void whole_outline(Painter& p, i64 cx, i64 cy, i64 a, i64 b, i64 oa, i64 ob, i64 dy0, i64 dy1) {
    const Clip& c = p.clip();
    if (cx - oa >= c.x0 && cx + oa <= c.x1) {
        // Not cut at the sides: rows d of the outline above the centre and
        // below it that lie in the clip, where both halves do, then each
        // half alone (row 0 goes with the rows above).
        const i64 up0 = -dy1 > 0 ? -dy1 : 0, up1 = -dy0;
        const i64 dn0 = dy0 > 0 ? dy0 : 0, dn1 = dy1;
        const i64 both0 = std::max(up0, dn0), both1 = std::min(up1, dn1);
        if (both0 <= both1) {
            mirrored_rows<Thick>(p, cx, cy, a, b, oa, ob, both0, both1, true, true);
            mirrored_rows<Thick>(p, cx, cy, a, b, oa, ob, up0, both0 - 1, true, false);
            mirrored_rows<Thick>(p, cx, cy, a, b, oa, ob, both1 + 1, up1, true, false);
            mirrored_rows<Thick>(p, cx, cy, a, b, oa, ob, dn0, both0 - 1, false, true);
            mirrored_rows<Thick>(p, cx, cy, a, b, oa, ob, both1 + 1, dn1, false, true);
        } else {
            mirrored_rows<Thick>(p, cx, cy, a, b, oa, ob, up0, up1, true, false);
            mirrored_rows<Thick>(p, cx, cy, a, b, oa, ob, std::max<i64>(dn0, 1), dn1, false, true);
        }
        return;
    }
    const i64 d_lo = dy0 <= 0 && dy1 >= 0 ? 0 : std::min(std::abs(dy0), std::abs(dy1));
    const i64 d_hi = std::max(std::abs(dy0), std::abs(dy1));
    outline_rows<Thick>(a, b, oa, ob, d_lo, d_hi, [&](i64 d, i64 from, i64 to) {
        // Row cy - d lies in the range when -d does, row cy + d when d does.
        const i64 up = -d >= dy0 && -d <= dy1 ? cy - d : -1;
        const i64 down = d != 0 && d >= dy0 && d <= dy1 ? cy + d : -1;
        if (from == 0) {
            p.row_pair(cx - to, cx + to, 1, 0, up, down);
        } else {
            p.row_pair(cx - to, cx - from, cx + from, cx + to, up, down);
        }
    });
}

void draw_conic(Painter& p, i64 cx, i64 cy, i64 a, i64 b, const Sweep& sweep, bool thick,
                const std::uint8_t* pattern, std::uint8_t fill_colour) {
    const Clip& c = p.clip();
    const i64 oa = pattern || !thick ? a : a + 1;
    const i64 ob = pattern || !thick ? b : b + 1;
    i64 dy0 = std::max(-ob, c.y0 - cy), dy1 = std::min(ob, c.y1 - cy);
    const double ea = static_cast<double>(std::max<i64>(a, 1)), eb = static_cast<double>(std::max<i64>(b, 1));
    // Far enough that nothing can overflow when the centre is added.
    i64 dx0 = -(i64{1} << 40), dx1 = i64{1} << 40;
    sweep.box(std::max((static_cast<double>(oa) + 2) / ea, (static_cast<double>(ob) + 2) / eb), ea, eb, dx0, dx1, dy0,
              dy1);
    if (dy0 > dy1 || dx0 > dx1) return;
    if (sweep.full && !pattern && a == b) {
        if (const KeptCircle* circle = kept_outlines::circle(thick, a, oa)) {
            circle->draw(p, cx, cy);
            return;
        }
    }
    if (sweep.full && !pattern) {
        if (const KeptRing* ring = kept_outlines::ring(thick, a, b, oa, ob)) {
            ring->draw(p, cx, cy);
            return;
        }
        if (thick) whole_outline<true>(p, cx, cy, a, b, oa, ob, dy0, dy1);
        else whole_outline<false>(p, cx, cy, a, b, oa, ob, dy0, dy1);
        return;
    }
    if (!pattern) {
        // A thin circle's arcs come from its kept eighth until the shape has
        // been drawn often enough to keep its arcs (which are quicker).
        const KeptCircle* circle = a == b ? kept_outlines::circle(thick, a, oa) : nullptr;
        const bool from_eighth = circle && circle->draws_arcs();
        if (const KeptArcs* arcs = kept_outlines::arcs(thick, a, b, oa, ob, from_eighth ? 3 : 2)) {
            arcs->draw(p, cx, cy, sweep);
            return;
        }
        if (from_eighth) {
            circle->draw_arc(p, cx, cy, a, sweep);
            return;
        }
    }
    RowWidths outer(oa, ob, dy0);
    RowWriter w{p, cx, cy, a, b, sweep, pattern, fill_colour, cx + dx0, cx + dx1};
    if (pattern || !thick) {
        for (i64 dy = dy0; dy <= dy1; ++dy, outer.next()) {
            w.row(dy, pattern ? 0 : outer.outline_start(), outer.here);
        }
        return;
    }
    RowWidths inner(a - 1, b - 1, dy0);
    for (i64 dy = dy0; dy <= dy1; ++dy, outer.next(), inner.next()) {
        w.row(dy, inner.here >= 0 ? inner.outline_start() : 0, outer.here);
    }
}

// The outline of an arc of the (xr, yr) ellipse in the current colour and thickness.
void curve(int x, int y, int start, int end, int xr, int yr) {
    Painter p(detail::gs().colour);
    conic(p, p.sx(x), p.sy(y), xr, yr, Sweep::of(start, end), detail::gs().thickness == 3, nullptr, 0);
}

}  // namespace

void detail::last_conic::reset() { g_last_conic.reset(); }

void circle(int x, int y, int r) {
    if (detail::tracing_draw()) detail::trace_draw("circle", {x, y, r});
    curve(x, y, 0, 360, r, r);
}

void arc(int x, int y, int start, int end, int r) {
    if (detail::tracing_draw()) detail::trace_draw("arc", {x, y, start, end, r});
    curve(x, y, start, end, r, r);
}

void ellipse(int x, int y, int start, int end, int xr, int yr) {
    if (detail::tracing_draw()) detail::trace_draw("ellipse", {x, y, start, end, xr, yr});
    curve(x, y, start, end, xr, yr);
}

// The slice is scan-converted and painted in the fill pattern, then outlined:
// the arc and, unless it is the whole ellipse, the two radii to its ends.
// Nothing outside the slice is touched, whatever is on the screen around it.
void sector(int x, int y, int start, int end, int xr, int yr) {
    if (detail::tracing_draw()) detail::trace_draw("sector", {x, y, start, end, xr, yr});
    if (xr < 0 || yr < 0) return;
    const auto& s = detail::gs();
    const Sweep sweep = Sweep::of(start, end);
    Painter p(s.colour);
    const i64 cx = p.sx(x), cy = p.sy(y);
    conic(p, cx, cy, xr, yr, sweep, false, kFillPatterns[s.fill_pattern], static_cast<std::uint8_t>(s.fill_colour));
    const bool thick = s.thickness == 3;
    conic(p, cx, cy, xr, yr, sweep, thick, nullptr, 0);
    if (!sweep.full) {
        for (double deg : {sweep.start, sweep.start + sweep.extent}) {
            const double t = deg * (std::numbers::pi / 180.0);
            const i64 ex = cx + std::llround(static_cast<double>(xr) * std::cos(t));
            const i64 ey = cy - std::llround(static_cast<double>(yr) * std::sin(t));
            p.line(cx, cy, ex, ey, 0xFFFF, thick ? -1 : 0, thick ? 3 : 1);
        }
    }
}

}  // namespace nebulark
