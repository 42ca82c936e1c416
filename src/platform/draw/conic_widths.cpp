// SPDX-License-Identifier: MIT
// conic_widths.cpp - the half-widths kept for the circles and ellipses drawn
// again: a table per circle radius, and a few tables for the last ellipses.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/conic.h"

namespace nebulark::detail::conic_widths {

namespace {

// The largest semi-axis b whose rows are kept; a half-width up to 2048 fits
// 16 bits.
constexpr i64 kMaxRows = 2048;
// What the circles' tables may take: every radius up to 720, the largest
// any screen draws again and again.
constexpr std::size_t kMaxCircleBytes = std::size_t{512} << 10;

void fill(i64 a, i64 b, std::vector<std::int16_t>& widths) {
    const double ka = static_cast<double>(a) + 0.5;
    const double kb = 1.0 / ((static_cast<double>(b) + 0.5) * (static_cast<double>(b) + 0.5));
    widths.resize(static_cast<std::size_t>(b) + 1);
    for (i64 dy = 0; dy <= b; ++dy) widths[static_cast<std::size_t>(dy)] = static_cast<std::int16_t>(exact_half_width(ka, kb, dy));
}

// By radius: a table for each radius drawn, while they fit their bound.
struct Circles {
    std::vector<std::vector<std::int16_t>> by_radius;
    std::size_t bytes = 0;
} g_circles;

// The last few ellipses drawn; a table once one comes again.
struct Ellipse {
    i64 a = -1, b = -1;
    std::vector<std::int16_t> widths;  // empty until the shape comes again
};
struct Ellipses {
    std::array<Ellipse, 16> recent;
    std::size_t oldest = 0;
} g_ellipses;

}  // namespace

const std::vector<std::int16_t>* circle(i64 r) {
    if (r < 0 || r > kMaxRows) return nullptr;
    auto& by_radius = g_circles.by_radius;
    if (static_cast<std::size_t>(r) < by_radius.size() && !by_radius[static_cast<std::size_t>(r)].empty()) {
        return &by_radius[static_cast<std::size_t>(r)];
    }
    const std::size_t need = (static_cast<std::size_t>(r) + 1) * sizeof(std::int16_t);
    if (g_circles.bytes + need > kMaxCircleBytes) return nullptr;
    if (by_radius.size() <= static_cast<std::size_t>(r)) by_radius.resize(static_cast<std::size_t>(r) + 1);
    auto& widths = by_radius[static_cast<std::size_t>(r)];
    fill(r, r, widths);
    g_circles.bytes += need;
    return &widths;
}

const std::vector<std::int16_t>* ellipse(i64 a, i64 b) {
    if (a < 0 || b < 0 || b > kMaxRows || a > kMaxRows) return nullptr;
    auto& [recent, oldest] = g_ellipses;
    // A thick outline holds two tables at once: the slot replaced next is
    // never the one just found or filled.
    for (std::size_t i = 0; i < recent.size(); ++i) {
        Ellipse& shape = recent[i];
        if (shape.a != a || shape.b != b) continue;
        if (i == oldest) oldest = (oldest + 1) % recent.size();
        if (shape.widths.empty()) fill(a, b, shape.widths);
        return &shape.widths;
    }
    Ellipse& shape = recent[oldest];
    oldest = (oldest + 1) % recent.size();
    shape.a = a;
    shape.b = b;
    shape.widths.clear();
    return nullptr;
}

std::size_t bytes() {
    std::size_t n = g_circles.bytes + g_circles.by_radius.capacity() * sizeof(std::vector<std::int16_t>);
    for (const Ellipse& e : g_ellipses.recent) n += e.widths.capacity() * sizeof(std::int16_t);
    return n;
}

void reset() {
    g_circles = Circles{};
    g_ellipses = Ellipses{};
}

}  // namespace nebulark::detail::conic_widths
