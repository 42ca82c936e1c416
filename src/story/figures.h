// SPDX-License-Identifier: MIT
// figures.h - the figures and steps that several scenes of the story film
// share: the draw-erase step, the slide, the caption, the title card, the
// saucer and its pass, the star field and the date card.
//
// Everything in the film is white (15) on the black (0) background, and a
// moving figure is erased by drawing it again in colour 0, never by restoring
// what lay beneath: it leaves a black track through whatever it crosses.
//
//   draw_erase_white(5, [r] { circle(320, 240, r); });  // one step of a closing ring
//   saucer_pass(2, -35, {.cx = 320, .act = bomb});  // a pass that drops a bomb over the ship
#pragma once

#include <climits>
#include <initializer_list>

#include "kit/figures.h"
#include "platform.h"

namespace nebulark {

// The film's draw-erase step: `figure` in white whatever the colour before,
// the colour set to 0, a wait of wait_ms (none at all when it is 0), `shown`
// while the figure stands; whatever colour it leaves, the figure is erased in
// colour 0, and the colour is white again.
template <class Figure, class Shown>
void draw_erase_white(int wait_ms, const Figure& figure, const Shown& shown) {
    setcolor(15);
    draw_erase(wait_ms, figure, [&] {
        shown();
        setcolor(0);
    });
}

template <class Figure>
void draw_erase_white(int wait_ms, const Figure& figure) {
    draw_erase_white(wait_ms, figure, [] {});
}

// A slide: `text` in the current text style at y, one draw-erase step at each
// x from from_x to to_x, one pixel apart; then it stands in white at to_x.
void slide(const char* text, int y, int from_x, int to_x, int wait_ms);

// One line of a caption, drawn with its left end at x and its top at y.
struct CaptionLine {
    int x;
    int y;
    const char* text;
};

// A caption: the lines in `font` at size 1, in the current colour, standing
// hold_ms before the screen is cleared.
void caption(int font, std::initializer_list<CaptionLine> lines, int hold_ms);

// A title card: `text` in the small font at size 9 slides in at y = 240 from
// x = -100 to 20, stands 3 seconds, and the screen is cleared.
void title_card(const char* text);

// The saucer with its centre at x = cx, in the current colour: the dome (top
// at y = 17), the underside (bottom at y = 47), the rim from cx - 35 to
// cx + 35 between y = 30 and 34 and a mark in the rim's middle.
void saucer(int cx);

// Where a saucer pass holds: in the step whose centre is at cx, after the wait
// and while the saucer stands, `act` runs.
struct SaucerStop {
    int cx = INT_MIN;
    void (*act)() = nullptr;
};

// The saucer comes in from beyond the right edge (centre x = 675) and moves one
// pixel left per draw-erase step, with a wait of wait_ms each, until its centre
// is at last_cx: with the default -35 its rim ends at x = 0 in the last step and
// nothing of it is left afterwards. Its erasing wipes out the stars on its track.
void saucer_pass(int wait_ms, int last_cx = -35, SaucerStop stop = {});

// 4,680 white points from random(): for j from 320 to 4999, y = random(j) and
// then x = random(j). Dense near the top-left corner, thinning out to the right
// and downwards; points off the screen are not drawn.
void star_field();

// A date card on the clear screen: the day word (such as "13th  ") slides in at
// y = 220 from x = 0 to 110 in the sans-serif font at size 5 and stays there,
// "AUGUST,2047" stands at x = 270; after 1.5 seconds the screen is cleared.
void date_card(const char* day);

}  // namespace nebulark
