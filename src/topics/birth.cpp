// SPDX-License-Identifier: MIT
// birth.cpp - the birth of a star `birth1`: a cloud of hydrogen rings drifts
// together, a star is born as a growing ring with a white core, and two text
// pages follow with a pulsing star in their panel.
#include "kit/figures.h"
#include "screens.h"
#include "topics/star_rings.h"
#include "topics/textpage.h"

namespace nebulark {

namespace {

// A molecule of the cloud: one coordinate stays, the other moves by `step`
// every frame. The moving one is single precision and is truncated when drawn.
struct Molecule {
    int fixed;
    float moving;
    double step;
    bool moves_x;
};

// Five rings in an arch and a pair rise from the bottom edge, as many come down
// from the top, and a pair moves in from each side.
constexpr Molecule kCloud[18] = {
    {340, 450, -0.7, false}, {320, 450, -0.7, false}, {340, 30, 0.7, false},
    {320, 30, 0.7, false},   {300, 460, -0.7, false}, {315, 470, -0.7, false},
    {330, 480, -0.7, false}, {345, 470, -0.7, false}, {360, 460, -0.7, false},
    {248, 630, -1, true},    {260, 630, -1, true},    {248, 20, 1, true},
    {260, 20, 1, true},      {300, 20, 0.7, false},   {315, 10, 0.7, false},
    {330, 0, 0.7, false},    {345, 10, 0.7, false},   {360, 20, 0.7, false},
};

constexpr char kBirthText[27][47] = {
    "A star is formed from a cloud of dust and gas",
    "by its own gravitational attraction. It obeys",
    "the mass-luminosity relation : the more mas-",
    "-sive a cloud of dust and gases, the greater",
    "is the gravitational compression and there-",
    "-fore the higher the countering temperature,",
    "producing a star which must be the more",
    "luminous.",
    "The particles of dust and gas in interstellar",
    "space come together through the gravitational",
    "force between them to form a cloud, termed a",
    "PROTOSTAR. When this cloud of gas, which is",
    "mainly hydrogen, grows to a large size, it",
    "starts contracting under its own gravitatio-",
    "-nal pull. The compression heats the cloud,",
    "which starts radiating energy. This in turn",
    "helps the cloud to contract further and to",
    "heat up further. The process goes on repea-",
    "-ting itself until the temperature of the",
    "central core of the cloud is about",
    "10000000 K.",
    "As this temperature is attained,the fusion of",
    "hydrogen atoms into helium atoms is initiated",
    "with the release of energy. This energy keeps",
    "the star shining for millions of years.",
    "",
    "",
};

void draw_cloud(const Molecule (&cloud)[18]) {
    for (const Molecule& m : cloud) {
        const int moving = static_cast<int>(m.moving);
        if (m.moves_x) circle(moving, m.fixed, 5);
        else circle(m.fixed, moving, 5);
    }
}

// The cloud contracts until the last ring of the top arch has passed y 235:
// 308 frames. The first frame draws in the black the sub-menu left.
void contracting_cloud() {
    Molecule cloud[18];
    for (int i = 0; i < 18; ++i) cloud[i] = kCloud[i];
    int frame = 0;
    while (cloud[17].moving <= 235) {
        ++frame;
        if (frame == 25) white_caption(10, 460, "  THE CONTRACTING MOLECULES OF HYDROGEN IN SPACE");
        if (frame == 265) {
            clearviewport();
            white_caption(10, 460, "   PROTOSTAR IS FORMED - CLOUD OF  HYDROGEN GAS ");
            delay(500);
        }
        draw_erase(35, [&] { draw_cloud(cloud); });
        // The step is double; the sum goes back into single precision.
        for (Molecule& m : cloud) m.moving = static_cast<float>(m.moving + m.step);
    }
}

// One pass of the panel's star: a ring grows to 65, then one to 32, each
// leaving its outline; the next pass's rings cut them away as they pass.
void star_pulse() {
    ring_sweep(100, 150, 0, 65, 15);
    circle(100, 150, 65);
    delay(5);
    ring_sweep(100, 150, 0, 32, 15);
    circle(100, 150, 32);
}

}  // namespace

void birth1() {
    trace_screen("birth1");
    contracting_cloud();

    // The star is born: an outline of radius 70 round a white core of 35.
    clearviewport();
    white_caption(2, 20, "STAR IS BORN WITH INNER ILLUMINATED CORE OF HYDROGEN ");
    ring_sweep(320, 240, 0, 70, 15);
    circle(320, 240, 70);
    ring_sweep(320, 240, 0, 35, 15);
    star_core(320, 240, 35, 1, 15);
    press_any_key(450);
    close();
    graphdefaults();

    // Page A reads the key that ends it; row 21 starts page B as well. Page B
    // leaves its key for the sub-menu.
    show_text_page({.heading = "BIRTH OF STAR", .text = kBirthText[0], .rows = 22, .row_width = 47, .left = 35,
                    .top = 70, .panel = &kStarPanel, .pulse = star_pulse, .ending = Ending::clear});
    show_text_page({.clear_first = false, .heading = "BIRTH OF STAR", .text = kBirthText[21], .rows = 5,
                    .row_width = 47, .left = 35, .top = 70, .panel = &kStarPanel, .pulse = star_pulse,
                    .read_key = false});
}

}  // namespace nebulark
