// SPDX-License-Identifier: MIT
// opening.cpp - the screens between the title and the main menu: the
// introduction page `intro`, the opening caption `open` and the loading bar `kj`.
#include "screens.h"

namespace nebulark {

namespace {

// The introduction's text, one row per line of the page, shown as stored
// (the misspelling in the first row belongs to the page).
constexpr char kIntroRows[16][49] = {
    "The vast surrounding   space is  called unierse",
    "It includes everything that exists: the most",
    "distant stars, planets and satellites as well",
    "as our own earth and all the objects on it.",
    "Nobody knows how big it is or whether it has",
    "any limits. This software has been designed",
    "keeping in mind all the requirements of users",
    "aged between 15 and 18 years. It gives a vivid",
    "coverage of all the required information on",
    "the topic, with graphical explanations wherever",
    "possible. The topic is a real difficulty faced",
    "by students all over the world, and this is a",
    "noble way to solve their problem. Hoping to",
    "succeed in the mission, we present before you - ",
    "            THE GREAT NEBULARK",
    "press any key...",
};

}  // namespace

void intro() {
    trace_screen("intro");

    op();
    baground();
    // The frame leaves black as the drawing colour: heading and rows are black.
    settextstyle(4, 0, 3);
    outtextxy(15, 40, "                 INTRODUCTION");
    settextstyle(2, 0, 5);
    for (int i = 0; i < 16; ++i) {
        outtextxy(130, 100 + 15 * i, kIntroRows[i]);
        delay(60);
    }
    getch();
}

void open() {
    trace_screen("open");

    setcolor(15);
    settextstyle(6, 0, 7);
    outtextxy(170, 200, "  OPENING ");
    settextstyle(6, 0, 9);
    outtextxy(95, 240, "HOME PAGE ");
}

void kj() {
    trace_screen("kj");

    setcolor(15);
    setfillstyle(1, 5);
    rectangle(20, 350, 622, 380);
    floodfill(25, 355, 15);

    for (int n = 0; n <= 100; ++n) {
        // Each step's fill is bounded by the previous step's right edge and the
        // new one; the light-blue outline replaces the white one as it grows.
        setcolor(9);
        setfillstyle(1, 9);
        rectangle(20, 350, 22 + 6 * n, 380);
        floodfill(21 + 6 * n, 355, 9);
        delay(40);
        // From (65, 23) the line breaks reach row 26 and the tabs and blanks
        // column 59: the counter stands below the right half of the bar. The
        // number never gets shorter, so each writing covers the one before.
        gotoxy(65, 23);
        cout << "\n\n\n\t\t\t\t\t\t\t  " << n << " % Complete";
    }
    delay(800);
}

}  // namespace nebulark
