// SPDX-License-Identifier: MIT
// comet.cpp - the comets screen `comet`: a text page about comets, then the
// path of Halley's comet round the sun, two laps of six places, after which
// the screen returns by itself.
#include "kit/figures.h"
#include "screens.h"
#include "topics/textpage.h"

namespace nebulark {

namespace {

constexpr char kComets[16][50] = {
    "Comets : The small pieces of rock-like mate-",
    "-rial surrounded by a large amount of substances",
    "such as water, ammonia and methane are called",
    "comets. A comet has a head and a tail while it",
    "moves past the sun. When it is far away from the",
    "sun a comet has no tail; as it approaches the",
    "sun it begins to get elongated in the direction",
    "away from the sun because of radiation pressure.",
    "Near the sun, substances like water are vapori-",
    "-sed by the heat of the sun, and the radiation",
    "pressure forces the vapour away from the sun in",
    "the shape of a tail. Therefore the head of a",
    "comet is made of heavy material like rock, and",
    "its tail of light material such as dust and",
    "gas.",
    "Comets have highly elliptical orbits.",
};

// A place of the comet on its path: the head, a circle of radius 8, and the
// two lines of its tail, which meet at a point away from the sun.
struct CometPlace {
    int x, y;
    bool tail;
    Segment lines[2];
};

// From the far end, right of the sun, over the top to the near end and back
// along the bottom. At the far end the comet has no tail.
constexpr CometPlace kPath[6] = {
    {507, 245, false, {}},
    {400, 200, true, {{{391, 200}, {403, 180}}, {{408, 200}, {403, 180}}}},
    {300, 202, true, {{{291, 202}, {320, 174}}, {{307, 202}, {320, 174}}}},
    {200, 245, true, {{{175, 245}, {200, 254}}, {{175, 245}, {200, 237}}}},
    {300, 288, true, {{{291, 290}, {320, 320}}, {{320, 320}, {308, 288}}}},
    {400, 290, true, {{{391, 290}, {403, 310}}, {{403, 310}, {407, 290}}}},
};

// The head and tail in the current colour: white shows the comet, black
// takes it away again. No place touches the sun, its label or the caption.
void draw_comet(const CometPlace& p) {
    circle(p.x, p.y, 8);
    if (!p.tail) return;
    for (const Segment& s : p.lines) line(s);
}

}  // namespace

// Reads no key after the page: a key typed during the laps waits for the
// sub-menu. Leaves black, solid black fill (from the wipe), a thin solid
// line and sans-serif at size 3.
void comet() {
    trace_screen("comet");
    show_text_page({.clear_first = false, .heading = "    COMETS", .text = kComets[0], .rows = 16, .row_width = 50});

    // The sun on the black screen the page leaves; its inside stays black.
    setcolor(15);
    setlinestyle(0, 0, 1);
    circle(255, 245, 12);
    settextstyle(0, 0, 1);
    outtextxy(250, 260, "SUN");
    settextstyle(3, 0, 3);
    outtextxy(25, 20, "PATH FOLLOWED BY HALEYS COMET AROUND THE SUN");

    for (int lap = 0; lap < 2; ++lap) {
        for (const CometPlace& p : kPath) {
            setcolor(15);
            draw_comet(p);
            delay(500);
            delay(500);
            setcolor(0);
            draw_comet(p);
        }
    }
}

}  // namespace nebulark
