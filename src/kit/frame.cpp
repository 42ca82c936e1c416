// SPDX-License-Identifier: MIT
// frame.cpp - the pieces every screen stands on: the page frame, the closing
// wipe, the line sweep and the sound hook.
#include "screens.h"

namespace nebulark {

namespace {

// A cyan pillar of the frame: its outer side, its inner side, the rounded caps
// at y 30 and 450, then the fill from a seed on its centre line.
void pillar(int outer, int inner, int seed_y) {
    const int centre = (outer + inner) / 2;
    line(outer, 30, outer, 450);
    line(inner, 30, inner, 450);
    arc(centre, 30, 0, 180, 5);
    arc(centre, 450, 180, 360, 5);
    setfillstyle(1, 3);
    floodfill(centre, seed_y, 4);
}

}  // namespace

// The page frame. It does not clear the screen: its flood fills repaint the
// margin and the page area whatever was there, and they depend on which red
// lines exist at the moment each one runs, so the order below is the frame.
// Leaves black, a thin solid line, solid light-blue fill and the complex font
// at size 1.
void baground() {
    setlinestyle(0, 0, 3);
    setcolor(4);
    rectangle(0, 0, 639, 479);
    line(30, 25, 30, 455);
    line(610, 25, 610, 455);

    pillar(10, 20, 60);
    pillar(630, 620, 300);

    line(45, 10, 595, 10);
    line(45, 470, 595, 470);
    // The inner edges still have gaps at the corners, so this one fill runs
    // through them and greys the margin and the page area alike.
    setfillstyle(1, 8);
    floodfill(15, 20, 4);

    // The corner cuts close the page area into an octagon; its fill leaves
    // the margin grey.
    line(30, 25, 45, 10);
    line(30, 455, 45, 470);
    line(610, 25, 595, 10);
    line(610, 455, 595, 470);
    setfillstyle(1, 9);
    floodfill(320, 240, 4);

    // The banner: a black copy one pixel to the left gives the white letters
    // a dark edge.
    settextstyle(8, 0, 1);
    setcolor(0);
    outtextxy(245, 5, "THE NEBULARK");
    setcolor(15);
    outtextxy(246, 5, "THE NEBULARK");

    setlinestyle(0, 0, 1);
    setcolor(0);
    arc(230, 20, 90, 270, 8);
    arc(400, 20, 270, 90, 8);
    line(400, 11, 230, 11);
    line(400, 29, 230, 29);
}

// The closing wipe: black rectangles from the top-left corner whose far corner
// moves one pixel right and down per step. Their outlines alone blacken the
// screen, as every caller comes with a solid line style; the fill's seed lies
// on black already (or off the screen) and adds nothing. The first 150 corners
// are above the screen, so only the top rows darken until then. Leaves black
// background, colour and solid fill; the line style is untouched.
void close() {
    setbkcolor(0);
    for (int s = 5; s <= 640; ++s) {
        const int d = s - 155;
        setcolor(0);
        rectangle(0, 0, s, d);
        setfillstyle(1, 0);
        floodfill(s - 5, d - 5, 0);
        delay(5);
    }
}

// The line sweep: the screen turns light blue from left to right, unpaced.
// Leaves black background, light-blue colour and a thick solid line.
void op() {
    setbkcolor(0);
    for (int x = 0; x <= 639; ++x) {
        setlinestyle(0, 0, 3);
        setcolor(9);
        line(x, 0, x, 480);
    }
}

// The sound hook: the cue goes to the trace, nothing else happens.
void music(int t) { trace_music(t); }

}  // namespace nebulark
