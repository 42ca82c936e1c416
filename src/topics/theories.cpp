// SPDX-License-Identifier: MIT
// theories.cpp - the three cosmological theories: the Big Bang `theory1` with
// its animation `bigb`, the pulsating theory `theory2` and the steady state
// theory `theory3`, each one text page.
#include "kit/figures.h"
#include "screens.h"
#include "topics/textpage.h"

namespace nebulark {

namespace {

constexpr char kBigBang[20][47] = {
    "COSMOLOGICAL THEORIES RELATED TO UNIVERSE",
    "",
    "",
    "1.The Big Bang Theory  :-",
    "This theory was advanced by the Belgian cosmo-",
    "-logist Georges Lemaitre. According to it, the",
    "estimated mass of the whole universe, about",
    "10^51 kg, was originally packed in a very hot",
    "ball whose radius was only 10 times that of",
    "the sun: the universe was a superdense sphere",
    "with a density of the order of 10^21 kg per",
    "cubic metre. About 20 x 10^9 years ago an ex-",
    "-plosion broke this ball into a large number",
    "of fragments and threw the matter with high",
    "speeds in all directions in the form of gala-",
    "-xies. Thus the universe came into existence.",
    "",
    "",
    "",
    "",
};

constexpr char kPulsating[15][47] = {
    "2.The Pulsating Theory  :-",
    "According to this theory the universe cannot",
    "expand indefinitely. After a certain stage its",
    "expansion is stopped by the gravitational",
    "pull, which makes the universe contract again.",
    "After the universe has contracted to a",
    "critical size it explodes and starts a fresh",
    "sequence of expansion and contraction.",
    "", "", "", "", "", "", "",
};

constexpr char kSteadyState[15][47] = {
    "3.The Steady State Theory  :-",
    "This theory is the work of the astronomers",
    "Hermann Bondi, Thomas Gold and Fred Hoyle.",
    "According to it the universe has reached a",
    "steady state: it is the same at all places and",
    "for all observers. The steady state theory,",
    "also known as the Continuous Formation Theory,",
    "is based on the principle of inter-conversion",
    "of matter and energy.",
    "", "", "", "", "", "",
};

// The Big Bang panel, the explosion's centre in it, and the rings that fly
// apart from there: one pixel in x and in y per frame, each its own way.
constexpr Panel kBigBangPanel = {50, 50, 590, 430};
constexpr int kCentreX = 275, kCentreY = 195;

struct Fragment {
    int x, y, radius;
    int dx, dy;  // +1 right or down, -1 left or up
};

constexpr Fragment kFragments[] = {
    {275, 95, 5, +1, +1},   {175, 195, 10, -1, -1}, {375, 195, 5, +1, +1},
    {275, 295, 10, -1, -1}, {275, 195, 11, +1, +1}, {275, 195, 5, -1, +1},
    {275, 195, 10, +1, -1}, {295, 195, 9, -1, -1},  {265, 195, 5, -1, -1},
};
constexpr int kExpansionFrames = 350;

// 181 white stars in panel coordinates, each row of the field wider and
// deeper than the last; those right of or below the panel are cut off. The
// y is drawn from the generator before the x.
void bigbang_stars() {
    star_field({.first = 320, .last = 500, .x_spread = 55});
}

}  // namespace

void theory1() {
    trace_screen("theory1");
    show_text_page({.heading = "    THEORY", .text = kBigBang[0], .rows = 19, .row_width = 47, .top = 140});
    bigb();
}

// Entered on the black screen the Big Bang page leaves, with black drawing:
// the growing ellipses are outlined in black, and the two captions are black
// on the dark grey until the flash shows them white.
void bigb() {
    trace_screen("bigb");
    setbkcolor(0);
    setfillstyle(1, 8);
    floodfill(25, 25, 15);  // nothing on the screen is white: all of it turns dark grey

    settextstyle(2, 0, 5);
    outtextxy(10, 5, "Universe was a compact point mass before big bang.After the explosion , ");
    outtextxy(10, 15, "Expansion of the universe and then the slowering of the expansion");

    setviewport(kBigBangPanel.left, kBigBangPanel.top, kBigBangPanel.right, kBigBangPanel.bottom, 1);
    clearviewport();

    putpixel(kCentreX, kCentreY, 15);
    delay(1000);

    // The point of light grows into a white ellipse wider than the panel.
    for (int k = 0; k < 70; ++k) {
        delay(35);
        setfillstyle(1, 15);
        sector(kCentreX, kCentreY, 0, 360, 10 * k, 3 * k);
        delay(30);
    }
    clearviewport();

    // The flash: colour 0 shows white between the passes, black for 25 ms in each.
    for (int pass = 0; pass < 50; ++pass) {
        setbkcolor(0);
        delay(25);
        setbkcolor(15);
    }
    clearviewport();
    setbkcolor(0);

    // The fragments fly out through a star field drawn anew in every frame.
    for (int t = 0; t < kExpansionFrames; ++t) {
        bigbang_stars();
        setcolor(15);
        for (const Fragment& f : kFragments) circle(f.x + f.dx * t, f.y + f.dy * t, f.radius);
        delay(15);
        clearviewport();
    }

    // Stars pile up behind the prompt until a key waits; the key is left for
    // the sub-menu. The second field is drawn with black set, but each star
    // carries its own white.
    while (!kbhit()) {
        setcolor(15);
        bigbang_stars();
        delay(5);
        setcolor(4);
        settextstyle(7, 0, 3);
        outtextxy(52, 195, "Press any key to continue");
        setcolor(0);
        bigbang_stars();
    }
    graphdefaults();
}

// Entered on the screen the sub-menu has just cleared.
void theory2() {
    trace_screen("theory2");
    show_text_page({.clear_first = false, .heading = "    THEORY", .text = kPulsating[0], .rows = 12,
                    .row_width = 47, .top = 140});
}

void theory3() {
    trace_screen("theory3");
    show_text_page({.clear_first = false, .heading = "    THEORY", .text = kSteadyState[0], .rows = 11,
                    .row_width = 47, .top = 140});
}

}  // namespace nebulark
