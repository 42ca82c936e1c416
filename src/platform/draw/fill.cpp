// SPDX-License-Identifier: MIT
// fill.cpp - the flood fill.
#include "draw/painter.h"
#include "platform.h"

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
constexpr int kWords = SCREEN_WIDTH / 64;
static_assert(SCREEN_WIDTH % 64 == 0);

struct FillRun {
    std::int16_t y, left, right;
};
// Runs in a row are parted by at least one border pixel.
constexpr std::size_t kMaxRuns = static_cast<std::size_t>((SCREEN_WIDTH + 1) / 2) * SCREEN_HEIGHT;

class Filler {
public:
    Filler(const Clip& region, std::uint8_t border)
        : r_(region), border_(border), pixels_(detail::fb().px.data()) {
        for (i64 y = r_.y0; y <= r_.y1; ++y) std::memset(visited_[y], 0, sizeof visited_[y]);
    }

    // Marks and stacks the whole run of fillable pixels through (x, y) and
    // returns its right end.
    int push_run(int x, int y) {
        const std::uint8_t* row = px(y);
        int left = x;
        while (left > r_.x0 && row[left - 1] != border_ && !is_visited(left - 1, y)) --left;
        int right = x;
        const int limit = std::min(static_cast<int>(r_.x1), next_visited(x, y) - 1);
        if (const void* hit = std::memchr(row + x, border_, static_cast<std::size_t>(limit - x + 1))) {
            right = static_cast<int>(static_cast<const std::uint8_t*>(hit) - row) - 1;
        } else {
            right = limit;
        }
        mark(left, right, y);
        if (top_ < kMaxRuns) stack_[top_++] = FillRun{static_cast<std::int16_t>(y), static_cast<std::int16_t>(left),
                                                      static_cast<std::int16_t>(right)};
        return right;
    }

    // Fills from the seed, each run in the fill pattern through the painter.
    void run(Painter& p, int sx, int sy, const std::uint8_t* pattern, std::uint8_t colour) {
        push_run(sx, sy);
        while (top_ > 0) {
            const FillRun f = stack_[--top_];
            p.pattern_run(f.left, f.right, f.y, pattern, colour);
            for (int ny : {f.y - 1, f.y + 1}) {
                if (ny < r_.y0 || ny > r_.y1) continue;
                const std::uint8_t* row = px(ny);
                int x = f.left;
                while (x <= f.right) {
                    x = next_unvisited(x, ny, f.right);
                    if (x > f.right) break;
                    if (row[x] == border_) {
                        // Border pixels are never visited: step over the
                        // whole stretch of them here, not one search each.
                        while (++x <= f.right && row[x] == border_) {
                        }
                        continue;
                    }
                    x = push_run(x, ny) + 1;
                }
            }
        }
    }

private:
    const std::uint8_t* px(int y) const { return pixels_ + static_cast<std::size_t>(y) * SCREEN_WIDTH; }
    bool is_visited(int x, int y) const { return (visited_[y][x >> 6] >> (x & 63)) & 1; }

    void mark(int left, int right, int y) {
        for (int x = left; x <= right;) {
            const int word = x >> 6, bit = x & 63;
            const int n = std::min(64 - bit, right - x + 1);
            const std::uint64_t bits = n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1) << bit;
            visited_[y][word] |= bits;
            x += n;
        }
    }

    // The first visited pixel at or after x in row y, or W when there is none.
    int next_visited(int x, int y) const {
        int word = x >> 6;
        std::uint64_t bits = visited_[y][word] & (~std::uint64_t{0} << (x & 63));
        while (bits == 0) {
            if (++word == kWords) return SCREEN_WIDTH;
            bits = visited_[y][word];
        }
        return word * 64 + std::countr_zero(bits);
    }

    // The first pixel not yet visited in x..last of row y, or last + 1.
    int next_unvisited(int x, int y, int last) const {
        int word = x >> 6;
        std::uint64_t bits = ~visited_[y][word] & (~std::uint64_t{0} << (x & 63));
        while (bits == 0) {
            if (++word == kWords) return last + 1;
            bits = ~visited_[y][word];
        }
        return std::min(word * 64 + std::countr_zero(bits), last + 1);
    }

    Clip r_;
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
    if (detail::fb().px[static_cast<std::size_t>(sy * SCREEN_WIDTH + sx)] == b) return;
    const auto& s = detail::gs();
    Painter p(s.fill_colour, region);
    Filler filler(region, b);
    filler.run(p, static_cast<int>(sx), static_cast<int>(sy), kFillPatterns[s.fill_pattern],
               static_cast<std::uint8_t>(s.fill_colour));
}

}  // namespace nebulark
