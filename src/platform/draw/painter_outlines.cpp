// SPDX-License-Identifier: MIT
// painter_outlines.cpp - the Painter's writers of kept circles: the eight
// images of a circle's eighth, whole or cut by the clip, and one image at a
// time for arcs.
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

std::uint64_t distinct_pixels(const EighthPixel* q, std::size_t n) {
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
    const bool inside = cx - e.reach >= clip_.x0 && cx + e.reach <= clip_.x1 && cy - e.reach >= clip_.y0 &&
                        cy + e.reach <= clip_.y1;
    if (!inside) {
        eighths_cut(cx, cy, e, backwards);
        return;
    }
    eight_images(px_ + (cy * SCREEN_WIDTH + cx), colour_, e.pixels, e.n, backwards);
    written_ += e.distinct;
}

void Painter::eighth_image(i64 cx, i64 cy, const EighthPixel* q, std::size_t n, i64 reach, int sx, int sy, bool turned) {
    if (n == 0) return;
    const bool inside = cx - reach >= clip_.x0 && cx + reach <= clip_.x1 && cy - reach >= clip_.y0 &&
                        cy + reach <= clip_.y1;
    if (!inside) {
        for (std::size_t k = 0; k < n; ++k) {
            const i64 x = q[k].x, d = q[k].d;
            pixel(cx + sx * (turned ? d : x), cy + sy * (turned ? x : d));
        }
        return;
    }
    std::uint8_t* const centre = px_ + (cy * SCREEN_WIDTH + cx);
    const std::uint8_t colour = colour_;
    // Each image a loop of its own: two multiplies and a store a pixel.
    auto loop = [&](i64 along_x, i64 along_d) {
        for (std::size_t k = 0; k < n; ++k) centre[q[k].x * along_x + q[k].d * along_d] = colour;
    };
    const i64 w = SCREEN_WIDTH;
    if (turned) loop(sy * w, sx); else loop(sx, sy * w);
    written_ += n;
}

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
    const i64 spread = e.spread;
    const Clip c = clip_;  // locals: the stores cannot change them
    std::uint8_t* const centre = px_ + (cy * SCREEN_WIDTH + cx);
    const std::uint8_t colour = colour_;
    std::uint64_t written = 0;
    // A group: its images lie in row (or column) cy + side * d (cx + side * d)
    // for d_lo <= d <= d_hi, and stray along it to middle -+ x, which must
    // lie in lo..hi.
    struct Group {
        bool row;
        i64 side, d_lo, d_hi, middle, lo, hi;
        const EighthPixel *from = nullptr, *to = nullptr;
        bool strays = false;
    };
    Group groups[4] = {{true, -1, cy - c.y1, cy - c.y0, cx, c.x0, c.x1},
                       {true, 1, std::max<i64>(c.y0 - cy, 1), c.y1 - cy, cx, c.x0, c.x1},
                       {false, -1, cx - c.x1, cx - c.x0, cy, c.y0, c.y1},
                       {false, 1, c.x0 - cx, c.x1 - cx, cy, c.y0, c.y1}};
    const EighthPixel *all_from = q, *all_to = q + n;
    bool any_strays = false;
    for (Group& g : groups) {
        // Most groups lie wholly in the clip or wholly outside it: no search then.
        g.from = q[0].d <= g.d_hi ? q : std::partition_point(q, q + n, [&](const EighthPixel& e) { return e.d > g.d_hi; });
        g.to = q[n - 1].d >= g.d_lo
                   ? q + n
                   : std::partition_point(g.from, q + n, [&](const EighthPixel& e) { return e.d >= g.d_lo; });
        g.strays = g.middle - spread < g.lo || g.middle + spread > g.hi;
        any_strays = any_strays || g.strays;
        all_from = std::max(all_from, g.from);
        all_to = std::min(all_to, g.to);
    }
    if (any_strays || all_from >= all_to) all_from = all_to = q;  // no stretch for all eight
    // One group's images of the pixels [from, to): `along` is an image's
    // offset from its row's (column's) middle for x (x SCREEN_WIDTH apart in
    // a column, 1 in a row). (`row` and `strays` are types, so that each loop
    // is compiled for its case.)
    auto stretch = [&](const Group& g, const EighthPixel* from, const EighthPixel* to, auto row, auto strays) {
        constexpr i64 along = decltype(row)::value ? 1 : SCREEN_WIDTH;
        // The pixels it wrote, summed by the loop (see eight_images).
        auto one = [&](const EighthPixel& e) -> std::uint64_t {
            const i64 x = e.x, d = e.d;
            if (!row && x == d) return 0;  // on the diagonal: its row's image
            const i64 at = g.side * d * (row ? SCREEN_WIDTH : 1);
            std::uint64_t wrote = 0;
            if (!strays || (g.middle + x >= g.lo && g.middle + x <= g.hi)) {
                centre[at + x * along] = colour;
                ++wrote;
            }
            if (x != 0 && (!strays || (g.middle - x >= g.lo && g.middle - x <= g.hi))) {
                centre[at - x * along] = colour;
                ++wrote;
            }
            return wrote;
        };
        std::uint64_t wrote = 0;
        if (backwards) {
            for (const EighthPixel* e = to; e-- > from;) wrote += one(*e);
        } else {
            for (const EighthPixel* e = from; e < to; ++e) wrote += one(*e);
        }
        written += wrote;
    };
    auto group = [&](const Group& g, const EighthPixel* from, const EighthPixel* to) {
        if (from >= to) return;
        auto with = [&](auto row) {
            if (g.strays) stretch(g, from, to, row, std::true_type{});
            else stretch(g, from, to, row, std::false_type{});
        };
        if (g.row) with(std::true_type{}); else with(std::false_type{});
    };
    // The two columns' images together where they both lie in the clip and
    // neither strays: four rows at a time, as the rows' images go.
    const bool columns_together = !groups[2].strays && !groups[3].strays && groups[2].from == groups[3].from &&
                                  groups[2].to == groups[3].to;
    auto columns = [&](const EighthPixel* from, const EighthPixel* to) {
        auto both = [centre, colour](const EighthPixel& e) -> std::uint64_t {
            const i64 x = e.x, d = e.d;
            if (x == d) return 0;  // on the diagonal: its row's images
            const i64 turned = x * SCREEN_WIDTH;
            centre[-turned - d] = colour;
            centre[-turned + d] = colour;
            centre[turned - d] = colour;
            centre[turned + d] = colour;
            return x == 0 ? 2 : 4;
        };
        std::uint64_t wrote = 0;
        if (backwards) {
            for (const EighthPixel* e = to; e-- > from;) wrote += both(*e);
        } else {
            for (const EighthPixel* e = from; e < to; ++e) wrote += both(*e);
        }
        written += wrote;
    };
    // Each group's stretch before the one of all eight, and after it.
    auto rest = [&](bool before) {
        for (int k = 0; k < 4; ++k) {
            const Group& g = groups[backwards ? 3 - k : k];
            const bool first_part = before != backwards;
            const EighthPixel* from = first_part ? g.from : std::max(g.from, all_to);
            const EighthPixel* to = first_part ? std::min(g.to, all_from) : g.to;
            if (!g.row && columns_together) {
                if (&g == &groups[backwards ? 3 : 2]) columns(from, to);
            } else {
                group(g, from, to);
            }
        }
    };
    rest(true);
    const auto all = static_cast<std::size_t>(all_to - all_from);
    eight_images(centre, colour, all_from, all, backwards);
    if (e.stepping && all > 0) {
        written += distinct_pixels(all_from, 1) + 8 * (all - 1);
        if (all > 1) written += distinct_pixels(all_to - 1, 1) - 8;
    } else {
        written += distinct_pixels(all_from, all);
    }
    rest(false);
    written_ += written;
}

}  // namespace nebulark::detail
