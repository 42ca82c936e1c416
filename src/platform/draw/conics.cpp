// SPDX-License-Identifier: MIT
// conics.cpp - circles, arcs, ellipses and slices, from one scanline conic.
#include "draw/painter.h"
#include "platform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace nebulark {

namespace {

using detail::Clip;
using detail::i64;
using detail::kFillPatterns;
using detail::Painter;
using detail::stroke;

// Circles, arcs, ellipses and slices all come from one scanline conic. The
// filled ellipse with semi-axes a, b holds, in row dy, the pixels |dx| <= W(dy),
// W being the half-width of the ellipse with semi-axes a + 1/2, b + 1/2 (the
// pixel-centre test of the midpoint ellipse algorithm, taken row by row). Its
// outline is every pixel of it with a 4-neighbour outside it: an 8-connected
// ring that no 4-connected fill can cross. A thick outline is the solid band
// from the outline of the ellipse one pixel smaller to the one a pixel larger,
// three pixels wide and without holes.
// The half-widths of one ellipse in rows dy - 1, dy and dy + 1 (-1 where the
// row misses it), moved down a row at a time, so each row is worked out once.
class RowWidths {
public:
    RowWidths(i64 a, i64 b, i64 dy)
        : a_(a), b_(b), ka_(static_cast<double>(a) + 0.5),
          kb_(1.0 / ((static_cast<double>(b) + 0.5) * (static_cast<double>(b) + 0.5))),
          table_(a == b ? circle_widths() : ellipse_widths()), dy_(dy), above(width(dy - 1)), here(width(dy)), below(width(dy + 1)) {}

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
        return exact_width(dy);
    }

    i64 exact_width(i64 dy) const {
        const double t = static_cast<double>(dy);
        return static_cast<i64>(ka_ * std::sqrt(std::max(0.0, 1.0 - t * t * kb_)));
    }

    // The half-widths of rows 0 to b.
    void fill(std::vector<std::int32_t>& widths) const {
        widths.resize(static_cast<std::size_t>(b_) + 1);
        for (i64 dy = 0; dy <= b_; ++dy) widths[static_cast<std::size_t>(dy)] = static_cast<std::int32_t>(exact_width(dy));
    }

    // The half-widths of a circle of radius r, rows 0 to r, worked out the
    // first time that radius is drawn: animations draw the same few hundred
    // radii thousands of times, and the square root is most of a circle's cost.
    const std::vector<std::int32_t>* circle_widths() const {
        constexpr i64 kMaxCached = 2048;
        if (a_ != b_ || a_ < 0 || a_ > kMaxCached) return nullptr;
        static std::vector<std::vector<std::int32_t>> cache(kMaxCached + 1);
        auto& widths = cache[static_cast<std::size_t>(a_)];
        if (widths.empty()) fill(widths);
        return &widths;
    }

    // The half-widths of the last few ellipses drawn more than once (the quiz
    // sweeps the same two ellipses 181 times a question), rows 0 to b.
    const std::vector<std::int32_t>* ellipse_widths() const {
        constexpr i64 kMaxRows = 2048;
        if (a_ < 0 || b_ < 0 || b_ > kMaxRows || a_ > INT32_MAX / 2) return nullptr;
        struct Shape {
            i64 a = -1, b = -1;
            std::vector<std::int32_t> widths;  // empty until the shape comes again
        };
        static std::array<Shape, 16> recent;
        static std::size_t oldest = 0;
        // A thick outline holds two tables at once: the slot replaced next is
        // never the one just found or filled.
        for (std::size_t i = 0; i < recent.size(); ++i) {
            Shape& shape = recent[i];
            if (shape.a != a_ || shape.b != b_) continue;
            if (i == oldest) oldest = (oldest + 1) % recent.size();
            if (shape.widths.empty()) fill(shape.widths);
            return &shape.widths;
        }
        Shape& shape = recent[oldest];
        oldest = (oldest + 1) % recent.size();
        shape.a = a_;
        shape.b = b_;
        shape.widths.clear();
        return nullptr;
    }

    i64 a_, b_;
    double ka_, kb_;
    const std::vector<std::int32_t>* table_;  // nullptr: work each row out
    i64 dy_;

public:
    i64 above, here, below;
};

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
            if (pattern) p.pattern_span(x0, x1, y, pattern, fill_colour); else p.clipped_run(x0, x1, y);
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
                if (pattern) p.pattern_span(x0, x1, y, pattern, fill_colour); else p.clipped_run(x0, x1, y);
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

// The one conic routine. Screen-coordinate centre. With `pattern` set it fills
// the slice in the fill pattern; otherwise it draws the outline of the sweep
// in the painter's colour, three pixels wide when `thick`.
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
// over, so such a call only charges its pixels.
struct LastConic {
    ConicCall call{};
    std::uint64_t writes_after = 0;
    std::uint64_t pixels = 0;
    bool valid = false;
};
LastConic g_last_conic;

void draw_conic(Painter& p, i64 cx, i64 cy, i64 a, i64 b, const Sweep& sweep, bool thick,
                const std::uint8_t* pattern, std::uint8_t fill_colour);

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

// A whole outline in rows dy0..dy1 of the centre, drawn a pair of rows at a
// time: rows d and -d hold the same runs, so each pair is measured and cut to
// the clip's columns once.
template <bool Thick>
void whole_outline(Painter& p, i64 cx, i64 cy, i64 a, i64 b, i64 oa, i64 ob, i64 dy0, i64 dy1) {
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

// ---- Kept outlines ------------------------------------------------------------------
// Animations draw the same shapes thousands of times: rings of every radius
// from the centre outwards, discs of concentric circles, the quiz's arcs of
// one ellipse growing a degree at a time. Such a shape keeps its pixels, the
// second time it is drawn, in the order that makes drawing it a plain loop of
// stores. What they hold comes from outline_rows, so the pixels are those the
// rows would give; the memory they may take is bounded.
constexpr i64 kMaxKeptAxis = 2048;
std::size_t g_kept_bytes = 0;
constexpr std::size_t kMaxKeptBytes = std::size_t{64} << 20;

bool may_keep(std::size_t bytes) {
    if (g_kept_bytes + bytes > kMaxKeptBytes) return false;
    g_kept_bytes += bytes;
    return true;
}

// A whole outline as the pixels of its quarter right of and below the
// centre, row by row: pixel (x, d) stands for its four mirror images, stored
// as the offsets d * SCREEN_WIDTH + x and d * SCREEN_WIDTH - x. Where x or d
// is 0 two images are one pixel, written twice in the same colour; the count
// charged is each pixel once.
class KeptRing {
public:
    KeptRing(bool thick, i64 a, i64 b, i64 oa, i64 ob)
        : oa_(oa), ob_(ob), runs_(static_cast<std::size_t>(ob) + 1, Run{1, 0}) {
        first_.reserve(static_cast<std::size_t>(ob) + 2);
        counted_.reserve(static_cast<std::size_t>(ob) + 2);
        counted_.push_back(0);
        i64 next_d = 0;
        outline_rows(thick, a, b, oa, ob, 0, ob, [&](i64 d, i64 from, i64 to) {
            for (; next_d <= d; ++next_d) {  // rows the outline does not reach hold nothing
                first_.push_back(static_cast<std::uint32_t>(plus_.size()));
                if (next_d < d) counted_.push_back(counted_.back());
            }
            runs_[static_cast<std::size_t>(d)] = Run{static_cast<std::int32_t>(from), static_cast<std::int32_t>(to)};
            for (i64 x = from; x <= to; ++x) {
                plus_.push_back(static_cast<std::int32_t>(d * SCREEN_WIDTH + x));
                minus_.push_back(static_cast<std::int32_t>(d * SCREEN_WIDTH - x));
            }
            const i64 row = from > to ? 0 : from == 0 ? 2 * to + 1 : 2 * (to - from + 1);
            counted_.push_back(counted_.back() + static_cast<std::uint64_t>(row));
        });
        for (; next_d <= ob + 1; ++next_d) {
            first_.push_back(static_cast<std::uint32_t>(plus_.size()));
            if (next_d <= ob) counted_.push_back(counted_.back());
        }
    }

    std::size_t bytes() const { return plus_.size() * 8 + first_.size() * 20; }

    // Draws the ring round (cx, cy).
    void draw(Painter& p, i64 cx, i64 cy) const {
        const Clip& c = p.clip();
        // Rows d of the ring above the centre and below it that lie in the clip.
        const i64 up0 = std::max<i64>(0, cy - c.y1), up1 = std::min(ob_, cy - c.y0);
        const i64 dn0 = std::max<i64>(0, c.y0 - cy), dn1 = std::min(ob_, c.y1 - cy);
        if (cx - oa_ < c.x0 || cx + oa_ > c.x1) {
            // Cut at the sides too: the rows' runs, cut to the clip's columns
            // as whole_outline cuts them.
            for (i64 d = std::min(up0, dn0); d <= std::max(up1, dn1); ++d) {
                const Run r = runs_[static_cast<std::size_t>(d)];
                if (r.to < 0) continue;
                const i64 up = d >= up0 && d <= up1 ? cy - d : -1;
                const i64 down = d != 0 && d >= dn0 && d <= dn1 ? cy + d : -1;
                if (r.from == 0) {
                    p.row_pair(cx - r.to, cx + r.to, 1, 0, up, down);
                } else {
                    p.row_pair(cx - r.to, cx - r.from, cx + r.from, cx + r.to, up, down);
                }
            }
            return;
        }
        std::uint8_t* const px = p.pixels();
        const i64 centre = cy * SCREEN_WIDTH + cx;
        const std::uint8_t colour = p.colour();
        // Locals: a store through the framebuffer's bytes could otherwise
        // change any member, and the loops would load them again each time.
        const std::int32_t* const plus = plus_.data();
        const std::int32_t* const minus = minus_.data();
        // Rings of odd height run from their poles back to row 0: of a disc
        // of rings drawn one after the other, each then starts where the last
        // one ended, on rows still in the cache.
        const bool backwards = (ob_ & 1) != 0;
        auto rows = [&](i64 d0, i64 d1, auto write) {
            if (d0 > d1) return;
            const std::uint32_t begin = first_[d0], end = first_[d1 + 1];
            if (backwards) {
                for (std::uint32_t i = end; i-- > begin;) write(plus[i], minus[i]);
            } else {
                for (std::uint32_t i = begin; i < end; ++i) write(plus[i], minus[i]);
            }
        };
        auto above = [&](i64 plus, i64 minus) {
            px[centre - plus] = colour;
            px[centre - minus] = colour;
        };
        auto below = [&](i64 plus, i64 minus) {
            px[centre + plus] = colour;
            px[centre + minus] = colour;
        };
        // The rows where both halves lie in the clip, then each half alone.
        const i64 both0 = std::max(up0, dn0), both1 = std::min(up1, dn1);
        if (both0 <= both1) {
            rows(both0, both1, [&](i64 plus, i64 minus) {
                above(plus, minus);
                below(plus, minus);
            });
            rows(up0, both0 - 1, above);
            rows(both1 + 1, up1, above);
            rows(dn0, both0 - 1, below);
            rows(both1 + 1, dn1, below);
        } else {
            rows(up0, up1, above);
            rows(dn0, dn1, below);
        }
        // Row 0 is one row, counted once, with the rows above.
        std::uint64_t pixels = 0;
        if (up0 <= up1) pixels += counted_[up1 + 1] - counted_[up0];
        const i64 below0 = std::max<i64>(dn0, 1);
        if (below0 <= dn1) pixels += counted_[dn1 + 1] - counted_[below0];
        p.count_written(pixels);
    }

private:
    struct Run {
        std::int32_t from, to;  // to < 0: the row is not reached
    };
    i64 oa_, ob_;
    std::vector<Run> runs_;               // |dx| from..to in rows d and -d, d = 0..ob
    std::vector<std::int32_t> plus_, minus_;
    std::vector<std::uint32_t> first_;     // first pixel of row d, d = 0..ob + 1
    std::vector<std::uint64_t> counted_;   // screen pixels of rows 0..d - 1, one side of the centre
};

// An outline, thin or thick, as its pixels in the order of their parametric
// angle, with the angle Sweep::holds measures: the pixels of an arc are a
// few stretches of that order, found by bisection. Only the pixels within a
// hair of either end of the arc are asked about one by one, with the same
// test `holds` makes, so an arc holds exactly the pixels the row scan gives.
class KeptArcs {
public:
    KeptArcs(bool thick, i64 a, i64 b, i64 oa, i64 ob) : oa_(oa), ob_(ob) {
        const double ea = static_cast<double>(std::max<i64>(a, 1)), eb = static_cast<double>(std::max<i64>(b, 1));
        struct Pixel {
            double t;
            i64 dx, dy;
        };
        std::vector<Pixel> pixels;
        auto take = [&](i64 dx, i64 dy) {
            if (dx == 0 && dy == 0) {
                centre_ = true;  // drawn by every arc
                return;
            }
            const double t = std::atan2(-static_cast<double>(dy) / eb, static_cast<double>(dx) / ea) *
                             (180.0 / std::numbers::pi);
            pixels.push_back({t, dx, dy});
        };
        outline_rows(thick, a, b, oa, ob, 0, ob, [&](i64 d, i64 from, i64 to) {
            // Rows -d and d; row 0 is one row.
            for (i64 dy = -d; dy <= d; dy += d == 0 ? 1 : 2 * d) {
                if (from == 0) {
                    for (i64 dx = -to; dx <= to; ++dx) take(dx, dy);
                } else {
                    for (i64 dx = from; dx <= to; ++dx) {
                        take(-dx, dy);
                        take(dx, dy);
                    }
                }
            }
        });
        std::sort(pixels.begin(), pixels.end(), [](const Pixel& l, const Pixel& r) { return l.t < r.t; });
        for (const Pixel& q : pixels) {
            t_.push_back(q.t);
            offset_.push_back(static_cast<std::int32_t>(q.dy * SCREEN_WIDTH + q.dx));
            dx_.push_back(static_cast<std::int16_t>(q.dx));
            dy_.push_back(static_cast<std::int16_t>(q.dy));
        }
    }

    std::size_t bytes() const { return t_.size() * 16; }

    void draw(Painter& p, i64 cx, i64 cy, const Sweep& sweep) const {
        const Clip& c = p.clip();
        const bool inside = cx - oa_ >= c.x0 && cx + oa_ <= c.x1 && cy - ob_ >= c.y0 && cy + ob_ <= c.y1;
        // Locals, as in KeptRing::draw.
        std::uint8_t* const px = p.pixels();
        const std::uint8_t colour = p.colour();
        const double* const t = t_.data();
        const std::int32_t* const offset = offset_.data();
        const i64 centre = cy * SCREEN_WIDTH + cx;
        std::uint64_t written = 0;
        auto put = [&](std::size_t i) {
            if (inside || (cx + dx_[i] >= c.x0 && cx + dx_[i] <= c.x1 && cy + dy_[i] >= c.y0 && cy + dy_[i] <= c.y1)) {
                px[centre + offset[i]] = colour;
                ++written;
            }
        };
        if (centre_) p.pixel(cx, cy);
        // The arc from start over extent degrees, and its copies a turn or two
        // lower, against the angles of -180 to 180 that atan2 gives.
        constexpr double hair = 1e-6;  // degrees: far beyond the ends' tolerance and rounding
        const double start = sweep.start, end = sweep.start + sweep.extent;
        for (double turn : {0.0, -360.0, -720.0}) {
            const double lo = start + turn, hi = end + turn;
            if (hi < -180 - hair || lo > 180 + hair) continue;
            const std::size_t from = bound(lo - hair), core_from = bound(lo + hair);
            const std::size_t core_to = std::max(core_from, bound(hi - hair));
            const std::size_t to = std::max(core_to, bound(hi + hair));
            for (std::size_t i = from; i < core_from; ++i) {
                if (sweep.holds_angle(t[i])) put(i);
            }
            if (inside) {
                for (std::size_t i = core_from; i < core_to; ++i) px[centre + offset[i]] = colour;
                written += core_to - core_from;
            } else {
                for (std::size_t i = core_from; i < core_to; ++i) put(i);
            }
            for (std::size_t i = core_to; i < to; ++i) {
                if (sweep.holds_angle(t[i])) put(i);
            }
        }
        p.count_written(written);
    }

private:
    // The first pixel whose angle is t or more.
    std::size_t bound(double t) const {
        return static_cast<std::size_t>(std::lower_bound(t_.begin(), t_.end(), t) - t_.begin());
    }

    i64 oa_, ob_;
    bool centre_ = false;
    // By angle: the angle in degrees (-180 to 180), dy * SCREEN_WIDTH + dx, and dx and dy.
    std::vector<double> t_;
    std::vector<std::int32_t> offset_;
    std::vector<std::int16_t> dx_, dy_;
};

// The kept form of the shape (a, b) of a curve, thin or thick, once it has
// been asked for twice; nullptr until then, or when it may not be kept.
// Circles are kept by radius, ellipses among the last few drawn.
template <typename Kept>
const Kept* kept_shape(bool thick, i64 a, i64 b, i64 oa, i64 ob) {
    if (a < 0 || b < 0 || oa > kMaxKeptAxis || ob > kMaxKeptAxis) return nullptr;
    struct Slot {
        i64 a = -1, b = -1;
        bool seen = false;
        bool refused = false;
        std::unique_ptr<Kept> kept;
    };
    auto fill = [&](Slot& slot) -> const Kept* {
        if (slot.kept || slot.refused) return slot.kept.get();
        if (!slot.seen) {
            slot.seen = true;
            return nullptr;
        }
        auto kept = std::make_unique<Kept>(thick, a, b, oa, ob);
        if (!may_keep(kept->bytes())) {
            slot.refused = true;
            return nullptr;
        }
        slot.kept = std::move(kept);
        return slot.kept.get();
    };
    if (a == b) {
        static std::vector<Slot> circles[2];
        auto& by_radius = circles[thick ? 1 : 0];
        if (by_radius.empty()) by_radius.resize(kMaxKeptAxis + 1);
        return fill(by_radius[static_cast<std::size_t>(a)]);
    }
    static std::array<Slot, 8> recent[2];
    static std::size_t oldest[2] = {0, 0};
    auto& slots = recent[thick ? 1 : 0];
    for (Slot& slot : slots) {
        if (slot.a == a && slot.b == b) return fill(slot);
    }
    Slot& slot = slots[oldest[thick ? 1 : 0]];
    oldest[thick ? 1 : 0] = (oldest[thick ? 1 : 0] + 1) % slots.size();
    if (slot.kept) g_kept_bytes -= slot.kept->bytes();
    slot = Slot{a, b, true, false, nullptr};
    return nullptr;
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
    if (sweep.full && !pattern) {
        if (const KeptRing* ring = kept_shape<KeptRing>(thick, a, b, oa, ob)) {
            ring->draw(p, cx, cy);
            return;
        }
        if (thick) whole_outline<true>(p, cx, cy, a, b, oa, ob, dy0, dy1);
        else whole_outline<false>(p, cx, cy, a, b, oa, ob, dy0, dy1);
        return;
    }
    if (!pattern) {
        if (const KeptArcs* arcs = kept_shape<KeptArcs>(thick, a, b, oa, ob)) {
            arcs->draw(p, cx, cy, sweep);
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
            stroke(p, cx, cy, ex, ey, 0xFFFF, thick ? -1 : 0, thick ? 3 : 1);
        }
    }
}

}  // namespace nebulark
