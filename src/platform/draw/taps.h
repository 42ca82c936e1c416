// SPDX-License-Identifier: MIT
// taps.h - the places on the screen where a tap or click types a key: what a
// backend asks when a tap comes, and what clearing and a new run do to them.
#pragma once

#include <vector>

namespace nebulark::detail {

// A place marked with its key, screen pixels inclusive.
struct TapPlace {
    int left, top, right, bottom;
    int key;
};
std::vector<TapPlace> tap_places();  // the places marked now, in the order they were marked

// The places tap_area() marked on the screen as it stands. tap_key() says what
// a tap at screen pixel (x, y) types: the key of the latest place under it, or
// else of the nearest place whose band holds it (the band reaches half-way to
// the neighbouring places); Space when no place is marked; -1 when places are
// marked but none is there. A point outside the screen is on no place.
int tap_key(int x, int y);
void forget_tap_areas(int left, int top, int right, int bottom);  // those overlapping this screen rectangle
void reset_tap_areas();

}  // namespace nebulark::detail
