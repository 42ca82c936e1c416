// SPDX-License-Identifier: MIT
// taps.cpp - the places on the screen where a tap or click types a key.
//
// A menu card marks each item box with its letter as it draws it, the quiz
// each answer with its key; what a tap types is looked up in those marks the
// moment it comes, and it then enters the key queue like a typed key. The
// marks belong to the picture: clearing the screen (clearviewport) forgets
// those it clears, and a pass that draws the same card again marks the same
// places again, in place of the old marks. A tap near a place, in the band
// between it and its neighbours, counts as a tap on it. Nothing here is
// traced or costs virtual time, so runs without taps stay exactly as they were.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/keycodes.h"
#include "draw/taps.h"
#include "platform.h"
#include "screen.h"

namespace nebulark {

namespace {

struct TapArea {
    int left, top, right, bottom;  // screen pixels, inclusive
    int key;
};

// A screen marks a handful of places (nine at most, the main menu); a run
// draws its cards thousands of times, each mark replacing its own old one.
std::vector<TapArea> g_areas;

}  // namespace

void tap_area(int left, int top, int right, int bottom, int key) {
    if (left > right || top > bottom) return;
    std::erase_if(g_areas, [&](const TapArea& a) {
        return a.left == left && a.top == top && a.right == right && a.bottom == bottom;
    });
    g_areas.push_back({left, top, right, bottom, key});
}

namespace detail {

// A place answers to taps in a band around it, so that a finger that misses
// it a little still hits it: up to half-way to its neighbours across the gap,
// sideways to those beside it on its rows, upwards and downwards to those
// above and below it in its columns. Along a way without a neighbour the band
// is as wide as across the other way, but kBareReach at most.
constexpr int kBareReach = 20;

struct Reach {
    double x, y;
};

Reach reach_of(const TapArea& a) {
    double gap_x = INFINITY, gap_y = INFINITY;
    for (const TapArea& b : g_areas) {
        const bool rows_meet = b.top <= a.bottom && b.bottom >= a.top;
        const bool columns_meet = b.left <= a.right && b.right >= a.left;
        if (rows_meet && !columns_meet) gap_x = std::min(gap_x, double(std::max(b.left - a.right, a.left - b.right)));
        if (columns_meet && !rows_meet) gap_y = std::min(gap_y, double(std::max(b.top - a.bottom, a.top - b.bottom)));
    }
    Reach r{gap_x / 2, gap_y / 2};
    if (std::isinf(r.x)) r.x = std::min<double>(std::isinf(r.y) ? kBareReach : r.y, kBareReach);
    if (std::isinf(r.y)) r.y = std::min<double>(r.x, kBareReach);
    return r;
}

int tap_key(int x, int y) {
    if (g_areas.empty()) return keys::kSpace;
    if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return -1;
    for (auto a = g_areas.rbegin(); a != g_areas.rend(); ++a) {
        if (x >= a->left && x <= a->right && y >= a->top && y <= a->bottom) return a->key;
    }
    // In a band: the nearest place whose band holds the point (the latest
    // marked of those equally near).
    int key = -1;
    double nearest = INFINITY;
    for (auto a = g_areas.rbegin(); a != g_areas.rend(); ++a) {
        const double dx = std::max({a->left - x, 0, x - a->right}), dy = std::max({a->top - y, 0, y - a->bottom});
        const Reach r = reach_of(*a);
        const double distance = std::hypot(dx, dy);
        if (dx <= r.x && dy <= r.y && distance < nearest) {
            nearest = distance;
            key = a->key;
        }
    }
    return key;
}

void forget_tap_areas(int left, int top, int right, int bottom) {
    std::erase_if(g_areas, [&](const TapArea& a) {
        return a.left <= right && a.right >= left && a.top <= bottom && a.bottom >= top;
    });
}

void reset_tap_areas() { g_areas.clear(); }

std::vector<TapPlace> tap_places() {
    std::vector<TapPlace> places;
    for (const TapArea& a : g_areas) places.push_back({a.left, a.top, a.right, a.bottom, a.key});
    return places;
}

}  // namespace detail

}  // namespace nebulark
