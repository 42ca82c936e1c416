// SPDX-License-Identifier: MIT
// conic.h - the geometry of the one scanline conic that circles, arcs,
// ellipses and slices come from: which angles a curve covers, the half-width
// of an ellipse in each row, and an outline's runs row by row. The conics
// (conics.cpp) and the kept outlines (kept_outlines.cpp) draw from it.
//
// The filled ellipse with semi-axes a, b holds, in row dy, the pixels |dx| <= W(dy),
// W being the half-width of the ellipse with semi-axes a + 1/2, b + 1/2 (the
// pixel-centre test of the midpoint ellipse algorithm, taken row by row). Its
// outline is every pixel of it with a 4-neighbour outside it: an 8-connected
// ring that no 4-connected fill can cross. A thick outline is the solid band
// from the outline of the ellipse one pixel smaller to the one a pixel larger,
// three pixels wide and without holes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace nebulark::detail {

using i64 = std::int64_t;

// Which parametric angles a curve covers: the point at angle t of the ellipse
// is (a cos t, -b sin t) from its centre. An end below the start runs on
// through 0 degrees; a sweep of 360 degrees or more is the whole ellipse.
//
// A pixel's angle is that of (dx / a, -dy / b). `holds` measures it with atan2
// and allows the ends a billionth of a degree; it decides. `side` answers the
// same question without a transcendental call, from the signs of the cross
// products of the pixel with the two end rays, and leaves undecided the few
// pixels whose angle lies within a millionth of a radian of either end, far
// wider than the tolerance of `holds` and the rounding of either test. So a
// curve asks `holds` only about its ends and draws exactly the pixels it would
// draw asking `holds` everywhere.
struct Sweep {
    bool full = true;
    double start = 0;  // degrees, 0..360
    double extent = 360;
    // Whether the sweep is more than a half turn, and the convex wedge in the
    // (dx / a, -dy / b) plane, from ray A anticlockwise to ray B, as unit
    // vectors: the sweep itself, or for a sweep over a half turn the part of
    // the turn it leaves out.
    bool reflex = false;
    double ax = 1, ay = 0, bx = 1, by = 0;

    static Sweep of(int start, int end) {
        Sweep s;
        i64 extent = i64{end} - start;
        if (extent < 0) extent += 360 * ((-extent + 359) / 360);
        if (extent >= 360) return s;
        s.full = false;
        s.start = static_cast<double>(((i64{start} % 360) + 360) % 360);
        s.extent = static_cast<double>(extent);
        const double to_rad = std::numbers::pi / 180.0;
        const double from = s.start * to_rad, to = (s.start + s.extent) * to_rad;
        s.reflex = s.extent > 180;
        const double a = s.reflex ? to : from, b = s.reflex ? from : to;
        s.ax = std::cos(a);
        s.ay = std::sin(a);
        s.bx = std::cos(b);
        s.by = std::sin(b);
        return s;
    }

    bool holds(i64 dx, i64 dy, i64 a, i64 b) const {
        if (full) return true;
        const double ea = static_cast<double>(std::max<i64>(a, 1));
        const double eb = static_cast<double>(std::max<i64>(b, 1));
        return holds_angle(std::atan2(-static_cast<double>(dy) / eb, static_cast<double>(dx) / ea) *
                           (180.0 / std::numbers::pi));
    }

    // The same for a pixel whose angle, in degrees, is t.
    bool holds_angle(double t) const {
        double d = t - start;
        while (d < 0) d += 360;
        while (d >= 360) d -= 360;
        constexpr double eps = 1e-9;
        return d <= extent + eps || d >= 360 - eps;
    }

    // 1 inside, 0 outside, -1 too close to an end ray to tell this way. (u, v)
    // is the pixel in the plane of the end rays, not at the centre.
    int side(double u, double v) const {
        const double margin = (std::abs(u) + std::abs(v)) * 1e-6;
        // The convex wedge from ray A anticlockwise to ray B holds P when P is
        // anticlockwise of A and clockwise of B.
        const double after_a = ax * v - ay * u;
        const double before_b = u * by - v * bx;
        int in_wedge;
        if (after_a > margin && before_b > margin) {
            in_wedge = 1;
        } else if (after_a < -margin || before_b < -margin) {
            in_wedge = 0;
        } else {
            return -1;
        }
        return reflex ? 1 - in_wedge : in_wedge;
    }

    // The same answer for a whole run of a row at once, from its two ends
    // (u0 < u1, neither at the centre): 1 or 0 when `side` gives that answer at
    // every pixel between them, -1 when the run must be looked at pixel by
    // pixel. Along a row each cross product is linear and the margin convex, so
    // an end test with twice the margin holds for everything in between.
    int run_side(double u0, double u1, double v) const {
        const double m0 = (std::abs(u0) + std::abs(v)) * 2e-6, m1 = (std::abs(u1) + std::abs(v)) * 2e-6;
        const double a0 = ax * v - ay * u0, a1 = ax * v - ay * u1;
        const double b0 = u0 * by - v * bx, b1 = u1 * by - v * bx;
        int in_wedge;
        if (a0 > m0 && a1 > m1 && b0 > m0 && b1 > m1) {
            in_wedge = 1;
        } else if ((a0 < -m0 && a1 < -m1) || (b0 < -m0 && b1 < -m1)) {
            in_wedge = 0;
        } else {
            return -1;
        }
        return reflex ? 1 - in_wedge : in_wedge;
    }

    // The columns and rows, counted from the centre, that can hold a pixel of
    // a sweep of at most a half turn drawn within `reach` semi-axes of the
    // centre (a larger sweep can reach them all).
    void box(double reach, double ea, double eb, i64& dx_lo, i64& dx_hi, i64& dy_lo, i64& dy_hi) const {
        if (full || reflex) return;
        // The wedge widened a little past both ends, beyond any pixel the end
        // tests could take in; the centre is always in it.
        const double lo = start - 1e-3, hi = start + extent + 1e-3;
        double umin = 0, umax = 0, vmin = 0, vmax = 0;
        for (double t : {lo, hi}) {
            const double u = std::cos(t * (std::numbers::pi / 180.0));
            const double v = std::sin(t * (std::numbers::pi / 180.0));
            umin = std::min(umin, u);
            umax = std::max(umax, u);
            vmin = std::min(vmin, v);
            vmax = std::max(vmax, v);
        }
        // The ends of the axes within the wedge, once round and twice.
        auto within = [&](double t) { return (lo <= t && t <= hi) || (lo <= t + 360 && t + 360 <= hi); };
        if (within(0) || within(360)) umax = 1;
        if (within(90)) vmax = 1;
        if (within(180)) umin = -1;
        if (within(270)) vmin = -1;
        dx_lo = std::max(dx_lo, static_cast<i64>(std::floor(umin * reach * ea)) - 1);
        dx_hi = std::min(dx_hi, static_cast<i64>(std::ceil(umax * reach * ea)) + 1);
        // v runs upwards, dy downwards.
        dy_lo = std::max(dy_lo, static_cast<i64>(std::floor(-vmax * reach * eb)) - 1);
        dy_hi = std::min(dy_hi, static_cast<i64>(std::ceil(-vmin * reach * eb)) + 1);
    }
};

// The half-width of row dy of the ellipse whose semi-axes are a + 1/2 and
// b + 1/2, given ka = a + 1/2 and kb = 1 / (b + 1/2)^2.
inline i64 exact_half_width(double ka, double kb, i64 dy) {
    const double t = static_cast<double>(dy);
    return static_cast<i64>(ka * std::sqrt(std::max(0.0, 1.0 - t * t * kb)));
}

// ---- Kept half-widths -----------------------------------------------------------
// The half-widths of rows 0 to b of the shapes drawn again, so that a row costs
// no square root: animations draw the same few hundred radii thousands of
// times, and the quiz sweeps the same two ellipses 181 times a question.
namespace conic_widths {
// Rows 0 to r of the circle of radius r, kept the first time that radius is
// drawn while the circles' tables hold less than their bound; nullptr otherwise.
const std::vector<std::int16_t>* circle(i64 r);
// Rows 0 to b of the (a, b) ellipse once it is drawn for the second time among
// the last few ellipses; nullptr otherwise.
const std::vector<std::int16_t>* ellipse(i64 a, i64 b);
std::size_t bytes();  // what the tables take now
void reset();         // forgets every table
}  // namespace conic_widths

// The repeated-call skip of the conics: the last conic drawn.
namespace last_conic {
void reset();  // forgets it
}  // namespace last_conic

// The half-widths of one ellipse in rows dy - 1, dy and dy + 1 (-1 where the
// row misses it), moved down a row at a time, so each row is worked out once.
class RowWidths {
public:
    RowWidths(i64 a, i64 b, i64 dy)
        : a_(a), b_(b), ka_(static_cast<double>(a) + 0.5),
          kb_(1.0 / ((static_cast<double>(b) + 0.5) * (static_cast<double>(b) + 0.5))),
          table_(a == b ? conic_widths::circle(a) : conic_widths::ellipse(a, b)), dy_(dy), above(width(dy - 1)),
          here(width(dy)), below(width(dy + 1)) {}

    void next() {
        ++dy_;
        above = here;
        here = below;
        below = width(dy_ + 1);
    }

    // Where the outline starts in this row, counted out from the centre; it
    // runs from there to `here`.
    i64 outline_start() const { return std::min(here, std::min(above, below) + 1); }

private:
    i64 width(i64 dy) const {
        if (a_ < 0 || b_ < 0 || dy < -b_ || dy > b_) return -1;
        if (table_) return (*table_)[static_cast<std::size_t>(dy < 0 ? -dy : dy)];
        return exact_half_width(ka_, kb_, dy);
    }

    i64 a_, b_;
    double ka_, kb_;
    const std::vector<std::int16_t>* table_;  // nullptr: work each row out
    i64 dy_;

public:
    i64 above, here, below;
};

// The rows d_lo..d_hi (0 <= d_lo) of a whole outline, thin or thick (the band
// from the outline of the ellipse a pixel smaller to that of the (oa, ob)
// one): row(d, from, to) for each row the outline reaches, whose pixels are
// |dx| in [from, to] in rows d and -d of the centre (from 0 or more; no pixel
// when from > to).
template <bool Thick, typename Row>
[[gnu::always_inline]] inline void outline_rows(i64 a, i64 b, i64 oa, i64 ob, i64 d_lo, i64 d_hi, Row&& row) {
    RowWidths out(oa, ob, d_lo);
    RowWidths in(Thick ? a - 1 : -1, Thick ? b - 1 : -1, d_lo);
    for (i64 d = d_lo; d <= d_hi; ++d) {
        const i64 to = out.here;
        i64 from;
        if constexpr (Thick) {
            from = in.here >= 0 ? std::max<i64>(in.outline_start(), 0) : 0;
            in.next();
        } else {
            from = std::max<i64>(out.outline_start(), 0);
        }
        out.next();
        if (to >= 0) row(d, from, to);
    }
}

template <typename Row>
void outline_rows(bool thick, i64 a, i64 b, i64 oa, i64 ob, i64 d_lo, i64 d_hi, Row&& row) {
    if (thick) outline_rows<true>(a, b, oa, ob, d_lo, d_hi, row);
    else outline_rows<false>(a, b, oa, ob, d_lo, d_hi, row);
}

}  // namespace nebulark::detail
