// SPDX-License-Identifier: MIT
// neutron.cpp - the neutron star `neutr`: the outer layers drift away and the
// core shrinks to a hatched ball; then the supernova `supern` with its burst
// of discs `sup2`, and a text page whose panel shrinks the core again and
// again. The key that ends the page is read: nothing is handed on.
#include "screens.h"
#include "topics/star_rings.h"
#include "topics/textpage.h"

namespace nebulark {

namespace {

constexpr char kNeutronText[14][47] = {
    "The  core  of  the  star tends to finish up as",
    "a neutron star, if the mass of the star is",
    "between 1.4 and 5 solar masses. In such a",
    "case, when the supernova explosion occurs,",
    "the recoil compresses the core until its",
    "density is about 100000000000000000 kg/m3.",
    "The electrons and protons in the core then",
    "combine to form neutrons, so that the com-",
    "-pressed core is made of neutrons only, which",
    "is why it is called a NEUTRON STAR. Its radius",
    "is found to be about 100000000 km and its mass",
    "less than 2 solar masses. It produces very",
    "high magnetic fields, of about 100000000 T.",
    "",
};

// The core shrinks from 55 to 25 round (x, y) and is hatched light red.
void shrinking_core(int x, int y) {
    ring_sweep(x, y, 55, 25, 25);
    star_core(x, y, 25, 2, 12);
}

// One pass of the panel: the core shrinks again.
void core_pulse() { shrinking_core(100, 150); }

// Both words in the current colour. The first white copy of each blink has
// EXPLOSION without its trailing blank, the later copies with it; the blank
// leaves no ink, so every copy covers the same pixels.
void supernova_words(const char* explosion) {
    settextstyle(5, 0, 6);
    outtextxy(170, 200, "SUPERNOVA ");
    settextstyle(5, 0, 8);
    outtextxy(100, 240, explosion);
}

}  // namespace

void neutr() {
    trace_screen("neutr");
    setcolor(15);
    circle(321, 240, 55);
    white_caption(10, 10, "     OUTER CORE IS LOST & INNER CORE SHRINKS FURTHER   ");
    delay(50);
    ring_sweep(320, 240, 85, 205, 15);
    delay(20);
    // The first ring erases the star's outline of radius 55.
    shrinking_core(321, 240);
    press_any_key(455);

    supern();

    show_text_page({.heading = " NEUTRON STAR", .text = kNeutronText[0], .rows = 14, .row_width = 47,
                    .left = 35, .top = 70, .panel = &kStarPanel, .pulse = core_pulse});
}

void supern() {
    trace_screen("supern");
    clearviewport();

    // The words show white for 500, 1000, 1000 and 500 ms with black gaps of
    // 500 between, then the screen stays black for a second.
    for (int i = 0; i < 3; ++i) {
        setcolor(15);
        supernova_words("EXPLOSION");
        delay(500);
        setcolor(0);
        supernova_words("EXPLOSION ");
        delay(500);
        setcolor(15);
        supernova_words("EXPLOSION ");
        delay(500);
    }
    setcolor(0);
    supernova_words("EXPLOSION ");
    delay(1000);
    clearviewport();

    // Shock waves out to radius 330 and back, ten times. There is no delay:
    // each radius holds for as long as its black copies take to draw.
    for (int pass = 0; pass < 10; ++pass) {
        for (int r = 0; r <= 330; r += 30) {
            setcolor(15);
            circle(320, 240, r);
            setcolor(0);
            for (int i = 0; i < 9; ++i) circle(320, 240, r);
        }
        for (int r = 330; r >= 0; r -= 30) {
            music(4);
            setcolor(15);
            circle(320, 240, r);
            setcolor(0);
            for (int i = 0; i < 10; ++i) circle(320, 240, r);
        }
    }

    // The black screen flashes through the sixteen colours and stays white.
    for (int c = 0; c <= 15; ++c) {
        setbkcolor(c);
        delay(5);
        music(1);
    }
    sup2();
    // Everything is colour 0 now, still showing white, until the background
    // turns black again.
    clearviewport();
    setbkcolor(0);
}

// Fifteen discs of concentric circles, each 25 pixels wider than the one
// before: colour 0 first, which shows as the white background, up to yellow,
// whose disc of radius 394 leaves only the screen's corners. Leaves yellow.
void sup2() {
    int k = 45;
    for (int c = 0; c <= 14; ++c) {
        for (int r = 0; r < k; ++r) {
            setcolor(c);
            circle(320, 240, r);
        }
        k += 25;
    }
}

}  // namespace nebulark
