// SPDX-License-Identifier: MIT
// taps.cpp - the places on the screen where a tap or click types a key.
//
// A menu card marks each item box with its letter as it draws it, the quiz
// each answer with its key; what a tap types is looked up in those marks the
// moment it comes, and it then enters the key queue like a typed key. The
// marks belong to the picture: clearing the screen (clearviewport) forgets
// those it clears, and a pass that draws the same card again marks the same
// places again, in place of the old marks. Nothing here is traced or costs
// virtual time, so runs without taps stay exactly as they were.
#include <vector>

#include "core/keycodes.h"
#include "draw/taps.h"
#include "platform.h"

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

int tap_key(int x, int y) {
    if (g_areas.empty()) return keys::kSpace;
    for (auto a = g_areas.rbegin(); a != g_areas.rend(); ++a) {
        if (x >= a->left && x <= a->right && y >= a->top && y <= a->bottom) return a->key;
    }
    return -1;
}

void forget_tap_areas(int left, int top, int right, int bottom) {
    std::erase_if(g_areas, [&](const TapArea& a) {
        return a.left <= right && a.right >= left && a.top <= bottom && a.bottom >= top;
    });
}

void reset_tap_areas() { g_areas.clear(); }

}  // namespace detail

}  // namespace nebulark
