// SPDX-License-Identifier: MIT
// solar.cpp - the solar system `solar`: the planets seen from the sun in the
// bottom-left corner, then the table of the nine planets. No page frame and
// no wipe on this screen.
#include "screens.h"

namespace nebulark {

namespace {

// The sun's centre: the bottom-left corner of the screen.
constexpr int kSunX = 0;
constexpr int kSunY = 480;

struct Planet {
    int x, y, r;
    int pattern, colour;
    bool rings = false;
};

// In drawing order. Each centre lies within six pixels of its orbit (the
// orbit radius is given first in each comment).
constexpr Planet kPlanets[] = {
    {70, 65, 30, 2, 2},     // 420 Jupiter: green lines
    {310, 100, 25, 1, 7, true},  // 490 Saturn: light grey, with its rings
    {58, 438, 10, 1, 4},    // 70 Mercury: red
    {110, 395, 15, 1, 6},   // 140 Venus: brown
    {75, 290, 20, 1, 9},    // 210 Earth: light blue
    {265, 400, 15, 5, 4},   // 280 Mars: red backslashes
    {510, 250, 20, 11, 14}, // 560 Uranus: yellow close dots
    {590, 100, 15, 10, 3},  // 700 Pluto: cyan wide dots
    {613, 340, 12, 9, 4},   // 630 Neptune: red interleave
};

struct TableRow {
    int x, y;
    const char* text;
};

// The blanks inside the rows line up the columns under the planets' names;
// "*" is million km, "-" days, "+" years and "H" hours.
constexpr TableRow kTable[] = {
    {12, 30, "        MERCURY  VENUS  EARTH  MARS  JUPITER  SATURN  URANUS  NEPTUNE  PLUTO"},
    {5, 50, "DISTANCE    58*    108*   150*   228*   778*   1427*   2870*   4504*    5900* "},
    {5, 65, "FROM SUN"},
    {5, 90, "TIME TAKEN  88-    225-  365.2-  687-  11.75+   29.5+    84+     165+    248+"},
    {5, 100, "REVELUTION  "},
    {5, 125, "DIAMETER   4880   12100  12760  6780  142800  120000   50800   48600    6000"},
    {5, 135, "OF PLANET"},
    {5, 145, " IN KM "},
    {5, 180, "MOONS       00      00     01     02     12      16      05      02       00  "},
    {5, 200, "TIME TAKEN  58-   243-    24H   24037H  9.5H   10.14H   10.49H  15.48H    6.9H"},
    {5, 210, "ROTATION"},
    {5, 230, "*1000000km   -days   +years  Hhours"},
};

// The dotted rules between the groups of rows.
constexpr int kSeparators[] = {45, 80, 118, 160, 186, 227};

}  // namespace

void solar() {
    trace_screen("solar");
    clearviewport();

    // The sun: only the quarter inside the screen shows.
    setfillstyle(1, 12);
    setcolor(15);
    circle(kSunX, kSunY, 40);
    floodfill(10, 470, 15);

    // Ten orbits, the fifth (350) with no planet but the asteroid belt around it.
    for (int r = 70; r <= 700; r += 70) {
        setcolor(7);
        arc(kSunX, kSunY, 0, 90, r);
        if (r == 350) {
            for (int belt = 340; belt <= 358; belt += 2) arc(kSunX, kSunY, 0, 90, belt);
        }
    }

    // The planets are filled up to their white rims, over the orbits that
    // cross them.
    for (const Planet& p : kPlanets) {
        setcolor(15);
        setfillstyle(p.pattern, p.colour);
        circle(p.x, p.y, p.r);
        floodfill(p.x, p.y, 15);
        if (p.rings) {
            setcolor(7);
            ellipse(p.x, p.y, 0, 360, 40, 12);
            ellipse(p.x, p.y, 0, 360, 45, 15);
        }
    }
    getch();

    // The table's box, in the white the last planet left.
    clearviewport();
    setlinestyle(0, 0, 1);
    line(0, 10, 640, 10);
    line(0, 250, 640, 250);
    line(1, 10, 1, 250);
    line(639, 10, 639, 250);
    setlinestyle(1, 0, 1);
    for (int y : kSeparators) line(0, y, 640, y);

    settextstyle(2, 0, 5);
    setcolor(15);
    for (const TableRow& row : kTable) outtextxy(row.x, row.y, row.text);
    getch();

    clearviewport();
}

}  // namespace nebulark
