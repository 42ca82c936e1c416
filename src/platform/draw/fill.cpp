// SPDX-License-Identifier: MIT
// fill.cpp - the flood fill.
#include "draw/painter.h"
#include "platform.h"
#include "draw/framebuffer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace nebulark {

namespace {

using detail::Clip;
using detail::colour_number;
using detail::i64;
using detail::kFillPatterns;
using detail::Painter;
using detail::viewport_rect;

// Scanline fill after Heckbert's "A Seed Fill Algorithm" (Graphics Gems, 1990),
// with the runs found in the next rows marked visited as they are pushed: each
// pixel enters the stack at most once, and the stack holds at most one entry
// per run of the screen, a bound fixed in advance. Visited pixels are kept in a
// bitmap rather than judged by colour, so areas already in the fill colour are
// filled like any other.
//
// Two things keep each pixel to about one read and one write. Every run is
// whole, from border to border (or the region's edge), so a run that is met
// unvisited holds no visited pixel and is found with one search for the next
// border. And, as in Fishkin's span fill, a run remembers the run of the row it
// was found from (its parent): the row back towards the parent needs looking at
// only outside the parent's columns, since inside them it is the parent itself.
// A region without holes is so read once, row by row.
constexpr int kWords = SCREEN_WIDTH / 64;
static_assert(SCREEN_WIDTH % 64 == 0);

struct FillRun {
    std::int16_t y, left, right;
    std::int16_t parent_left, parent_right;  // the parent's columns in row y - dir; empty for the seed
    std::int16_t dir;                        // +1 found going down, -1 going up
};
// Runs in a row are parted by at least one border pixel.
constexpr std::size_t kMaxRuns = static_cast<std::size_t>((SCREEN_WIDTH + 1) / 2) * SCREEN_HEIGHT;

class Filler {
public:
    Filler(const Clip& region, std::uint8_t border)
        : x0_(static_cast<int>(region.x0)), x1_(static_cast<int>(region.x1)), y0_(static_cast<int>(region.y0)),
          y1_(static_cast<int>(region.y1)), border_(border), pixels_(detail::fb().px.data()) {
        for (int y = y0_; y <= y1_; ++y) std::memset(visited_[y], 0, sizeof visited_[y]);
    }

    // Fills from the seed, each run in the fill pattern through the painter.
    // A run goes on to the first run found onwards from it without the stack:
    // down a plain area, row after row, nothing is stacked at all.
    void run(Painter& p, int sx, int sy, const std::uint8_t* pattern, std::uint8_t colour) {
        FillRun f = take_run(sx, sy, 1, 1, 0);
        for (;;) {
            p.pattern_span(f.left, f.right, f.y, pattern, colour);
            // Back: only where the run reaches past its parent.
            const int back = f.y - f.dir;
            if (f.parent_left > f.parent_right) {
                scan(back, f.left, f.right, f, nullptr);
            } else {
                if (f.left < f.parent_left) scan(back, f.left, f.parent_left - 1, f, nullptr);
                if (f.right > f.parent_right) scan(back, f.parent_right + 1, f.right, f, nullptr);
            }
            f = sweep_whole_rows(p, f, pattern, colour);
            // Onwards: the whole run's width.
            FillRun next;
            if (scan(f.y + f.dir, f.left, f.right, f, &next)) {
                f = next;
            } else if (top_ > 0) {
                f = stack_[--top_];
            } else {
                return;
            }
        }
    }

private:
    // Rows across the screen's whole width lie one after another in memory.
    // Onwards from a run across the whole width, the rows not yet visited
    // that hold no border pixel are one stretch of memory: found with one
    // search a few rows at a time, and filled at once. Every pixel of them
    // is fillable and reached from f, and each has its neighbours in the
    // stretch, so none is scanned again. Returns the last row filled so, or f.
    FillRun sweep_whole_rows(Painter& p, FillRun f, const std::uint8_t* pattern, std::uint8_t colour) {
        if (f.left != 0 || f.right != SCREEN_WIDTH - 1) return f;
        constexpr int kRowsAtOnce = 16;
        for (;;) {
            int n = 0;
            for (int y = f.y + f.dir; n < kRowsAtOnce && y >= y0_ && y <= y1_ && !(visited_[y][0] & 1); y += f.dir) {
                ++n;
            }
            // The rows lo..hi in memory order. Downwards the rows before the
            // first border pixel are clean; upwards those after the last,
            // found by searching again below each border pixel found.
            int lo = f.dir > 0 ? f.y + 1 : f.y - n, hi = f.dir > 0 ? f.y + n : f.y - 1;
            while (lo <= hi) {
                const void* hit = std::memchr(px(lo), border_, static_cast<std::size_t>(hi - lo + 1) * SCREEN_WIDTH);
                if (!hit) break;
                const auto row = static_cast<int>((static_cast<const std::uint8_t*>(hit) - pixels_) / SCREEN_WIDTH);
                if (f.dir > 0) {
                    hi = row - 1;
                } else {
                    lo = row + 1;
                }
            }
            if (lo > hi) return f;
            for (int y = lo; y <= hi; ++y) std::memset(visited_[y], 0xFF, sizeof visited_[y]);
            p.pattern_rows(lo, hi, pattern, colour);
            const auto last = static_cast<std::int16_t>(f.dir > 0 ? hi : lo);
            f = FillRun{last, 0, SCREEN_WIDTH - 1, 0, SCREEN_WIDTH - 1, f.dir};
        }
    }

    const std::uint8_t* px(int y) const { return pixels_ + static_cast<std::size_t>(y) * SCREEN_WIDTH; }

    // Takes every unvisited run of row ny that reaches into columns a..b, as
    // found from run f: the first into *first when that is given, the others
    // onto the stack. Whether *first was set.
    bool scan(int ny, int a, int b, const FillRun& f, FillRun* first) {
        if (ny < y0_ || ny > y1_) return false;
        const std::uint8_t* row = px(ny);
        const int dir = ny > f.y ? 1 : -1;
        bool taken = false;
        int x = a;
        while (x <= b) {
            x = next_unvisited(x, ny, b);
            if (x > b) break;
            if (row[x] == border_) {
                // Border pixels are never visited: step over the whole
                // stretch of them here, not one search each.
                while (++x <= b && row[x] == border_) {
                }
                continue;
            }
            const FillRun found = take_run(x, ny, dir, f.left, f.right);
            if (first && !taken) {
                *first = found;
                taken = true;
            } else if (top_ < kMaxRuns) {
                stack_[top_++] = found;
            }
            // The pixel after a run is a border pixel or past the region.
            x = found.right + 2;
        }
        return taken;
    }

    // Marks the whole run of fillable pixels through (x, y), an unvisited
    // pixel, as visited and returns it.
    FillRun take_run(int x, int y, int dir, int parent_left, int parent_right) {
        const std::uint8_t* row = px(y);
        int left = x;
        while (left > x0_ && row[left - 1] != border_) --left;
        int right = x1_;
        if (const void* hit = std::memchr(row + x, border_, static_cast<std::size_t>(x1_ - x + 1))) {
            right = static_cast<int>(static_cast<const std::uint8_t*>(hit) - row) - 1;
        }
        mark(left, right, y);
        return FillRun{static_cast<std::int16_t>(y),           static_cast<std::int16_t>(left),
                       static_cast<std::int16_t>(right),       static_cast<std::int16_t>(parent_left),
                       static_cast<std::int16_t>(parent_right), static_cast<std::int16_t>(dir)};
    }

    void mark(int left, int right, int y) {
        std::uint64_t* const words = visited_[y];
        const int w0 = left >> 6, w1 = right >> 6;
        const std::uint64_t head = ~std::uint64_t{0} << (left & 63);
        const std::uint64_t tail = ~std::uint64_t{0} >> (63 - (right & 63));
        if (w0 == w1) {
            words[w0] |= head & tail;
            return;
        }
        words[w0] |= head;
        for (int w = w0 + 1; w < w1; ++w) words[w] = ~std::uint64_t{0};
        words[w1] |= tail;
    }

    // The first pixel not yet visited in x..last of row y, or last + 1.
    int next_unvisited(int x, int y, int last) const {
        int word = x >> 6;
        std::uint64_t bits = ~visited_[y][word] & (~std::uint64_t{0} << (x & 63));
        while (bits == 0) {
            if (++word > (last >> 6)) return last + 1;
            bits = ~visited_[y][word];
        }
        return std::min(word * 64 + std::countr_zero(bits), last + 1);
    }

    int x0_, x1_, y0_, y1_;
    std::uint8_t border_;
    const std::uint8_t* pixels_;
    std::size_t top_ = 0;
    static inline std::uint64_t visited_[SCREEN_HEIGHT][kWords];
    static inline FillRun stack_[kMaxRuns];
};

}  // namespace

void floodfill(int x, int y, int border) {
    if (detail::tracing_draw()) detail::trace_draw("floodfill", {x, y, border});
    const Clip region = viewport_rect();
    if (region.empty()) return;
    const i64 sx = region.ox + x, sy = region.oy + y;
    if (sx < region.x0 || sx > region.x1 || sy < region.y0 || sy > region.y1) return;
    const auto b = static_cast<std::uint8_t>(colour_number(border));
    if (detail::framebuffer().px[static_cast<std::size_t>(sy * SCREEN_WIDTH + sx)] == b) return;
    const auto& s = detail::gs();
    Painter p(s.fill_colour, region);
    Filler filler(region, b);
    filler.run(p, static_cast<int>(sx), static_cast<int>(sy), kFillPatterns[s.fill_pattern],
               static_cast<std::uint8_t>(s.fill_colour));
}

}  // namespace nebulark
