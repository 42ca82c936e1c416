// SPDX-License-Identifier: MIT
// star_rings.cpp - the captions, rings and cores of the star animations.
#include "topics/star_rings.h"

#include "kit/figures.h"
#include "platform.h"

namespace nebulark {

void white_caption(int x, int y, const char* text) {
    setcolor(15);
    settextstyle(7, 0, 1);
    outtextxy(x, y, text);
}

void press_any_key(int y) {
    white_caption(10, y, "press any key to continue ...   ");
    getch();
}

void ring_sweep(int x, int y, int from, int to, int ms) {
    const int step = from <= to ? 1 : -1;
    for (int r = from;; r += step) {
        draw_erase(ms, [&] { circle(x, y, r); });
        // Testing after the draw includes both ends and lets equal ends, such as 85 and 85, give
        // one ring.
        if (r == to) break;
    }
}

void star_core(int x, int y, int r, int pattern, int colour) {
    setfillstyle(pattern, colour);
    setcolor(15);
    circle(x, y, r);
    // The fill spreads from the centre until it meets white, so the closed white rim has to be
    // drawn first.
    floodfill(x, y, 15);
}

}  // namespace nebulark
