// SPDX-License-Identifier: MIT
// conste.cpp - the constellations screen `conste`: an introduction page, a
// star map of four constellations on the black screen, and a page for each
// of the five constellations the introduction lists. Every page carries a
// black sky panel at the right with a random field of stars and, on four of
// them, the seven stars of its constellation as white discs.
#include "kit/figures.h"
#include "screens.h"
#include "topics/textpage.h"

namespace nebulark {

namespace {

// The rows of all six pages; each page shows a slice of them. Rows 49 and 75
// to 77 belong to no page.
constexpr char kConstellations[78][41] = {
    // 0 - 21: the introduction
    "The  stars   which appear in  the",
    "form of closed groups and which form",
    "recognisable patterns in the sky are",
    "known as constellations.",
    " ",
    "The indian name for a constellation",
    "is nakshatras. Eighty-eight constel-",
    "-lations are known to the astronomers",
    "to date.",
    "Each constellation is assigned a name",
    "signifying a living object. The impor-",
    "-tant constellations are :",
    " ",
    "1. URSA MAJOR    (saptarishi)",
    "2. URSA MINOR    (laghu saptarishi)",
    "3. ORION         (vyadha)",
    "4. SCORPIO       (vrishchika)",
    "5. PLEIDES       (kruttika)",
    "",
    "press any key to continue..",
    "",
    "",
    // 22 - 35: Ursa Major
    "The  indian  name of  ursa   major ",
    "is saptarishi. Ursa major is",
    "known in english as the great",
    "bear. Its stars remind us of a",
    "large ladle or of a question",
    "mark studded in the sky. It is",
    "called the great bear because",
    "its stars seem to form the",
    "outline of a big bear.",
    "Ursa major can be seen clearly in",
    "the summer season, in the",
    "northern part of the sky.",
    " ",
    " ",
    // 36 - 48: Ursa Minor
    " ",
    "The  ursa minor constellation is also",
    "a closed group of seven stars. It is",
    "similar to ursa major, but it resem-",
    "-bles a little bear. Its stars are",
    "less bright than those of ursa major.",
    "At the end of its tail is an average-",
    "-ly bright star, the pole star, which",
    "seems to stand still while all the",
    "other stars seem to revolve around",
    "it. Ursa minor can be spotted in the",
    "northern sky in july.",
    " ",
    // 49
    "",
    // 50 - 57: Orion
    "The arrangement of stars in the  orion",
    "is supposed to resemble a hunter. The",
    "head and limbs of the hunter are formed",
    "by other faint stars, which are invisi-",
    "-ble. Orion has 7 bright stars, and it",
    "is visible in the winter season.",
    " ",
    "",
    // 58 - 63: Scorpio
    "",
    "Scorpio constellation closely resembles",
    "a scorpion, complete with the tail and",
    "the pincers. It is usually visible in",
    "the summer season.",
    " ",
    // 64 - 74: Pleiades
    "",
    "",
    "The pliedes constellation does not have",
    "any particular arrangement of stars",
    "that could be compared with a definite",
    "shape. It looks like a cluster of",
    "twinkling gems in the night sky. The",
    "cluster of stars it represents is",
    "called a globular star cluster. It is",
    "visible in the winter season.",
    " ",
    // 75 - 77
    "",
    "",
    "",
};

constexpr Panel kSky = {385, 70, 600, 380};

// The seven stars of each constellation, in panel coordinates. Ursa Minor is
// the pattern of Ursa Major with its third star higher.
constexpr Point kUrsaMajor[7] = {{25, 130}, {50, 121}, {77, 132}, {100, 121}, {118, 145}, {145, 140}, {155, 110}};
constexpr Point kUrsaMinor[7] = {{25, 130}, {50, 121}, {77, 118}, {100, 121}, {118, 145}, {145, 140}, {155, 110}};
constexpr Point kOrion[7] = {{55, 110}, {80, 160}, {50, 240}, {140, 230}, {120, 190}, {130, 120}, {100, 180}};
constexpr Point kScorpio[7] = {{40, 140}, {55, 130}, {80, 121}, {107, 118}, {130, 121}, {148, 145}, {160, 110}};

// The star map, in screen coordinates: four groups of seven stars.
constexpr Point kMapStars[28] = {
    // lower right: an hourglass with a belt of three
    {495, 285}, {480, 450}, {596, 435}, {582, 300}, {509, 390}, {538, 381}, {567, 360},
    // top: a chain of six with a fork
    {321, 141}, {393, 99}, {437, 84}, {480, 80}, {538, 90}, {582, 60}, {567, 135},
    // lower left: a ladle, handle of three and bowl of four
    {31, 450}, {89, 420}, {132, 429}, {176, 423}, {190, 450}, {234, 375}, {234, 420},
    // left: a smaller ladle, bowl of four and handle of three
    {31, 240}, {68, 240}, {81, 210}, {51, 189}, {89, 150}, {138, 120}, {190, 105},
};

constexpr Segment kMapLines[28] = {
    {{495, 285}, {509, 390}}, {{509, 390}, {480, 450}}, {{480, 450}, {596, 435}}, {{596, 435}, {567, 360}},
    {{567, 360}, {582, 300}}, {{582, 300}, {495, 285}}, {{509, 390}, {538, 381}}, {{538, 381}, {567, 360}},

    {{321, 141}, {393, 99}},  {{393, 99}, {437, 84}},   {{437, 84}, {480, 80}},   {{480, 80}, {538, 90}},
    {{538, 90}, {582, 60}},   {{538, 90}, {567, 135}},

    {{31, 450}, {89, 420}},   {{89, 420}, {132, 429}},  {{132, 429}, {176, 423}}, {{176, 423}, {234, 375}},
    {{234, 375}, {234, 420}}, {{234, 420}, {190, 450}}, {{190, 450}, {176, 423}},

    {{31, 240}, {68, 240}},   {{68, 240}, {81, 210}},   {{81, 210}, {51, 189}},   {{51, 189}, {89, 150}},
    {{89, 150}, {138, 120}},  {{138, 120}, {190, 105}}, {{31, 240}, {51, 189}},
};

// 501 white pixels in panel coordinates, y drawn from the generator before x.
// The ranges grow with i, so the field is dense at the panel's top left and
// thins out to the right and downwards; what falls past the panel is clipped.
// The generator is never reseeded, so the field depends on how many numbers
// were drawn before.
void sky_stars() {
    star_field({.first = 0, .last = 500, .y_spread = 25, .y_top = 8, .x_spread = 55});
}

// A constellation's panel: its seven stars as solid white discs, then the
// field. Each disc is filled from its centre, inside its own white circle.
template <const Point (&stars)[7]>
void sky_with_discs() {
    setcolor(15);
    setfillstyle(1, 15);
    for (const Point& s : stars) circle(s.x, s.y, 3);
    for (const Point& s : stars) floodfill(s.x, s.y, 15);
    sky_stars();
}

// The Pleiades have no pattern: the field alone.
void sky_without_discs() {
    setcolor(15);
    sky_stars();
}

// A page of the screen: its slice of the rows beside the sky panel. The
// rows and the heading take the black the frame leaves.
TextPage sky_page(const char* heading, int first_row, int rows, void (*picture)(),
                  Ending ending = Ending::wipe_and_clear) {
    return {.clear_first = false,
            .heading = heading,
            .text = kConstellations[first_row],
            .rows = rows,
            .row_width = 41,
            .left = 35,
            .top = 70,
            .panel = &kSky,
            .picture = picture,
            .ending = ending};
}

// The star map, drawn again and again until a key waits; a key already
// waiting skips the drawing. Its lines are dotted and drawn in the black the
// wipe leaves, so they never show. Every star is the end of a line and the
// line's dots fall on it, so each pass draws the lines first and lights the
// stars after them: between passes the whole map shows, and a star goes dark
// only while the next pass draws its lines, which makes the stars flicker.
// The key is read here.
void star_map() {
    while (!kbhit()) {
        setlinestyle(1, 0, 1);
        for (const Segment& l : kMapLines) line(l);
        for (const Point& s : kMapStars) putpixel(s.x, s.y, 15);
    }
    clearviewport();
    graphdefaults();
    clearviewport();
    getch();
}

}  // namespace

// Seven keys: one on each text page and one on the star map. Leaves the whole
// screen as the viewport, the screen black, black colour and solid black fill
// (from the wipe), a thin solid line and the 8 by 8 font at size 1.
void conste() {
    trace_screen("conste");
    show_text_page(sky_page("CONSTELLATIONS", 0, 22, sky_stars));
    star_map();
    show_text_page(sky_page("  URSA  MAJOR", 22, 14, sky_with_discs<kUrsaMajor>));
    show_text_page(sky_page("  URSA  MINOR", 36, 13, sky_with_discs<kUrsaMinor>));
    show_text_page(sky_page("     ORION", 50, 8, sky_with_discs<kOrion>));
    show_text_page(sky_page("    SCORPIO", 58, 6, sky_with_discs<kScorpio>));
    // The last page is wiped but not cleared: the sub-menu redraws over it.
    show_text_page(sky_page("    PLIEDES", 64, 11, sky_without_discs, Ending::wipe));
}

}  // namespace nebulark
