// SPDX-License-Identifier: MIT
// painter.h - the one writer of pixels, its clip, and the one line stepper.
//
// Every operation works in screen coordinates held in 64 bits (viewport origin
// added), so no argument, however far off the screen, can overflow. Lines,
// conics, the flood fill, text, the console grid and the clearing of the
// viewport all write through a Painter, and every one of its writers cuts at
// its clip rectangle: a caller cannot write past it. Where a whole shape is
// known to lie inside (a kept outline, a line inside across), the writer tests
// that once and then writes without a test per pixel. The Painter counts the
// pixels it wrote; the count is charged to the clock once per operation.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "draw/framebuffer.h"

namespace nebulark::detail {

using i64 = std::int64_t;

// The 12 fill patterns, 8 rows of 8 pixels each, most significant bit at the
// left. They are aligned to the screen: pixel (x, y) takes bit x % 8 of row y % 8.
inline constexpr std::uint8_t kFillPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slashes
    {0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1, 0x83},  // slashes
    {0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83, 0xC1},  // backslashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross-hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
};

// A pixel of a quarter of a shape symmetric about its centre, x columns
// and d rows out from it, as the offsets of two of its images below the
// centre: plus = d * SCREEN_WIDTH + x and minus = d * SCREEN_WIDTH - x.
struct QuarterPixel {
    std::int32_t plus, minus;
    i64 x() const { return (i64{plus} - minus) / 2; }
    i64 d() const { return (i64{plus} + minus) / (2 * SCREEN_WIDTH); }
};

// A pixel of the eighth of a circle next to its poles, x columns and d rows
// out from the centre (0 <= x <= d), standing for its eight images: turned
// over the axes and over the diagonals.
struct EighthPixel {
    std::int16_t x, d;
};

// A circle's eighth as the Painter writes it: its pixels from the pole down
// (d never rises), how far the circle reaches, the largest x among them, the
// pixels of the whole circle (distinct_pixels), and whether x never falls
// along it (a thin circle's), so that only its first pixel can lie on the
// axis and only its last on the diagonal or at the centre.
struct Eighth {
    const EighthPixel* pixels;
    std::size_t n;
    i64 reach, spread;
    std::uint64_t distinct;
    bool stepping = false;
};
// The pixels the eight images of q[0..n) cover, each once: on the vertical
// axis (x = 0) four images are one pixel's, on the diagonal four, at the
// centre all eight. Of pixels where x never falls (`stepping`) only the first
// and the last are looked at.
std::uint64_t distinct_pixels(const EighthPixel* q, std::size_t n, bool stepping = false);

// The rectangle drawing may touch, in screen coordinates, and the viewport origin.
struct Clip {
    i64 x0, y0, x1, y1;
    i64 ox, oy;
    bool empty() const { return x0 > x1 || y0 > y1; }
};

// The viewport cut to the screen; with clipping off, the whole screen.
inline Clip viewport_rect() {
    const auto& v = detail::gs().view;
    return Clip{std::max<i64>(v.left, 0), std::max<i64>(v.top, 0), std::min<i64>(v.right, SCREEN_WIDTH - 1),
                std::min<i64>(v.bottom, SCREEN_HEIGHT - 1), v.left, v.top};
}

inline Clip current_clip() {
    const auto& v = detail::gs().view;
    if (v.clip) return viewport_rect();
    return Clip{0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, v.left, v.top};
}

// The whole screen, in screen coordinates: the console's cells.
inline Clip screen_rect() { return Clip{0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 0, 0}; }

// The one place that writes pixels: every drawing operation, text, the console
// grid and the clearing of the viewport write through a Painter and its clip.
// The pixels it wrote are charged to the clock when it goes out of scope, as
// solid clears (at four times the drawing rate) when it is `fast`.
class Painter {
public:
    // Cut at the viewport when clipping is on, always at the screen.
    explicit Painter(int colour) : Painter(colour, current_clip()) {}
    Painter(int colour, const Clip& clip, bool fast = false)
        : clip_(on_screen(clip)), colour_(static_cast<std::uint8_t>(colour)), fast_(fast),
          px_(detail::fb().px.data()) {}
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    ~Painter() { detail::charge_pixels(written_, fast_); }

    const Clip& clip() const { return clip_; }
    std::uint8_t colour() const { return colour_; }
    // Every pixel written so far, this painter's own not yet charged included.
    std::uint64_t writes() const { return detail::fb().writes + written_; }
    // Charges pixels that need no writing: they already hold what would go there.
    void count_unwritten(std::uint64_t n) { written_ += n; }
    i64 sx(i64 x) const { return clip_.ox + x; }  // viewport x to screen x
    i64 sy(i64 y) const { return clip_.oy + y; }

    void pixel(i64 x, i64 y) {
        if (x < clip_.x0 || x > clip_.x1 || y < clip_.y0 || y > clip_.y1) return;
        px_[y * SCREEN_WIDTH + x] = colour_;
        ++written_;
    }

    // Pixels x0..x1 of row y.
    void span(i64 x0, i64 x1, i64 y) {
        if (y < clip_.y0 || y > clip_.y1) return;
        x0 = std::max(x0, clip_.x0);
        x1 = std::min(x1, clip_.x1);
        if (x0 > x1) return;
        put_run(px_ + (y * SCREEN_WIDTH + x0), x1 - x0 + 1);
        written_ += static_cast<std::uint64_t>(x1 - x0 + 1);
    }

    // Columns x0..x1 (a line's width) of rows y0..y1: a vertical stroke
    // written a row at a time.
    //
    // The rows of a whole column are more cache lines than the cache keeps
    // for them (the 640-byte stride puts them all in half its sets), so
    // strokes written side by side, as in a sweep, would each find none of
    // them left by the one before. Every other stroke runs upwards instead:
    // it starts in the rows its neighbour wrote last.
    void column(i64 x0, i64 x1, i64 y0, i64 y1) {
        x0 = std::max(x0, clip_.x0);
        x1 = std::min(x1, clip_.x1);
        y0 = std::max(y0, clip_.y0);
        y1 = std::min(y1, clip_.y1);
        if (x0 > x1 || y0 > y1) return;
        const auto n = static_cast<std::size_t>(x1 - x0 + 1);
        const bool upwards = (column_turn_ = !column_turn_);
        const i64 step = upwards ? -SCREEN_WIDTH : SCREEN_WIDTH;
        std::uint8_t* at = px_ + ((upwards ? y1 : y0) * SCREEN_WIDTH + x0);
        const i64 rows = y1 - y0 + 1;
        const std::uint8_t c = colour_;
        const auto c2 = static_cast<std::uint16_t>(c * 0x0101);
        // A loop for each width: three pixels are two stores that overlap.
        switch (n) {
            case 3:
                for (i64 r = 0; r < rows; ++r, at += step) {
                    std::memcpy(at, &c2, 2);
                    std::memcpy(at + 1, &c2, 2);
                }
                break;
            case 2:
                for (i64 r = 0; r < rows; ++r, at += step) std::memcpy(at, &c2, 2);
                break;
            case 1:
                for (i64 r = 0; r < rows; ++r, at += step) *at = c;
                break;
            default:
                for (i64 r = 0; r < rows; ++r, at += step) std::memset(at, c, n);
        }
        written_ += n * static_cast<std::uint64_t>(rows);
    }

    // The same one or two runs, [l0, l1] and [r0, r1] (an empty second run
    // when r0 > r1), in rows ya and yb (-1 for none; a row outside the clip
    // is none): cut to the clip's columns once for both rows.
    [[gnu::always_inline]] void row_pair(i64 l0, i64 l1, i64 r0, i64 r1, i64 ya, i64 yb) {
        std::uint8_t* const a = ya >= clip_.y0 && ya <= clip_.y1 ? px_ + ya * SCREEN_WIDTH : nullptr;
        std::uint8_t* const b = yb >= clip_.y0 && yb <= clip_.y1 ? px_ + yb * SCREEN_WIDTH : nullptr;
        const std::uint64_t rows = (a ? 1u : 0u) + (b ? 1u : 0u);
        l0 = std::max(l0, clip_.x0);
        l1 = std::min(l1, clip_.x1);
        if (l0 <= l1) run_in_rows(a, b, l0, l1 - l0 + 1, rows);
        r0 = std::max(r0, clip_.x0);
        r1 = std::min(r1, clip_.x1);
        if (r0 <= r1) run_in_rows(a, b, r0, r1 - r0 + 1, rows);
    }

    // `width` pixels from (x, y) rightwards, one for each bit of `bits` from
    // the most significant down: 1-bits in the painter's colour, 0-bits in 0.
    void bit_row(i64 x, i64 y, unsigned bits, int width) {
        if (y < clip_.y0 || y > clip_.y1) return;
        const i64 first = std::max<i64>(0, clip_.x0 - x), last = std::min<i64>(width - 1, clip_.x1 - x);
        if (first > last) return;
        std::uint8_t* const row = px_ + y * SCREEN_WIDTH + x;
        const std::uint8_t colour = colour_;
        for (i64 i = first; i <= last; ++i) row[i] = ((bits >> (width - 1 - i)) & 1) ? colour : 0;
        written_ += static_cast<std::uint64_t>(last - first + 1);
    }

    // The 1-bits of `bits`, `width` pixels from (x, y) rightwards from the
    // most significant down, in the painter's colour; 0-bits are left as
    // they are.
    void ink_row(i64 x, i64 y, unsigned bits, int width) {
        if (y < clip_.y0 || y > clip_.y1) return;
        // x may lie far off the screen: index the row, never point past it.
        const i64 first = std::max<i64>(0, clip_.x0 - x), last = std::min<i64>(width - 1, clip_.x1 - x);
        std::uint8_t* const row = px_ + y * SCREEN_WIDTH;
        const std::uint8_t colour = colour_;
        for (i64 i = first; i <= last; ++i) {
            if ((bits >> (width - 1 - i)) & 1) {
                row[x + i] = colour;
                ++written_;
            }
        }
    }

    // Everything in the clip rectangle moves up `rows` rows; the rows left
    // at its bottom take the painter's colour. Every pixel of it is written.
    void scroll_up(i64 rows) {
        if (clip_.empty()) return;
        const i64 width = clip_.x1 - clip_.x0 + 1, height = clip_.y1 - clip_.y0 + 1;
        rows = std::min(rows, height);
        std::uint8_t* top = px_ + (clip_.y0 * SCREEN_WIDTH + clip_.x0);
        const auto n = static_cast<std::size_t>(width);
        if (width == SCREEN_WIDTH) {
            // Whole rows lie one after another: one move.
            std::memmove(top, top + rows * SCREEN_WIDTH, static_cast<std::size_t>((height - rows) * SCREEN_WIDTH));
        } else {
            for (i64 y = 0; y + rows < height; ++y) {
                std::memmove(top + y * SCREEN_WIDTH, top + (y + rows) * SCREEN_WIDTH, n);
            }
        }
        for (i64 y = height - rows; y < height; ++y) std::memset(top + y * SCREEN_WIDTH, colour_, n);
        written_ += static_cast<std::uint64_t>(width * height);
    }

    // The pixels of a quarter of a shape symmetric about (cx, cy), each
    // written in its images (cx +- x, cy - d) when `above` and (cx +- x, cy + d)
    // when `below`, from the last to the first when `backwards`. Where x or
    // d is 0 two images are one pixel, counted once (row 0 belongs to the
    // rows above when both halves are asked for). Every image is cut at the
    // clip; none is tested when the box of them all, |x| <= reach_x and d in
    // d_lo..d_hi, lies inside it.
    void mirrored(i64 cx, i64 cy, const QuarterPixel* q, std::size_t n, bool above, bool below, bool backwards,
                  i64 reach_x, i64 d_lo, i64 d_hi) {
        if (n == 0 || (!above && !below)) return;
        const bool inside = cx - reach_x >= clip_.x0 && cx + reach_x <= clip_.x1 &&
                            (!above || (cy - d_hi >= clip_.y0 && cy - d_lo <= clip_.y1)) &&
                            (!below || (cy + d_lo >= clip_.y0 && cy + d_hi <= clip_.y1));
        if (!inside) {
            for (std::size_t k = 0; k < n; ++k) {
                const QuarterPixel& at = q[backwards ? n - 1 - k : k];
                const i64 x = at.x(), d = at.d();
                if (above) {
                    pixel(cx + x, cy - d);
                    if (x != 0) pixel(cx - x, cy - d);
                }
                if (below && !(above && d == 0)) {
                    pixel(cx + x, cy + d);
                    if (x != 0) pixel(cx - x, cy + d);
                }
            }
            return;
        }
        // Locals, so that the loops keep them in registers: a store through
        // the framebuffer's bytes could otherwise change any member.
        std::uint8_t* const centre = px_ + (cy * SCREEN_WIDTH + cx);
        const std::uint8_t colour = colour_;
        // The pixels on the vertical axis (x = 0) and in row 0, whose images
        // coincide, counted in the same pass as the writes.
        std::uint64_t on_axis = 0, on_row0 = 0, at_centre = 0;
        auto each = [&](auto write) {
            auto count = [&](std::int32_t plus, std::int32_t minus) {
                on_axis += plus == minus;
                on_row0 += plus == -minus;
                at_centre += (plus | minus) == 0;
                write(plus, minus);
            };
            if (backwards) {
                for (std::size_t k = n; k-- > 0;) count(q[k].plus, q[k].minus);
            } else {
                for (std::size_t k = 0; k < n; ++k) count(q[k].plus, q[k].minus);
            }
        };
        if (above && below) {
            each([&](i64 plus, i64 minus) {
                centre[-plus] = colour;
                centre[-minus] = colour;
                centre[plus] = colour;
                centre[minus] = colour;
            });
        } else if (above) {
            each([&](i64 plus, i64 minus) {
                centre[-plus] = colour;
                centre[-minus] = colour;
            });
        } else {
            each([&](i64 plus, i64 minus) {
                centre[plus] = colour;
                centre[minus] = colour;
            });
        }
        // A pixel has two images in its row, one on the axis, in each half
        // asked for; with both halves, row 0 is one row (and the centre, on
        // the axis and in row 0, one pixel).
        std::uint64_t written = 2 * n - on_axis;
        if (above && below) written = 2 * written - (2 * on_row0 - at_centre);
        written_ += written;
    }

    // The eight images of each pixel of a circle's eighth round (cx, cy),
    // none of them twice; none is tested when the whole circle lies inside
    // the clip.
    void eighths(i64 cx, i64 cy, const Eighth& eighth);

    // One of the eight images of each of n pixels of a circle's eighth: the
    // pixel (cx + sx * X, cy + sy * Y), (X, Y) being (x, d), or (d, x) when
    // `turned`. None is tested when the whole circle, `reach` out, lies
    // inside the clip.
    void eighth_image(i64 cx, i64 cy, const EighthPixel* q, std::size_t n, i64 reach, int sx, int sy, bool turned);

    // Pixels at offsets[i] = dy[i] * SCREEN_WIDTH + dx[i] from (cx, cy), i < n,
    // each cut at the clip; none is tested when the box of them all,
    // |dx| <= reach_x and |dy| <= reach_y, lies inside it.
    void points(i64 cx, i64 cy, i64 reach_x, i64 reach_y, const std::int32_t* offsets, const std::int16_t* dx,
                const std::int16_t* dy, std::size_t n);

    // A span in the fill pattern: 1-bits in `colour`, 0-bits in colour 0.
    void pattern_span(i64 x0, i64 x1, i64 y, const std::uint8_t* pattern, std::uint8_t colour) {
        if (y < clip_.y0 || y > clip_.y1) return;
        x0 = std::max(x0, clip_.x0);
        x1 = std::min(x1, clip_.x1);
        if (x0 > x1) return;
        fill_row(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), pattern, colour);
        written_ += static_cast<std::uint64_t>(x1 - x0 + 1);
    }

    // Rows y0..y1 across the clip rectangle, in the fill pattern.
    void pattern_rows(i64 y0, i64 y1, const std::uint8_t* pattern, std::uint8_t colour) {
        y0 = std::max(y0, clip_.y0);
        y1 = std::min(y1, clip_.y1);
        if (y0 > y1 || clip_.x0 > clip_.x1) return;
        const bool solid = std::all_of(pattern, pattern + 8, [](std::uint8_t b) { return b == 0xFF; });
        const bool blank = std::all_of(pattern, pattern + 8, [](std::uint8_t b) { return b == 0x00; });
        const i64 width = clip_.x1 - clip_.x0 + 1;
        written_ += static_cast<std::uint64_t>(width * (y1 - y0 + 1));
        if ((solid || blank) && width == SCREEN_WIDTH) {
            // Whole rows lie one after another: one write.
            std::memset(px_ + y0 * SCREEN_WIDTH, solid ? colour : 0, static_cast<std::size_t>(width * (y1 - y0 + 1)));
            return;
        }
        for (i64 y = y0; y <= y1; ++y) {
            fill_row(static_cast<int>(y), static_cast<int>(clip_.x0), static_cast<int>(clip_.x1), pattern, colour);
        }
    }

    // Pattern pixel without span: for the pixel-by-pixel paths (partial slices).
    void pattern_pixel(i64 x, i64 y, const std::uint8_t* pattern, std::uint8_t colour) {
        if (x < clip_.x0 || x > clip_.x1 || y < clip_.y0 || y > clip_.y1) return;
        const bool on = (pattern[y & 7] >> (7 - (x & 7))) & 1;
        px_[y * SCREEN_WIDTH + x] = on ? colour : 0;
        ++written_;
    }

    // A line from (x1, y1) to (x2, y2), both ends included: the one line
    // stepper, for lines, rectangles, polygons, the radii of slices and the
    // strokes of text. Steps along the main direction one pixel at a time;
    // the cross coordinate of step i is the line's exact value rounded half
    // up (the pixels of Bresenham's algorithm, computed directly so that a
    // clipped line starts mid-way at no cost). Bit 15 - i % 16 of `pattern`
    // decides whether step i is drawn; each drawn step writes `count` pixels
    // across the main direction, from `first` pixels off the line: -1 and 3
    // for a centred thick line, 0 and 1 for a thin one. The steps outside the
    // clip rectangle along the main direction are skipped before any loop.
    void line(i64 x1, i64 y1, i64 x2, i64 y2, std::uint16_t pattern, int first, int count) {
        const bool thin = pattern == 0xFFFF && first == 0 && count == 1;
        if (pattern == 0xFFFF && (x1 == x2 || y1 == y2) &&
            (!thin || std::max(x2 > x1 ? x2 - x1 : x1 - x2, y2 > y1 ? y2 - y1 : y1 - y2) >= kShortLine)) {
            // A solid axis-parallel line, such as the line sweep's columns, in
            // whole rows or columns; a short thin one costs less stepped.
            if (y1 == y2) {
                for (i64 y = y1 + first; y < y1 + first + count; ++y) span(std::min(x1, x2), std::max(x1, x2), y);
            } else {
                column(x1 + first, x1 + first + count - 1, std::min(y1, y2), std::max(y1, y2));
            }
        } else if (thin) {
            thin_line(x1, y1, x2, y2);
        } else {
            styled_line(x1, y1, x2, y2, pattern, first, count);
        }
    }

    // The same for a solid line of width 1, as every stroke of text is:
    // stepped, whatever its direction.
    void line(i64 x1, i64 y1, i64 x2, i64 y2) { thin_line(x1, y1, x2, y2); }

private:
    // eighths() for a circle the clip cuts (painter_outlines.cpp).
    void eighths_cut(i64 cx, i64 cy, const Eighth& e, bool backwards);

    static Clip on_screen(Clip c) {
        c.x0 = std::max<i64>(c.x0, 0);
        c.y0 = std::max<i64>(c.y0, 0);
        c.x1 = std::min<i64>(c.x1, SCREEN_WIDTH - 1);
        c.y1 = std::min<i64>(c.y1, SCREEN_HEIGHT - 1);
        return c;
    }

    static constexpr i64 kShortLine = 16;  // steps

    // A line's steps inside the clip rectangle along its main direction
    // (ilo..ihi, none when ilo > ihi), and how its cross coordinate moves.
    struct LineSteps {
        bool xmajor;
        i64 m1, c1, dc, n, adc, sm, sc;
        i64 clo, chi;  // the clip rectangle across the main direction
        i64 ilo, ihi;
        i64 den, q, rem;  // cross(ilo) = c1 + sc * q, remainder rem of den = 2n
    };

    // The one line stepper's start: cross(i) = c1 + sc * floor((2 i adc + n) / 2n),
    // carried from step to step as a quotient and a remainder. A line that
    // starts inside the clip rectangle, as nearly all do, starts at quotient
    // 0 and remainder n without a division.
    [[gnu::always_inline]] LineSteps steps(i64 x1, i64 y1, i64 x2, i64 y2) const {
        LineSteps l;
        const i64 dx = x2 - x1, dy = y2 - y1;
        l.xmajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
        l.m1 = l.xmajor ? x1 : y1;
        l.c1 = l.xmajor ? y1 : x1;
        const i64 dm = l.xmajor ? dx : dy;
        l.dc = l.xmajor ? dy : dx;
        l.n = dm < 0 ? -dm : dm;
        l.adc = l.dc < 0 ? -l.dc : l.dc;
        l.sm = dm < 0 ? -1 : 1;
        l.sc = l.dc < 0 ? -1 : 1;
        const i64 lo = l.xmajor ? clip_.x0 : clip_.y0, hi = l.xmajor ? clip_.x1 : clip_.y1;
        l.clo = l.xmajor ? clip_.y0 : clip_.x0;
        l.chi = l.xmajor ? clip_.y1 : clip_.x1;
        l.ilo = std::max<i64>(0, l.sm > 0 ? lo - l.m1 : l.m1 - hi);
        l.ihi = std::min<i64>(l.n, l.sm > 0 ? hi - l.m1 : l.m1 - lo);
        l.den = 2 * std::max<i64>(l.n, 1);
        l.q = 0;
        l.rem = l.n;
        if (l.ilo > 0 && l.ilo <= l.ihi) {
            __extension__ using i128 = __int128;
            const i128 num0 = i128{2} * l.ilo * l.adc + l.n;
            l.q = static_cast<i64>(num0 / l.den);
            l.rem = static_cast<i64>(num0 % l.den);
        }
        return l;
    }

    // A solid line of width 1, the common line and every stroke of text: the
    // loop only tests the cross coordinate, and not even that when the whole
    // line lies inside the clip across. It calls nothing, so that all it
    // needs stays in registers.
    [[gnu::noinline]] void thin_line(i64 x1, i64 y1, i64 x2, i64 y2) {
        if (std::max(x1, x2) < clip_.x0 || std::min(x1, x2) > clip_.x1 || std::max(y1, y2) < clip_.y0 ||
            std::min(y1, y2) > clip_.y1) {
            return;  // wholly above, below or beside the clip
        }
        const LineSteps l = steps(x1, y1, x2, y2);
        if (l.ilo > l.ihi) return;
        // Locals, so that the loops keep them in registers: a write through
        // the framebuffer's bytes could otherwise change anything in memory.
        const i64 step_m = l.xmajor ? l.sm : l.sm * SCREEN_WIDTH, step_c = l.xmajor ? l.sc * SCREEN_WIDTH : l.sc;
        const i64 ilo = l.ilo, ihi = l.ihi, clo = l.clo, chi = l.chi, sc = l.sc;
        const i64 m = l.m1 + l.sm * ilo;
        i64 cross = l.c1 + sc * l.q;
        i64 at = l.xmajor ? m + cross * SCREEN_WIDTH : cross + m * SCREEN_WIDTH;
        const bool cross_inside = std::min(l.c1, l.c1 + l.dc) >= clo && std::max(l.c1, l.c1 + l.dc) <= chi;
        std::uint8_t* const px = px_;
        const std::uint8_t colour = colour_;
        const i64 rem_step = 2 * l.adc, den = l.den;
        i64 rem = l.rem;
        if (cross_inside) {
            for (i64 i = ilo; i <= ihi; ++i) {
                px[at] = colour;
                at += step_m;
                rem += rem_step;
                if (rem >= den) {
                    rem -= den;
                    at += step_c;
                }
            }
            written_ += static_cast<std::uint64_t>(ihi - ilo + 1);
            return;
        }
        std::uint64_t written = 0;
        for (i64 i = ilo; i <= ihi; ++i) {
            if (cross >= clo && cross <= chi) {
                px[at] = colour;
                ++written;
            }
            at += step_m;
            rem += rem_step;
            if (rem >= den) {
                rem -= den;
                at += step_c;
                cross += sc;
            }
        }
        written_ += written;
    }

    // A line in a pattern, or thick: each drawn step's pixels across it.
    [[gnu::noinline]] void styled_line(i64 x1, i64 y1, i64 x2, i64 y2, std::uint16_t pattern, int first, int count) {
        if (clip_.empty()) return;
        LineSteps l = steps(x1, y1, x2, y2);
        if (l.ilo > l.ihi) return;
        for (i64 i = l.ilo; i <= l.ihi; ++i, l.rem += 2 * l.adc) {
            if (l.rem >= l.den) {
                l.rem -= l.den;
                ++l.q;
            }
            if (pattern != 0xFFFF && !((pattern >> (15 - (i & 15))) & 1)) continue;
            const i64 m = l.m1 + l.sm * i;
            const i64 cross = l.c1 + l.sc * l.q;
            if (!l.xmajor) {
                // Across a steep line the pixels of one step lie side by side in a row.
                span(cross + first, cross + first + count - 1, m);
                continue;
            }
            for (int k = first; k < first + count; ++k) pixel(m, cross + k);
        }
    }

    // n pixels from column x in one or both of two rows (nullptr: not that one).
    [[gnu::always_inline]] void run_in_rows(std::uint8_t* a, std::uint8_t* b, i64 x, i64 n, std::uint64_t rows) {
        written_ += static_cast<std::uint64_t>(n) * rows;
        if (a) put_run(a + x, n);
        if (b) put_run(b + x, n);
    }

    // n pixels from `at`. Up to eight are one or two stores that may overlap:
    // no loop and no memset call, whose cost would outweigh the few pixels of
    // most rows of an outline.
    [[gnu::always_inline]] void put_run(std::uint8_t* at, i64 n) const {
        const std::uint64_t c8 = std::uint64_t{0x0101010101010101} * colour_;
        if (n >= 8) {
            std::memset(at, colour_, static_cast<std::size_t>(n));
        } else if (n >= 4) {
            const auto c4 = static_cast<std::uint32_t>(c8);
            std::memcpy(at, &c4, 4);
            std::memcpy(at + n - 4, &c4, 4);
        } else if (n >= 2) {
            const auto c2 = static_cast<std::uint16_t>(c8);
            std::memcpy(at, &c2, 2);
            std::memcpy(at + n - 2, &c2, 2);
        } else {
            at[0] = colour_;
        }
    }

    void fill_row(int y, int x0, int x1, const std::uint8_t* pattern, std::uint8_t colour) const {
        std::uint8_t* row = px_ + static_cast<std::size_t>(y) * SCREEN_WIDTH;
        const std::uint8_t bits = pattern[y & 7];
        if (bits == 0xFF || bits == 0x00) {
            std::memset(row + x0, bits ? colour : 0, static_cast<std::size_t>(x1 - x0 + 1));
            return;
        }
        std::uint8_t cells[8];
        for (int i = 0; i < 8; ++i) cells[i] = ((bits >> (7 - i)) & 1) ? colour : 0;
        int x = x0;
        for (; x <= x1 && (x & 7); ++x) row[x] = cells[x & 7];
        for (; x + 7 <= x1; x += 8) std::memcpy(row + x, cells, 8);  // whole tiles
        for (; x <= x1; ++x) row[x] = cells[x & 7];
    }

    // Which way the last column ran; shared by every painter.
    static inline bool column_turn_ = false;

    Clip clip_;
    std::uint8_t colour_;
    bool fast_;
    std::uint8_t* px_;
    std::uint64_t written_ = 0;
};


}  // namespace nebulark::detail
