// SPDX-License-Identifier: MIT
// thesup.cpp - the story film "DIV IVEZEVIV" and its opening scene.
//
// The driver plays the five scenes one after another; the digits in their
// names do not follow the order of play. The film reads no key before the
// credits at its very end, so keys typed while it plays wait for them.
//
// Scene 1, `thesu1`: the unit's emblem closed in by a ring, the captions, the
// film's title, the date card of the 13th, the saucer crossing the night sky,
// the news of the day and the date card of the 14th.
#include "screens.h"
#include "story/figures.h"

namespace nebulark {

namespace {

// The emblem: the unit's initials Z, C and U as one monogram. A Z with a bar
// through its middle, held in a doubled C that opens to the right, and the
// bowl of a U under the Z. Every stroke lies within 200 pixels of (320, 240),
// inside the ring that closes on it.
constexpr int kEmblemLines[4][4] = {
    {250, 170, 390, 170},  // the Z's top
    {390, 170, 250, 310},  // its diagonal
    {250, 310, 390, 310},  // its foot
    {280, 240, 360, 240},  // the bar through it
};

constexpr int kEmblemArcs[4][5] = {  // x, y, start, end, r
    {320, 240, 40, 320, 190},   // the C, outside
    {320, 240, 40, 320, 172},   // the C, inside
    {320, 270, 180, 360, 120},  // the U's bowl
    {320, 270, 180, 360, 104},  // its inner line
};

void emblem() {
    for (const auto& l : kEmblemLines) {
        delay(500);
        line(l[0], l[1], l[2], l[3]);
    }
    for (const auto& a : kEmblemArcs) {
        delay(500);
        arc(a[0], a[1], a[2], a[3], a[4]);
    }
}

}  // namespace

void thesup() {
    trace_screen("thesup");
    thesu1();
    thesu3();
    thesu2();
    thesu4();
    thesu5();
}

void thesu1() {
    trace_screen("thesu1");

    setbkcolor(0);
    setcolor(15);
    // Refused (a thickness of 6 does not exist): the film's lines stay solid
    // and one pixel wide, as the menu left them.
    setlinestyle(1, 0, 6);

    emblem();

    // The ring shows only from r = 400 on, when it reaches into the corners.
    for (int r = 521; r >= 200; --r) draw_erase_white(5, [r] { circle(320, 240, r); });
    circle(320, 240, 200);

    settextstyle(1, 0, 2);
    setcolor(4);
    outtextxy(198, 0, " Z E B  CREATIVE  UNIT");
    outtextxy(266, 450, "PRESENTS");
    delay(3000);
    clearviewport();

    title_card("A FILM BY ZEB CREATIVE UNIT ");

    caption(3,
            {
                {10, 240, "WE KNOW THAT WE ARE NOT ALONE IN THIS UNIVERSE"},
                {10, 280, "BUT NO MATTER HOW ADVANCED ARE THE OTHERS "},
                {10, 320, "MAN IS ALWAYS ......."},
            },
            5000);

    // Only the first word slides; the second stands at once in its place.
    settextstyle(3, 0, 5);
    slide("THE  ", 220, 21, 175, 1);
    outtextxy(320, 220, "SUPERIOR  ");
    delay(3000);
    clearviewport();

    date_card("13th  ");

    star_field();
    saucer_pass(7);

    clearviewport();
    caption(8,
            {
                {8, 210, "AN U.F.O. WAS SPOTTED OFF THE COAST OF KANYAKUMARI"},
                {300, 240, "&"},
                {5, 280, "THE STAR LINER BEGINS HER FIRST VOYAGE TO AUSTRALIA"},
                {150, 320, "FROM MUMBAI VIA THE INDIAN OCEAN"},
            },
            8000);

    date_card("14th  ");
}

}  // namespace nebulark
