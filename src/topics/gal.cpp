// SPDX-License-Identifier: MIT
// gal.cpp - the galaxy `gal`: three text pages about galaxies and the Milky
// Way, then the Milky Way seen edge-on.
#include "kit/figures.h"
#include "screens.h"
#include "topics/textpage.h"

namespace nebulark {

namespace {

// Pages of rows 0..22, 23..43 and 44..65; the last four rows show nowhere.
constexpr char kGalaxy[70][47] = {
    "A galaxy is a vast collection of  billions of",
    "stars, dust and hydrogen gas, isolated in",
    "space from other similar systems. Galaxies",
    "are the building blocks of the cosmos, and",
    "there are approximately a hundred billion",
    "galaxies in it. The galaxies were formed by",
    "the collapse of vast overdense clouds of",
    "hydrogen gas and dust.",
    "",
    "CLASSIFICATION OF GALAXIES:",
    "Galaxies are not all alike: they have",
    "different shapes and different sizes. They",
    "are usually classified by their shapes into",
    "three types:",
    "1.Spiral galaxy",
    "2.Eliptical galaxy",
    "3.Irregular galaxy",
    "",
    "MILKYWAY(our own galaxy)",
    "The Milky Way is the glowing belt in the sky",
    "formed by the combined light of the large",
    "number of stars that make it up. It looks",
    "like a stream of milk across the sky.",

    "",
    "1.Shape and size : Milkyway is a convex lens ",
    " shaped disc, thick at its centre and",
    " thinning outwards. The diameter of the disc",
    " is 10 lakh light years. Its thickness is",
    " 5000 light years at the centre, 1000 light",
    " years at the position of the sun and 500",
    " light years at the edges. The sun lies",
    " about 27 thousand light years away from the",
    " galactic centre.",
    "",
    "2.Interstellar matter : The space between the",
    " stars of the Milky Way is filled with dust",
    " and gases, called the interstellar matter.",
    " The dark regions seen in the disc reveal",
    " its presence; these dark regions are called",
    " dark nebulae.",
    "",
    "3.Clusters : Small groups of stars in a",
    " galaxy held together by their mutual",
    " gravitational force are known as clusters.",

    "",
    "4.Structure : Milkyway is a spiral gakaxy. The",
    " central part of it looks like an amorphous",
    " ball, which is joined by the spiral arms.",
    " The spiral arms are about 1200 light years",
    " wide and are separated from each other by",
    " 1200 light years.",
    "",
    "5.Mass : The mass of the Milky Way is",
    " estimated at 150 billion solar masses, of",
    " which the interstellar matter forms nearly",
    " 1.5%.",
    "",
    "6.Rotation : The Milky Way rotates about an",
    " axis through its centre. All its stars",
    " revolve slowly around the galactic centre,",
    " completing one revolution in about 3000",
    " lakh years. The sun revolves around the",
    " centre at 250 km per second, and its period",
    " of revolution is 2200 lakh years.",
    "",
    "",

    "",
    "",
    "",
    "",
};

// The pointed ends of the disc, where the dotted edges close in.
constexpr Point kLeftTip[] = {
    {47, 223}, {44, 226}, {41, 229}, {40, 232}, {40, 235},
    {49, 248}, {47, 246}, {45, 244}, {43, 242}, {41, 240},
};
constexpr Point kRightTip[] = {
    {586, 223}, {588, 225}, {590, 227}, {592, 229}, {593, 232}, {594, 234},
    {594, 236}, {586, 247}, {588, 245}, {590, 243}, {592, 241},
};

// The bulge, as pairs of pixels roughly mirrored about x = 315; each pair is
// drawn left, then right.
struct Pair {
    Point left, right;
};
constexpr Pair kBulgeTop[17] = {
    {{251, 187}, {380, 187}}, {{255, 186}, {376, 186}}, {{259, 185}, {372, 185}},
    {{263, 184}, {368, 184}}, {{267, 183}, {364, 183}}, {{271, 182}, {360, 182}},
    {{275, 181}, {356, 181}}, {{279, 179}, {352, 179}}, {{283, 178}, {348, 178}},
    {{286, 177}, {344, 177}}, {{290, 176}, {340, 176}}, {{294, 175}, {336, 175}},
    {{298, 174}, {334, 174}}, {{302, 173}, {330, 173}}, {{306, 172}, {326, 172}},
    {{310, 172}, {322, 172}}, {{314, 172}, {318, 172}},
};
constexpr Pair kBulgeBottom[17] = {
    {{250, 271}, {380, 271}}, {{254, 272}, {376, 272}}, {{258, 273}, {372, 273}},
    {{262, 274}, {368, 274}}, {{266, 275}, {364, 275}}, {{270, 276}, {360, 276}},
    {{274, 278}, {356, 278}}, {{278, 279}, {352, 279}}, {{282, 280}, {348, 280}},
    {{286, 282}, {344, 282}}, {{290, 283}, {340, 283}}, {{294, 285}, {336, 285}},
    {{298, 287}, {332, 287}}, {{302, 289}, {328, 289}}, {{306, 290}, {324, 290}},
    {{310, 291}, {320, 291}}, {{314, 292}, {316, 292}},
};

// A small disc filled from its centre up to its white rim.
void spot(int x, int y, int r, int pattern) {
    setfillstyle(pattern, 15);
    circle(x, y, r);
    floodfill(x, y, 15);
}

}  // namespace

void gal() {
    trace_screen("gal");
    // The first two pages end on a clear only, so the next frame follows at once.
    show_text_page({.heading = "   GALAXY", .text = kGalaxy[0], .rows = 23, .row_width = 47, .top = 70,
                    .ending = Ending::clear});
    show_text_page({.clear_first = false, .heading = "   GALAXY", .text = kGalaxy[23], .rows = 21,
                    .row_width = 47, .top = 70, .ending = Ending::clear});
    show_text_page({.clear_first = false, .heading = "   GALAXY", .text = kGalaxy[44], .rows = 22,
                    .row_width = 47, .top = 70});

    // The Milky Way, on the black screen the wipe left.
    setbkcolor(0);
    settextstyle(2, 0, 6);
    setcolor(11);
    outtextxy(249, 32, "MILKY WAY GALAXY");

    setcolor(12);
    rectangle(2, 2, 638, 478);
    rectangle(7, 7, 634, 474);
    rectangle(11, 11, 629, 469);

    // The disc's upper and lower edges stop where the bulge begins.
    setcolor(15);
    setlinestyle(1, 0, 1);
    line(50, 220, 250, 190);
    line(50, 250, 250, 270);
    line(380, 190, 585, 220);
    line(380, 270, 585, 250);

    // The scale bar runs from below the sun's centre to five pixels past the
    // galactic centre.
    setlinestyle(0, 0, 1);
    line(180, 320, 320, 320);

    spot(315, 235, 5, 2);   // the galactic centre, in white lines
    spot(25, 450, 5, 1);    // the legend's sun
    spot(225, 450, 5, 2);   // the legend's galactic centre

    settextstyle(0, 0, 1);
    outtextxy(28, 450, "  SUN");
    outtextxy(228, 450, "  GALACTIC CENTER");
    outtextxy(180, 325, "27000  LIGHT YEARS");

    // The sun, on the disc's middle line straight above the bar's left end.
    setcolor(15);
    spot(180, 234, 10, 1);

    for (const Point& p : kLeftTip) putpixel(p.x, p.y, 15);
    for (const Point& p : kRightTip) putpixel(p.x, p.y, 15);
    for (const Pair& p : kBulgeTop) {
        putpixel(p.left.x, p.left.y, 15);
        putpixel(p.right.x, p.right.y, 15);
    }
    for (const Pair& p : kBulgeBottom) {
        putpixel(p.left.x, p.left.y, 15);
        putpixel(p.right.x, p.right.y, 15);
    }

    getch();
    close();
    clearviewport();
}

}  // namespace nebulark
