// SPDX-License-Identifier: MIT
// title.cpp - the title animation `ti1`, the first screen of a run.
//
// On dark grey, the letters of NEBULARK fly in from the left, last letter
// first, each settling in yellow; "THE" drops in from above, the subtitle is
// written, the border trail runs round the edges, and a credit line and the
// start prompt wait for a key. A flying letter is erased by drawing it again
// in colour 0, never by restoring what lay beneath.
#include "kit/figures.h"
#include "kit/trail.h"
#include "screens.h"

namespace nebulark {

namespace {

// One letter of the title word: the blanks before it while it flies and where
// it rests. Every rest string is drawn at (10, 200), so the blanks alone place
// the letter within the word. Letters U and A fly with one blank fewer than
// they rest with and jump a blank's width to the right as they settle.
struct TitleLetter {
    char letter;
    int flight_blanks;
    int rest_blanks;
};

// In the order of flight: the last letter of the word comes first.
constexpr TitleLetter kTitleLetters[] = {
    {'K', 15, 15}, {'R', 13, 13}, {'A', 10, 11}, {'L', 9, 9},
    {'U', 6, 7},   {'B', 6, 6},   {'E', 4, 4},   {'N', 2, 2},
};

// Blanks followed by the letter alone; `out` holds at least blanks + 2 chars.
void letter_string(char* out, int blanks, char letter) {
    for (int i = 0; i < blanks; ++i) out[i] = ' ';
    out[blanks] = letter;
    out[blanks + 1] = '\0';
}

// One draw-erase step of a flying text: white, a 2 ms wait, then the same text
// in colour 0, which shows the dark grey background again.
void flight_step(int x, int y, int size, const char* text) {
    draw_erase(2, [&] {
        settextstyle(10, 0, size);
        outtextxy(x, y, text);
    });
}

}  // namespace

void ti1() {
    trace_screen("ti1");

    setbkcolor(8);
    clearviewport();

    char flight[24];
    char rest[24];
    for (const TitleLetter& t : kTitleLetters) {
        letter_string(flight, t.flight_blanks, t.letter);
        letter_string(rest, t.rest_blanks, t.letter);
        // The previous letter left yellow in force; flights are white.
        setcolor(15);
        for (int x = -1000; x < 10; x += 5) flight_step(x, 200, 6, flight);
        setcolor(14);
        settextstyle(10, 0, 6);
        outtextxy(10, 200, rest);
    }

    setcolor(15);
    for (int y = -1000; y < 100; y += 5) flight_step(190, y, 5, "  T H E");
    setcolor(14);
    settextstyle(10, 0, 5);
    outtextxy(190, 100, "  T H E");

    settextstyle(3, 0, 3);
    outtextxy(0, 320, "           KNOW YOUR EARTH'S NEIGHBOURHOOD");

    setbkcolor(8);
    border_trail(670, 1, 5);

    settextstyle(7, 0, 1);
    setcolor(14);
    outtextxy(60, 360, "\tconceived, designed and programmed by the NEBULARK team");
    outtextxy(100, 400, "      \t     press any key to start up");

    getch();
}

}  // namespace nebulark
