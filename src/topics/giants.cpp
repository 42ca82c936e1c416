// SPDX-License-Identifier: MIT
// giants.cpp - two late stages of a star: the red giant `redg` and the white
// dwarf `white`. Each plays an animation on the black screen and ends with a
// text page whose panel repeats a small one until a key is waiting; that key
// is left for the sub-menu.
#include "kit/figures.h"
#include "screens.h"
#include "topics/star_rings.h"
#include "topics/textpage.h"

namespace nebulark {

namespace {

constexpr char kRedGiantText[25][47] = {
    "Initially the stars contain a lot of hydrogen.",
    "As time passes, the hydrogen is converted into",
    "helium. The helium collects in the outer shell",
    "and stops the reactions going on inside the",
    "core of the star.",
    "With the fusion reactions inside the core",
    "stopped, the pressure in the core diminishes",
    "and the core begins to shrink under its own",
    "gravity. In the outer shell some hydrogen is",
    "still left, which continues the fusion reac-",
    "-tion and liberates energy, though with a",
    "reduced intensity. These changes disturb the",
    "equilibrium of the star. The star readjusts",
    "its equilibrium by expanding considerably in",
    "its exterior region, while the core shrinks",
    "under the dominant gravitational forces.",
    "Through this large expansion the star",
    "becomes very big (a giant) and its colour",
    "changes to red. The star is then known as",
    "a RED GIANT STAR.",
    "",
    "",
    "",
    "",
    "",
};

constexpr char kWhiteDwarfText[12][47] = {
    "The  core of the star  tends  to  die as white",
    "dwarf, if the initial mass of the star was up",
    "to 1.4 solar masses. This limit was found",
    "theoretically in 1930 and is named after the",
    "scientist Chandrasekhar. Gravitational com-",
    "-pression leaves the core composed of protons",
    "and electrons, which behave like a gas. The",
    "white dwarf keeps on emitting heat and light",
    "for millions of years while it cools steadi-",
    "-ly. Its colour changes from white to yellow,",
    "then to red and finally to black. It is then",
    "an invisible BLACK DWARF: no heat, no light.",
};

// One pass of the giant in the panel: an outer ring swells from 40 to 65
// while an inner one sinks from 30 to 15; the end circles stay until the next
// pass's rings reach them.
void giant_pulse() {
    int s = 30;
    for (int r = 40; r <= 65; ++r) {
        draw_erase(45, [&] {
            circle(100, 150, r);
            circle(100, 150, s);
        });
        if (s > 15) --s;
    }
    circle(100, 150, 65);
    circle(100, 150, 15);
}

// One pass of the dwarf in the panel: a white core and a ring drifting away
// from it, with a pause before its last step.
void dwarf_glow() {
    star_core(100, 150, 15, 1, 15);
    ring_sweep(100, 150, 35, 84, 15);
    delay(50);
    ring_sweep(100, 150, 85, 85, 15);
    delay(20);
}

}  // namespace

void redg() {
    trace_screen("redg");
    white_caption(10, 0, "CONTRACTING INNER HYDROGEN CORE & EXPANDING He CORE   ");

    // The disc grows out of red circles that are never erased, one pair a
    // frame, so pixels between them stay black; only the first pair shows
    // white before it turns red. Its black centre shrinks from 85 to 35.
    delay(50);
    int s = 85;
    for (int r = 85; r <= 205; ++r) {
        circle(320, 240, r);
        circle(321, 240, s);
        setcolor(4);
        delay(15);
        circle(320, 240, r);
        circle(321, 240, s);
        if (s > 35) --s;
    }
    // No red circle lies inside radius 35: the core's lines stand on black.
    star_core(321, 240, 35, 2, 15);
    press_any_key(455);
    graphdefaults();

    show_text_page({.heading = " RED GIANT STAR", .text = kRedGiantText[0], .rows = 24, .row_width = 47,
                    .left = 35, .top = 70, .panel = &kStarPanel, .pulse = giant_pulse, .read_key = false});
}

void white() {
    trace_screen("white");
    star_core(321, 240, 35, 1, 15);
    white_caption(10, 20, "OUTER CORE IS LOST & INNER CORE IS ILLUMINATED WHITE   ");
    delay(50);
    ring_sweep(320, 240, 85, 185, 15);
    delay(20);
    press_any_key(455);

    show_text_page({.heading = "WHITE DWARF STAR", .text = kWhiteDwarfText[0], .rows = 12, .row_width = 47,
                    .left = 35, .top = 70, .panel = &kStarPanel, .pulse = dwarf_glow, .read_key = false});
}

}  // namespace nebulark
