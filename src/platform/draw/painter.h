// painter.h - the one writer of pixels for the drawing operations, and the
// line stepping they share.
//
// Every operation works in screen coordinates held in 64 bits (viewport origin
// added), so no argument, however far off the screen, can overflow. All writes
// go through one Painter, which cuts at the clip rectangle and counts the
// pixels it wrote; the count is charged to the clock once per operation.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "draw/state.h"

namespace nebulark::detail {

using i64 = std::int64_t;

inline int colour_number(int c) { return ((c % 16) + 16) % 16; }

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

// The rectangle drawing may touch, in screen coordinates, and the viewport origin.
struct Clip {
    i64 x0, y0, x1, y1;
    i64 ox, oy;
    bool empty() const { return x0 > x1 || y0 > y1; }
};

// The viewport cut to the screen; with clipping off, the whole screen.
inline Clip viewport_rect() {
    const auto& v = detail::gs().view;
    return Clip{std::max<i64>(v.left, 0), std::max<i64>(v.top, 0), std::min<i64>(v.right, W - 1),
                std::min<i64>(v.bottom, H - 1), v.left, v.top};
}

inline Clip current_clip() {
    const auto& v = detail::gs().view;
    if (v.clip) return viewport_rect();
    return Clip{0, 0, W - 1, H - 1, v.left, v.top};
}

// The one place that writes pixels for the drawing operations. The pixels it
// wrote are charged to the clock when it goes out of scope.
class Painter {
public:
    explicit Painter(int colour)
        : clip_(current_clip()), colour_(static_cast<std::uint8_t>(colour)), px_(detail::fb().px.data()) {}
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    ~Painter() { detail::charge_pixels(written_); }

    const Clip& clip() const { return clip_; }
    std::uint8_t colour() const { return colour_; }
    // Every pixel written so far, this painter's own not yet charged included.
    std::uint64_t writes() const { return detail::fb().writes + written_; }
    // Charges pixels that need no writing: they already hold what would go there.
    void count_unwritten(std::uint64_t n) { written_ += n; }
    i64 sx(i64 x) const { return clip_.ox + x; }  // viewport x to screen x
    i64 sy(i64 y) const { return clip_.oy + y; }
    void set_colour(int c) { colour_ = static_cast<std::uint8_t>(c); }
    // The framebuffer, for a caller that writes a known shape of pixels
    // inside the clip and counts them itself.
    std::uint8_t* pixels() const { return px_; }
    void count_written(std::uint64_t n) { written_ += n; }

    // A pixel by its offset in the framebuffer, already known to be inside the clip.
    void dot(i64 at) {
        px_[at] = colour_;
        ++written_;
    }

    void pixel(i64 x, i64 y) {
        if (x < clip_.x0 || x > clip_.x1 || y < clip_.y0 || y > clip_.y1) return;
        px_[y * W + x] = colour_;
        ++written_;
    }

    void span(i64 x0, i64 x1, i64 y) {
        if (y < clip_.y0 || y > clip_.y1) return;
        x0 = std::max(x0, clip_.x0);
        x1 = std::min(x1, clip_.x1);
        if (x0 > x1) return;
        std::memset(px_ + (y * W + x0), colour_,
                    static_cast<std::size_t>(x1 - x0 + 1));
        written_ += static_cast<std::uint64_t>(x1 - x0 + 1);
    }

    // A few pixels of one row already cut to the clip rectangle's columns: the
    // width of a line, too short to be worth a memset call.
    void short_span(i64 x0, i64 x1, i64 y) {
        if (y < clip_.y0 || y > clip_.y1 || x0 > x1) return;
        std::uint8_t* row = px_ + y * W;
        for (i64 x = x0; x <= x1; ++x) row[x] = colour_;
        written_ += static_cast<std::uint64_t>(x1 - x0 + 1);
    }

    // Columns x0..x1 (a line's width, already cut to the clip rectangle) of
    // rows y0..y1: a vertical stroke written a row at a time.
    void column(i64 x0, i64 x1, i64 y0, i64 y1) {
        y0 = std::max(y0, clip_.y0);
        y1 = std::min(y1, clip_.y1);
        if (x0 > x1 || y0 > y1) return;
        const auto n = static_cast<std::size_t>(x1 - x0 + 1);
        std::uint8_t* at = px_ + (y0 * W + x0);
        const std::uint8_t c = colour_;
        const auto c2 = static_cast<std::uint16_t>(c * 0x0101);
        // A loop for each width: three pixels are two stores that overlap.
        switch (n) {
            case 3:
                for (i64 y = y0; y <= y1; ++y, at += W) {
                    std::memcpy(at, &c2, 2);
                    std::memcpy(at + 1, &c2, 2);
                }
                break;
            case 2:
                for (i64 y = y0; y <= y1; ++y, at += W) std::memcpy(at, &c2, 2);
                break;
            case 1:
                for (i64 y = y0; y <= y1; ++y, at += W) *at = c;
                break;
            default:
                for (i64 y = y0; y <= y1; ++y, at += W) std::memset(at, c, n);
        }
        written_ += n * static_cast<std::uint64_t>(y1 - y0 + 1);
    }

    // The same one or two runs, [l0, l1] and [r0, r1] (an empty second run
    // when r0 > r1), in rows ya and yb, each inside the clip rectangle or -1
    // for none: cut to the clip's columns once for both rows.
    [[gnu::always_inline]] void row_pair(i64 l0, i64 l1, i64 r0, i64 r1, i64 ya, i64 yb) {
        std::uint8_t* const a = ya >= 0 ? px_ + ya * W : nullptr;
        std::uint8_t* const b = yb >= 0 ? px_ + yb * W : nullptr;
        const std::uint64_t rows = (a ? 1u : 0u) + (b ? 1u : 0u);
        l0 = std::max(l0, clip_.x0);
        l1 = std::min(l1, clip_.x1);
        if (l0 <= l1) run_in_rows(a, b, l0, l1 - l0 + 1, rows);
        r0 = std::max(r0, clip_.x0);
        r1 = std::min(r1, clip_.x1);
        if (r0 <= r1) run_in_rows(a, b, r0, r1 - r0 + 1, rows);
    }

    // n pixels from column x in one or both of two rows (nullptr: not that one).
    [[gnu::always_inline]] void run_in_rows(std::uint8_t* a, std::uint8_t* b, i64 x, i64 n, std::uint64_t rows) {
        written_ += static_cast<std::uint64_t>(n) * rows;
        if (a) put_run(a + x, n);
        if (b) put_run(b + x, n);
    }

    // A run of row y already cut to the clip rectangle's columns.
    void clipped_run(i64 x0, i64 x1, i64 y) {
        if (y < clip_.y0 || y > clip_.y1) return;
        put_run(px_ + (y * W + x0), x1 - x0 + 1);
        written_ += static_cast<std::uint64_t>(x1 - x0 + 1);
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

    // A span in the fill pattern: 1-bits in `colour`, 0-bits in colour 0.
    void pattern_span(i64 x0, i64 x1, i64 y, const std::uint8_t* pattern, std::uint8_t colour) {
        if (y < clip_.y0 || y > clip_.y1) return;
        x0 = std::max(x0, clip_.x0);
        x1 = std::min(x1, clip_.x1);
        if (x0 > x1) return;
        fill_row(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), pattern, colour);
        written_ += static_cast<std::uint64_t>(x1 - x0 + 1);
    }

    // Pattern pixel without span: for the pixel-by-pixel paths (partial slices).
    void pattern_pixel(i64 x, i64 y, const std::uint8_t* pattern, std::uint8_t colour) {
        if (x < clip_.x0 || x > clip_.x1 || y < clip_.y0 || y > clip_.y1) return;
        const bool on = (pattern[y & 7] >> (7 - (x & 7))) & 1;
        px_[y * W + x] = on ? colour : 0;
        ++written_;
    }

    // One pixel a step along a solid line of width 1: `at` is the first
    // pixel's offset, `main` and `across` the offsets of a step along the line
    // and of a step across it, and the cross coordinate (which the clip
    // rectangle bounds to clo..chi) moves by `dir` at each step that `moves`.
    template <typename Moves>
    void trail(i64 steps, i64 at, i64 main, i64 across, i64 cross, i64 dir, i64 clo, i64 chi, Moves moves) {
        std::uint64_t n = 0;
        for (i64 i = 0; i < steps; ++i, at += main) {
            if (moves()) {
                at += across;
                cross += dir;
            }
            if (cross < clo || cross > chi) continue;
            px_[at] = colour_;
            ++n;
        }
        written_ += n;
    }

    static void fill_row(int y, int x0, int x1, const std::uint8_t* pattern, std::uint8_t colour) {
        std::uint8_t* row = &detail::fb().px[static_cast<std::size_t>(y * W)];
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

private:
    Clip clip_;
    std::uint8_t colour_;
    std::uint8_t* px_;
    std::uint64_t written_ = 0;
};

// Steps along the main direction one pixel at a time; the cross coordinate of
// step i is the line's exact value rounded half up (the result Bresenham's
// algorithm gives, computed directly so a clipped line starts mid-way at no
// cost). Bit 15 - i % 16 of `pattern` decides whether step i is drawn; each
// drawn step writes `count` pixels across the main direction, from `first`
// pixels off the line: -1 and 3 for a centred thick line, 0 and 1 for a thin one.
// Screen coordinates.
void stroke(Painter& p, i64 x1, i64 y1, i64 x2, i64 y2, std::uint16_t pattern, int first, int count);

}  // namespace nebulark::detail
