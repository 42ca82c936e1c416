// SPDX-License-Identifier: MIT
// farewell.cpp - the last two screens of a run, reached from the main menu's
// EXIT: the opinion bar `exit2` and the farewell `ti2`.
//
// exit2 runs the farewell itself and returns only after the farewell's last
// key; the main menu then ends the process with status 0.
#include "kit/trail.h"
#include "menus/card.h"
#include "screens.h"

namespace nebulark {

namespace {

// The opinion bar's card: one column of four answers without key letters, a
// question under the heading and no bottom box.
constexpr MenuColumn kAnswers[] = {
    {.label_x = 80,
     .key_x = 80,
     .labels = {"  EXCELLENT", "    GOOD", "   BORING", "    WORST"},
     .keys = {nullptr, nullptr, nullptr, nullptr}},
};

constexpr CardStep kOrder[] = {
    CardStep::heading, CardStep::question, CardStep::labels, CardStep::boxes, CardStep::prompt,
};

constexpr MenuCard kOpinionCard = {
    .heading = "OPINION BAR",
    .heading_colour = 3,
    .question = " HOW DID U LIKE THE SOFTWARE?",
    .columns = kAnswers,
    .connectors = kOneColumnConnectors,
    .prompt = "press the first character to access...",
    .order = kOrder,
};

}  // namespace

void exit2() {
    trace_screen("exit2");

    // The main menu calls this without clearing first.
    clearviewport();
    op();
    baground();
    draw_card(kOpinionCard);

    // Any key at all moves on; the answer is not kept.
    getch();
    ti2();
}

void ti2() {
    trace_screen("ti2");

    clearviewport();
    setbkcolor(8);
    setcolor(15);
    // The circle is traced counter-clockwise from three o'clock, a degree a step.
    for (int a = 0; a <= 360; ++a) {
        arc(320, 140, 0, a, 25);
        delay(5);
    }
    music(2);
    settextstyle(3, 0, 5);
    outtextxy(310, 110, "C");
    settextstyle(10, 0, 1);
    outtextxy(30, 155, "Property of THE NEBULARK team, 2026.");

    settextstyle(7, 0, 3);
    setcolor(15);
    outtextxy(0, 220, "       thanks a lot......for accesing this software");
    outtextxy(0, 260, "                please do visit again.");

    border_trail(670, 1, 5);
    // Still the triplex script at size 3, in the light magenta the trail left.
    outtextxy(0, 360, "              press any key to log off");

    getch();
}

}  // namespace nebulark
