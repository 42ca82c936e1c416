// SPDX-License-Identifier: MIT
// figures.h - the small shapes and steps that screens of every part share:
// points and segments, the draw-erase step and the random star field.
//
// A moving figure is erased by drawing it again in colour 0, never by
// restoring what lay beneath: it leaves a black track through whatever it
// crosses.
//
//   draw_erase(15, [r] { circle(x, y, r); });    // one step of a growing ring
//   star_field({.first = 320, .last = 500, .x_spread = 55});
#pragma once

#include "platform.h"

namespace nebulark {

struct Point {
    int x, y;
};

struct Segment {
    Point from, to;
};

// The segment as a line() in the current colour and line style.
inline void line(const Segment& s) { line(s.from.x, s.from.y, s.to.x, s.to.y); }

// One draw-erase step: `figure` in the current colour, the colour set to 0, a
// wait of wait_ms (none at all, not even a delay(0), when it is 0), `shown`
// while the figure still stands, `figure` again and white again. Whatever
// colour `figure` leaves is the one the second drawing takes.
template <class Figure, class Shown>
void draw_erase(int wait_ms, const Figure& figure, const Shown& shown) {
    figure();
    setcolor(0);
    if (wait_ms > 0) delay(wait_ms);
    shown();
    figure();
    setcolor(15);
}

template <class Figure>
void draw_erase(int wait_ms, const Figure& figure) {
    draw_erase(wait_ms, figure, [] {});
}

// White points from random(), one for each i from `first` to `last`: the row
// y = random(i + y_spread) + y_top first, then the column x = random(i +
// x_spread). The ranges grow with i, so a field is dense at the top left and
// thins out to the right and downwards; points off the screen or viewport are
// clipped. The generator is never reseeded: a field depends on every number
// drawn before it.
struct StarField {
    int first, last;
    int y_spread = 0, y_top = 0, x_spread = 0;
};
void star_field(const StarField& field);

}  // namespace nebulark
