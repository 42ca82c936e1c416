// SPDX-License-Identifier: MIT
// menu.cpp - the main menu: eight topics in two columns and EXIT below.
#include "menus/card.h"
#include "screens.h"

namespace nebulark {

namespace {

constexpr MenuColumn kColumns[] = {
    {.label_x = 75,
     .key_x = 76,
     .labels = {"COSMO THEORY", "   GALAXY", "    STARS", "THE SOLAR SYS"},
     .keys = {"C", "   G", "    S", "T"}},
    {.label_x = 405,
     .key_x = 406,
     .labels = {"PLANET EARTH  ", "OTHER RESIDENT", " DIV IVEZEVIV", "     QUIZ"},
     // The story's H is placed by two blanks, not by the blank and D before it.
     .keys = {"P  ", "O", "  H", "     Q"}},
};

constexpr CardStep kOrder[] = {
    CardStep::heading, CardStep::prompt,      CardStep::boxes,
    CardStep::labels,  CardStep::key_letters, CardStep::bottom_box,
};

constexpr MenuCard kCard = {
    .heading = "MAIN MENU",
    .heading_colour = 5,
    .columns = kColumns,
    .connectors = kTwoColumnConnectors,
    // The labels, then the key letters, come up two at a time.
    .row_pause_ms = 30,
    .bottom_label = "  EXIT",
    .bottom_key = "  E",
    .prompt = "press the highlighted character to access...",
    .order = kOrder,
};

// Planet Earth and the quiz open without the second cue. EXIT is not in the
// table: it neither clears the screen nor comes back.
constexpr MenuChoice kChoices[] = {
    {'C', iother},
    {'S', stars},
    {'O', other},
    {'H', thesup},
    {'Q', quiz, false},
    {'G', gal},
    {'T', solar},
    {'P', plearth, false},
};

}  // namespace

void menu() {
    trace_screen("menu");
    for (;;) {
        op();
        baground();
        draw_card(kCard);
        const int key = read_choice();
        if (key == 'E' || key == 'e') {
            // The opinion bar clears the screen itself; nothing is drawn after it.
            exit2();
            exit(0);
        }
        // A key not in the table only starts the next pass, which draws the
        // whole menu again.
        dispatch(kChoices, key);
    }
}

}  // namespace nebulark
