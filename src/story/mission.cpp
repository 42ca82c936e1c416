// SPDX-License-Identifier: MIT
// mission.cpp - scene 5 of the story film, `thesu5`: the extra-terrestrial
// terminator's first flight, the saucer's arrival, the second flight with the
// blast that strikes the saucer, the closing caption, the end title and the
// credits, which wait for the only key the film reads.
#include "screens.h"
#include "story/figures.h"

namespace nebulark {

namespace {

// The terminator, its points as offsets from the tail along x and as they
// stand along y: it points right along the top of the screen (y 15 to 40), a
// fin at the tail and one on its back; the last point closes the hull.
constexpr int kCraftHull[13][2] = {
    {0, 15},  {5, 15},  {10, 25}, {50, 25}, {55, 15}, {65, 15}, {65, 30},
    {95, 30}, {95, 40}, {55, 40}, {50, 30}, {5, 25},  {0, 15},
};

// The craft with its tail at x = t: the hull, the canopy over the cockpit and
// the rounded nose, the right half of a small circle. Every flight draws the
// same craft, from the table and t alone.
void craft(int t) {
    int points[13][2];
    for (int i = 0; i < 13; ++i) {
        points[i][0] = t + kCraftHull[i][0];
        points[i][1] = kCraftHull[i][1];
    }
    drawpoly(13, &points[0][0]);
    arc(t + 70, 40, 25, 105, 25);
    arc(t + 95, 35, 270, 90, 5);
}

// From the nose of the craft with its tail at t = 120 (x = 215), a half ring
// opens to the right until it reaches x = 415, across the resting saucer.
void blast() {
    for (int r = 0; r <= 200; ++r) draw_erase_white(2, [r] { arc(215, 35, 270, 90, r); });
}

// Seven writes from where the launch left the cursor (row 23). They run past
// row 30 and scroll the screen 13 times: the rows come to stand in rows 13,
// 16, 19, 22, 25, 29 and, the prompt, 30.
constexpr const char* kCredits[7] = {
    "\n\n\n CONCEPT & STORY   --: ARJUN MEHTA & RAVI IYER :--",
    "\n\n\n PROGRAMMING       --: KIRAN NAIR & SAMEER RAO & ANIL JOSHI :--",
    "\n\n\n DESIGNS           --: NEHA KAPOOR & PRIYA DAS & VIJAY MENON :--",
    "\n\n\n ACKNOWLEDGEMENTS  --: MR. R. K. SHARMA SIR",
    "\n\n\n --------------------:                THE END               :-----------------\n",
    "\n\n\n ALL RIGHTS RESERVED BY ZEB CREATIVE UNIT (C) 2026",
    "\n Press Any Key To Continue",
};

}  // namespace

void thesu5() {
    trace_screen("thesu5");

    settextstyle(8, 0, 1);
    outtextxy(50, 50, " THE E.T.TERMINATOR HAS STARTED ON IT'S MISSION");
    star_field();

    // Just above the caption: the craft's erasing takes the stars on its
    // track and leaves the caption whole.
    for (int t = 10; t <= 750; ++t) draw_erase_white(9, [t] { craft(t); });
    clearviewport();

    saucer_pass(2, 320);
    saucer(320);

    // The craft and the blast cross the resting saucer; their black erasing
    // cuts pixels out of it, and what is left of it stays.
    for (int t = 10; t <= 640; ++t) {
        draw_erase_white(15, [t] { craft(t); });
        if (t == 120) blast();
    }

    caption(8, {{50, 50, " THE HUMANITY IS SAVED ONCE AGAIN...HIP HIP HURRAY.."}}, 5000);
    title_card("AN ZEB CREATIVE UNIT PRESENTATION");

    for (const char* credit : kCredits) cout << credit;
    getch();
}

}  // namespace nebulark
