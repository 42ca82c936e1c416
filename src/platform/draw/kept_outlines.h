// SPDX-License-Identifier: MIT
// kept_outlines.h - outlines kept by their shape, for the shapes drawn again.
//
// Animations draw the same shapes thousands of times: rings of every radius
// from the centre outwards, discs of concentric circles, the quiz's arcs of
// one ellipse growing a degree at a time. Such a shape keeps its pixels in the
// order that makes drawing it a plain loop of stores through the Painter: a
// circle the first time it is drawn, as the eighth of its outline that its
// symmetry turns into the whole (and into its arcs), any other shape the
// second time. What they hold comes from the rows of conic.h, so the pixels
// are those the rows would give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/conic.h"
#include "draw/painter.h"

namespace nebulark::detail {

// A whole circle, thin or thick, as the pixels of its eighth next to the
// poles: the rows from the pole down to where the outline leaves the
// diagonal, |dx| <= d, each standing for its eight images. It is a quarter of
// a ring's size and is written in one pass, so a circle is kept the first
// time it is drawn.
class KeptCircle {
public:
    KeptCircle(bool thick, i64 a, i64 b, i64 oa, i64 ob);
    std::size_t bytes() const;
    void draw(Painter& p, i64 cx, i64 cy) const {
        p.eighths(cx, cy, Eighth{pixels_.data(), pixels_.size(), reach_, spread_, distinct_, !thick_});
    }
    // Whether its pixels run in the order of their angle (a thin circle's
    // do), so that arcs of it can be drawn from it.
    bool draws_arcs() const { return by_angle_; }
    // The arc of `sweep` of the circle of radius r round (cx, cy).
    void draw_arc(Painter& p, i64 cx, i64 cy, i64 r, const Sweep& sweep) const;

private:
    i64 reach_, spread_ = 0;  // its radius, and the largest x of its eighth
    std::uint64_t distinct_ = 0;  // the pixels of the whole circle
    bool thick_, by_angle_ = true;
    std::vector<EighthPixel> pixels_;  // from the pole down, row by row
};

// A whole outline as the pixels of its quarter right of and below the
// centre, row by row, each standing for its four mirror images.
class KeptRing {
public:
    KeptRing(bool thick, i64 a, i64 b, i64 oa, i64 ob);
    std::size_t bytes() const;
    void draw(Painter& p, i64 cx, i64 cy) const;  // the ring round (cx, cy)

private:
    i64 oa_, ob_;
    std::vector<QuarterPixel> pixels_;  // row by row, |dx| upwards
    std::vector<std::uint32_t> first_;  // first pixel of row d, d = 0..ob + 1
};

// An outline, thin or thick, as its pixels in the order of their parametric
// angle, with the angle Sweep::holds measures: the pixels of an arc are a
// few stretches of that order, found by bisection. Only the pixels within a
// hair of either end of the arc are asked about one by one, with the same
// test `holds` makes, so an arc holds exactly the pixels the row scan gives.
class KeptArcs {
public:
    KeptArcs(bool thick, i64 a, i64 b, i64 oa, i64 ob);
    std::size_t bytes() const;
    void draw(Painter& p, i64 cx, i64 cy, const Sweep& sweep) const;  // the arc of `sweep` round (cx, cy)

private:
    std::size_t bound(double t) const;  // the first pixel whose angle is t or more

    i64 oa_, ob_;
    bool centre_ = false;
    // By angle: the angle in degrees (-180 to 180), dy * SCREEN_WIDTH + dx,
    // and dx and dy.
    std::vector<double> t_;
    std::vector<std::int32_t> offset_;
    std::vector<std::int16_t> dx_, dy_;
};

// The kept outlines, within a bound on their memory: a circle is kept the
// first time it is drawn, any other shape the second time among the shapes
// of late, while room can be made
// for it by dropping the outlines least recently drawn (none drawn in the
// last few thousand curves is dropped). nullptr when the shape is not kept.
namespace kept_outlines {
inline constexpr i64 kMaxAxis = 2048;                         // larger shapes are never kept
inline constexpr std::size_t kMaxBytes = std::size_t{5} << 18;  // 1.25 MiB
const KeptCircle* circle(bool thick, i64 r, i64 reach);
const KeptRing* ring(bool thick, i64 a, i64 b, i64 oa, i64 ob);
// Arcs are kept at their shape's `keep_at`th drawing: the second, or the
// third for a circle whose kept eighth draws them meanwhile.
const KeptArcs* arcs(bool thick, i64 a, i64 b, i64 oa, i64 ob, int keep_at);
std::size_t bytes();  // what the kept outlines take now
void reset();         // forgets every outline and every shape seen
}  // namespace kept_outlines

}  // namespace nebulark::detail
