// SPDX-License-Identifier: MIT
// painter_outlines.cpp - the Painter's writers of kept outlines: the eight
// images of a circle's eighth, whole or cut by the clip, one image at a time
// for its arcs, and the points of kept arcs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "draw/painter.h"

namespace nebulark::detail {

namespace {

// Writes all eight images of pixels q[0..n) round `centre`, which the caller
// knows lie on the screen, from the last to the first when `backwards`. The
// pixels are counted apart (distinct_pixels): counters beside the stores
// would be kept in memory, which a store through the framebuffer's bytes
// might change.
void eight_images(std::uint8_t* centre, std::uint8_t colour, const EighthPixel* q, std::size_t n, bool backwards) {
    auto write = [centre, colour](const EighthPixel& e) {
        const i64 x = e.x, d = e.d;
        const i64 row = d * SCREEN_WIDTH, turned = x * SCREEN_WIDTH;
        centre[-row - x] = colour;
        centre[-row + x] = colour;
        centre[row - x] = colour;
        centre[row + x] = colour;
        centre[-turned - d] = colour;
        centre[-turned + d] = colour;
        centre[turned - d] = colour;
        centre[turned + d] = colour;
    };
    if (backwards) {
        for (std::size_t k = n; k-- > 0;) write(q[k]);
    } else {
        for (std::size_t k = 0; k < n; ++k) write(q[k]);
    }
}

}  // namespace

std::uint64_t distinct_pixels(const EighthPixel* q, std::size_t n, bool stepping) {
    if (stepping && n > 2) return distinct_pixels(q, 1) + 8 * (n - 2) + distinct_pixels(q + n - 1, 1);
    std::uint64_t pixels = 8 * n;
    for (std::size_t k = 0; k < n; ++k) {
        pixels -= 4 * std::uint64_t{q[k].x == 0} + 4 * std::uint64_t{q[k].x == q[k].d};
        pixels += q[k].d == 0;
    }
    return pixels;
}

void Painter::eighths(i64 cx, i64 cy, const Eighth& e) {
    if (e.n == 0) return;
    // Circles of odd reach run from their equator back to their poles: of a
    // disc of circles drawn one after the other, each then starts where the
    // last one ended, on rows still in the cache.
    const bool backwards = (e.reach & 1) != 0;
    const bool inside =
        cx - e.reach >= clip_.x0 && cx + e.reach <= clip_.x1 && cy - e.reach >= clip_.y0 && cy + e.reach <= clip_.y1;
    if (!inside) {
        eighths_cut(cx, cy, e, backwards);
        return;
    }
    eight_images(px_ + (cy * SCREEN_WIDTH + cx), colour_, e.pixels, e.n, backwards);
    written_ += e.distinct;
}

void Painter::points(i64 cx, i64 cy, i64 reach_x, i64 reach_y, const std::int32_t* offsets, const std::int16_t* dx,
                     const std::int16_t* dy, std::size_t n) {
    const bool inside =
        cx - reach_x >= clip_.x0 && cx + reach_x <= clip_.x1 && cy - reach_y >= clip_.y0 && cy + reach_y <= clip_.y1;
    std::uint8_t* const centre = px_ + (cy * SCREEN_WIDTH + cx);
    const std::uint8_t colour = colour_;
    if (!inside) {
        // Locals, and the count summed apart (see eight_images).
        const Clip c = clip_;
        std::uint64_t wrote = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const i64 x = cx + dx[i], y = cy + dy[i];
            const bool in = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
            if (in) centre[offsets[i]] = colour;
            wrote += in;
        }
        written_ += wrote;
        return;
    }
    for (std::size_t i = 0; i < n; ++i) centre[offsets[i]] = colour;
    written_ += n;
}

void Painter::eighth_image(i64 cx, i64 cy, const EighthPixel* q, std::size_t n, i64 reach, int sx, int sy,
                           bool turned) {
    if (n == 0) return;
    const bool inside =
        cx - reach >= clip_.x0 && cx + reach <= clip_.x1 && cy - reach >= clip_.y0 && cy + reach <= clip_.y1;
    std::uint8_t* const centre = px_ + (cy * SCREEN_WIDTH + cx);
    const std::uint8_t colour = colour_;
    if (!inside) {
        // Locals, and the count summed apart (see eight_images).
        const Clip c = clip_;
        std::uint64_t wrote = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const i64 x = q[k].x, d = q[k].d;
            const i64 dx = sx * (turned ? d : x), dy = sy * (turned ? x : d);
            const bool in = cx + dx >= c.x0 && cx + dx <= c.x1 && cy + dy >= c.y0 && cy + dy <= c.y1;
            if (in) centre[dy * SCREEN_WIDTH + dx] = colour;
            wrote += in;
        }
        written_ += wrote;
        return;
    }
    // Each image a loop of its own: two multiplies and a store a pixel.
    auto loop = [&](i64 along_x, i64 along_d) {
        for (std::size_t k = 0; k < n; ++k) centre[q[k].x * along_x + q[k].d * along_d] = colour;
    };
    const i64 w = SCREEN_WIDTH;
    if (turned)
        loop(sy * w, sx);
    else
        loop(sx, sy * w);
    written_ += n;
}

namespace {

// A group of a cut circle's images: they lie in row (or column) cy + side * d
// (cx + side * d) for d_lo <= d <= d_hi, the pixels [from, to) of the eighth,
// and stray along it to middle -+ x, which must lie in lo..hi when `strays`.
struct CutGroup {
    bool row;
    i64 side, d_lo, d_hi, middle, lo, hi;
    const EighthPixel *from = nullptr, *to = nullptr;
    bool strays = false;
};

// Runs `one` over [from, to), from the last when `backwards`, summing what it
// returns: the pixels it wrote (counted so, not beside the stores; see
// eight_images).
template <typename One>
std::uint64_t each(const EighthPixel* from, const EighthPixel* to, bool backwards, One one) {
    std::uint64_t wrote = 0;
    if (backwards) {
        for (const EighthPixel* e = to; e-- > from;) wrote += one(*e);
    } else {
        for (const EighthPixel* e = from; e < to; ++e) wrote += one(*e);
    }
    return wrote;
}

// One group's images of the pixels [from, to); `along` is an image's offset
// from its row's (column's) middle for x: 1 in a row, SCREEN_WIDTH in a
// column. Row and Strays are template arguments so that each case is a loop
// of its own.
template <bool Row, bool Strays>
std::uint64_t group_images(std::uint8_t* centre, std::uint8_t colour, const CutGroup& g, const EighthPixel* from,
                           const EighthPixel* to, bool backwards) {
    constexpr i64 along = Row ? 1 : SCREEN_WIDTH;
    return each(from, to, backwards, [&](const EighthPixel& e) -> std::uint64_t {
        const i64 x = e.x, d = e.d;
        if (!Row && x == d) return 0;  // on the diagonal: its row's image
        const i64 at = g.side * d * (Row ? SCREEN_WIDTH : 1);
        std::uint64_t wrote = 0;
        if (!Strays || (g.middle + x >= g.lo && g.middle + x <= g.hi)) {
            centre[at + x * along] = colour;
            ++wrote;
        }
        if (x != 0 && (!Strays || (g.middle - x >= g.lo && g.middle - x <= g.hi))) {
            centre[at - x * along] = colour;
            ++wrote;
        }
        return wrote;
    });
}

std::uint64_t group_images(std::uint8_t* centre, std::uint8_t colour, const CutGroup& g, const EighthPixel* from,
                           const EighthPixel* to, bool backwards) {
    if (from >= to) return 0;
    if (g.row) {
        return g.strays ? group_images<true, true>(centre, colour, g, from, to, backwards)
                        : group_images<true, false>(centre, colour, g, from, to, backwards);
    }
    return g.strays ? group_images<false, true>(centre, colour, g, from, to, backwards)
                    : group_images<false, false>(centre, colour, g, from, to, backwards);
}

// Both columns' images of the pixels [from, to), four rows at a time as the
// rows' images go, where both columns lie in the clip and neither strays.
std::uint64_t column_images(std::uint8_t* centre, std::uint8_t colour, const EighthPixel* from, const EighthPixel* to,
                            bool backwards) {
    return each(from, to, backwards, [centre, colour](const EighthPixel& e) -> std::uint64_t {
        const i64 x = e.x, d = e.d;
        if (x == d) return 0;  // on the diagonal: its row's images
        const i64 turned = x * SCREEN_WIDTH;
        centre[-turned - d] = colour;
        centre[-turned + d] = colour;
        centre[turned - d] = colour;
        centre[turned + d] = colour;
        return x == 0 ? 2 : 4;
    });
}

}  // namespace

// The images fall into four groups: those in row cy - d, those in row
// cy + d, and those in columns cx - d and cx + d. Along the eighth d only
// falls, so the pixels whose group lies in the clip are one stretch of it,
// found by bisection. Where the four stretches overlap and no image strays
// past the clip along its row or column, all eight images are written as for
// a circle inside; the rest of each stretch is written group by group, each
// image tested on its other coordinate alone where it may stray. Backwards,
// the groups and their stretches run in the other order.
void Painter::eighths_cut(i64 cx, i64 cy, const Eighth& e, bool backwards) {
    const EighthPixel* const q = e.pixels;
    const std::size_t n = e.n;
    const Clip c = clip_;  // locals: the stores cannot change them
    std::uint8_t* const centre = px_ + (cy * SCREEN_WIDTH + cx);
    const std::uint8_t colour = colour_;
    CutGroup groups[4] = {{true, -1, cy - c.y1, cy - c.y0, cx, c.x0, c.x1},
                          {true, 1, std::max<i64>(c.y0 - cy, 1), c.y1 - cy, cx, c.x0, c.x1},
                          {false, -1, cx - c.x1, cx - c.x0, cy, c.y0, c.y1},
                          {false, 1, c.x0 - cx, c.x1 - cx, cy, c.y0, c.y1}};
    const EighthPixel *all_from = q, *all_to = q + n;
    bool any_strays = false;
    for (CutGroup& g : groups) {
        // Most groups lie wholly in the clip or wholly outside it: no search then.
        g.from =
            q[0].d <= g.d_hi ? q : std::partition_point(q, q + n, [&](const EighthPixel& p) { return p.d > g.d_hi; });
        g.to = q[n - 1].d >= g.d_lo
                   ? q + n
                   : std::partition_point(g.from, q + n, [&](const EighthPixel& p) { return p.d >= g.d_lo; });
        g.strays = g.middle - e.spread < g.lo || g.middle + e.spread > g.hi;
        any_strays = any_strays || g.strays;
        all_from = std::max(all_from, g.from);
        all_to = std::min(all_to, g.to);
    }
    if (any_strays || all_from >= all_to) all_from = all_to = q;  // no stretch for all eight
    const bool columns_together =
        !groups[2].strays && !groups[3].strays && groups[2].from == groups[3].from && groups[2].to == groups[3].to;
    std::uint64_t written = 0;
    // Each group's stretch before the one of all eight (in the order of
    // drawing), or after it.
    auto rest = [&](bool before) {
        for (int k = 0; k < 4; ++k) {
            const CutGroup& g = groups[backwards ? 3 - k : k];
            const bool low = before != backwards;
            const EighthPixel* from = low ? g.from : std::max(g.from, all_to);
            const EighthPixel* to = low ? std::min(g.to, all_from) : g.to;
            if (g.row || !columns_together) {
                written += group_images(centre, colour, g, from, to, backwards);
            } else if (&g == &groups[backwards ? 3 : 2]) {
                written += column_images(centre, colour, from, to, backwards);
            }
        }
    };
    rest(true);
    const auto all = static_cast<std::size_t>(all_to - all_from);
    eight_images(centre, colour, all_from, all, backwards);
    written += distinct_pixels(all_from, all, e.stepping);
    rest(false);
    written_ += written;
}

}  // namespace nebulark::detail
