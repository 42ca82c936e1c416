// SPDX-License-Identifier: MIT
// plearth.cpp - planet Earth `plearth`: two text pages about the Earth, then
// a cut-away of its interior with the crust, the mantle and the core.
#include "screens.h"
#include "topics/textpage.h"

namespace nebulark {

namespace {

// Page 1 shows rows 0..19, page 2 rows 20..35; the item on mass runs from one
// page on to the next. The last seven rows show nowhere.
constexpr char kEarth[43][47] = {
    "The heavenly bodies revoloving around the sun",
    "are called planets. The planets are very",
    "small compared with the sun or with any other",
    "body in space, and they are relatively cool.",
    "The Earth, the third planet in order of dis-",
    "-tance from the sun, is the only planet of the",
    "solar system known to have life on it.",
    "",
    "The earliest systematic theory of the cosmos",
    "was the geocentric theory. By it the Earth is",
    "the unmoving centre round which the sun, the",
    "stars and all the other heavenly bodies",
    "revolve.",
    "",
    "There are many reasons for the existence and",
    "the survival of life on the Earth. Some of",
    "them are given below:",
    "1.Mass: The mass of the Earth is just right",
    "to give the gravitational force that holds",
    "the atmosphere of gases which are essential",

    "for life just on the surface without allowing",
    "them to get lost in unending space. The mass",
    "of the Earth is 59800000000000000",
    "00000000 kg, that is 5.98*10^24 kg. Its",
    "radius is 6.37*10^6 m and its mean density",
    "is 5.522*10^3 kg/m^3.",
    "",
    "2.Distance: The distance of the Earth from",
    "the sun is just right for a pleasant atmos-",
    "-phere. It makes the weather just hot enough",
    "to prevent the loss of everything by evapo-",
    "-ration into space, and cool enough to pre-",
    "-vent the death of life on the planet. The",
    "distance of the Earth from the sun is",
    "1.496 * 10^11 m.",
    "",

    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

// A pie slice about the globe's centre: from, to (parametric degrees) and its
// radii.
struct Slice {
    int start, end, xr, yr;
};

constexpr int kCentreX = 320;
constexpr int kCentreY = 240;

// Each layer is three slices: a left part, a bottom part and the upper-right
// quarter. Left and bottom meet below left of the centre, at a seam between
// 211 and 218 degrees as seen from the centre.
using Layer = Slice[3];
constexpr Layer kCrust = {{90, 200, 100, 180}, {228, 360, 140, 80}, {360, 90, 141, 180}};
constexpr Layer kMantle = {{90, 194, 50, 130}, {240, 360, 103, 37}, {360, 90, 103, 130}};
constexpr Layer kCore = {{90, 198, 21, 50}, {230, 360, 32, 20}, {360, 90, 33, 50}};

void slices(const Layer& layer) {
    for (const Slice& s : layer) sector(kCentreX, kCentreY, s.start, s.end, s.xr, s.yr);
}

struct Swatch {
    int left, top, right, bottom;
    int seed_x, seed_y;
    int colour;
    int label_x, label_y;
    const char* label;
};

constexpr Swatch kLegend[] = {
    {10, 460, 40, 470, 24, 465, 5, 50, 455, "CRUST"},
    {150, 460, 190, 470, 184, 465, 4, 200, 455, "MANTLE"},
    {320, 460, 360, 470, 344, 465, 8, 380, 455, "CORE"},
    {450, 460, 490, 470, 474, 465, 9, 490, 455, " SURFACE"},
};

}  // namespace

void plearth() {
    trace_screen("plearth");
    show_text_page({.clear_first = false, .heading = "PLANET EARTH", .text = kEarth[0], .rows = 20,
                    .row_width = 47, .ending = Ending::clear});
    show_text_page({.clear_first = false, .heading = "PLANET EARTH", .text = kEarth[20], .rows = 16,
                    .row_width = 47, .left = 120, .ending = Ending::wipe});

    // The cut-away, on the black screen the wipe left.
    setbkcolor(0);
    setcolor(9);
    circle(kCentreX, kCentreY, 200);
    setfillstyle(1, 9);
    floodfill(200, 100, 9);

    // The crust's slices take the globe's own light blue, so only their red
    // outlines show.
    setcolor(4);
    slices(kCrust);
    setfillstyle(1, 4);
    setcolor(1);
    slices(kMantle);

    // The seed lies in the bottom crust slice, outside the mantle. The fill
    // stops only at red: it spreads through the mantle's blue outlines into
    // the crust of the other two slices, and the crust's red outlines and
    // the red mantle keep it inside the globe.
    setfillstyle(1, 5);
    floodfill(269, 280, 4);

    setcolor(3);
    setfillstyle(1, 8);
    slices(kCore);

    // The caption takes the core's cyan.
    settextstyle(7, 0, 1);
    outtextxy(0, 10, "\t      3-D REPRESENTATION OF INTERNAL STRUCTURE OF EARTH");

    for (const Swatch& s : kLegend) {
        setcolor(15);
        rectangle(s.left, s.top, s.right, s.bottom);
        setfillstyle(1, s.colour);
        floodfill(s.seed_x, s.seed_y, 15);
        outtextxy(s.label_x, s.label_y, s.label);
    }

    getch();
    clearviewport();
}

}  // namespace nebulark
