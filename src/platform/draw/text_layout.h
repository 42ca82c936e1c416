// SPDX-License-Identifier: MIT
// text_layout.h - stroked texts kept laid out, for the texts drawn again.
//
// Animations draw the same few texts over and over (a word flown in, drawn
// and erased at each step), and laying out the glyphs, with two roundings per
// point, is most of a text's cost. A text drawn for the second time (of the
// last few hundred) keeps its layout: the strokes of its glyphs in its own
// units, and the box of their points.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace nebulark::detail {

class TextLayout {
public:
    using i64 = std::int64_t;

    // A stroke between two points of the text, in its own units. A kept text
    // is at most kMaxText glyphs of advances below 260 font units at 6 pixels
    // per unit at most: every point fits 32 bits.
    void segment(i64 u1, i64 v1, i64 u2, i64 v2) {
        ops_.push_back({static_cast<std::int32_t>(u1), static_cast<std::int32_t>(v1), static_cast<std::int32_t>(u2),
                        static_cast<std::int32_t>(v2)});
        take(u1, v1);
        take(u2, v2);
    }

    // Draws the text into `p` as laying it out there would, pixel for pixel
    // and box for box: nothing but the box when it passes by the clip.
    template <typename Placer>
    void draw(Placer& p) const {
        if (ops_.empty() || p.passes_by(u0_, v0_, u1_, v1_)) return;
        for (const Segment& op : ops_) p.segment(op.u1, op.v1, op.u2, op.v2);
    }

    std::size_t bytes() const { return ops_.capacity() * sizeof(Segment); }

private:
    void take(i64 u, i64 v) {
        u0_ = std::min(u0_, u);
        u1_ = std::max(u1_, u);
        v0_ = std::min(v0_, v);
        v1_ = std::max(v1_, v);
    }

    struct Segment {
        std::int32_t u1, v1, u2, v2;
    };
    std::vector<Segment> ops_;
    i64 u0_ = INT64_MAX, v0_ = INT64_MAX, u1_ = INT64_MIN, v1_ = INT64_MIN;
};

// The kept layouts: the last 32 texts met again, within a bound on their
// memory, by text and by what decides its glyphs.
namespace text_layouts {
inline constexpr std::size_t kMaxText = 128;  // texts up to this length: every row of every page
inline constexpr std::size_t kMaxBytes = std::size_t{256} << 10;

struct Style {
    const void* face;
    double sx, sy, slant;
    int font, size;  // the font's advances of ' ' and '=', its tracking and top
    bool operator==(const Style&) const = default;
};

// The layout kept for `text` in `style`; for a text met for the second time,
// an empty layout kept for it, which the caller lays out now and then hands
// to kept(); nullptr for a text met for the first time, or one too long.
TextLayout* find(const Style& style, std::string_view text, bool& fresh);
// Takes a fresh layout, laid out, into the bound: older layouts are dropped
// while the layouts take more than kMaxBytes.
void kept(const TextLayout& layout);
std::size_t bytes();  // what the kept layouts take now
void reset();         // forgets every layout and every text seen
}  // namespace text_layouts

}  // namespace nebulark::detail
