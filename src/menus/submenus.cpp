// SPDX-License-Identifier: MIT
// submenus.cpp - the sub-menus of the other residents of the solar system,
// of the stars and of the cosmological theories. Each loops until QUIT and
// then returns to the main menu.
#include "menus/card.h"
#include "screens.h"

namespace nebulark {

namespace {

// The one-column sub-menus draw their QUIT box first, with what the frame
// left, and their prompt last.
constexpr CardStep kOneColumnOrder[] = {
    CardStep::bottom_box, CardStep::heading, CardStep::labels, CardStep::key_letters,
    CardStep::boxes,      CardStep::prompt,
};

constexpr MenuColumn kOtherColumn[] = {
    {.label_x = 75,
     .key_x = 76,
     .labels = {"CONSTELATIONS", "  THE COMET   ", "   METEORS   ", "  ASTEROIDS  "},
     .keys = {"C", "  T", "   M", "  A"}},
};

constexpr MenuCard kOtherCard = {
    .heading = "SUB  MENU",
    .heading_colour = 3,
    .columns = kOtherColumn,
    .connectors = kOneColumnConnectors,
    .bottom_label = "  QUIT",
    .bottom_key = "  Q",
    .prompt = "press the first character to access...",
    .order = kOneColumnOrder,
};

// Both columns as in the main menu, with QUIT as the last item box. Here the
// key letters stand one pixel left of the labels.
constexpr MenuColumn kStarsColumns[] = {
    {.label_x = 76,
     .key_x = 75,
     .labels = {" GENERAL INFO", " STAR'S BIRTH", "DEATH OF STAR", "  RED GIANT  "},
     .keys = {" G", " S", "D", "  R "}},
    {.label_x = 406,
     .key_x = 405,
     .labels = {" WHITE DWARF ", " NEUTRON STAR", " BLACK HOLE  ", "     QUIT    "},
     .keys = {" W ", " N", " B  ", "     Q"}},
};

constexpr CardStep kStarsOrder[] = {
    CardStep::heading, CardStep::boxes, CardStep::labels, CardStep::key_letters, CardStep::prompt,
};

constexpr MenuCard kStarsCard = {
    .heading = "SUB  MENU",
    .heading_colour = 3,
    .columns = kStarsColumns,
    .connectors = kTwoColumnConnectors,
    .prompt = "press highlighted character to access ...   ",
    .prompt_x = 40,
    .order = kStarsOrder,
};

// Three items; the fourth row has no box and its label and key letters are
// empty.
constexpr MenuColumn kTheoryColumn[] = {
    {.label_x = 75,
     .key_x = 76,
     .labels = {"  BIG BANG ", " PULSATING ", "STEADY STATE ", ""},
     .keys = {"  B", " P", "S", ""}},
};

constexpr MenuCard kTheoryCard = {
    .heading = "SUB  MENU",
    .heading_colour = 3,
    .columns = kTheoryColumn,
    .box_rows = 3,
    .connectors = kOneColumnConnectors,
    .bottom_label = "  QUIT",
    .bottom_key = "  Q",
    .prompt = "press the highlited key to access...",
    .order = kOneColumnOrder,
};

constexpr MenuChoice kOtherChoices[] = {
    {'C', conste},
    {'T', comet},
    {'M', mete},
    {'A', aste},
    {'Q', nullptr},
};

// QUIT here clears without the second cue.
constexpr MenuChoice kStarsChoices[] = {
    {'G', gene},
    {'S', birth1},
    {'D', death},
    {'R', redg},
    {'W', white},
    {'N', neutr, false},  // no second cue either
    {'B', black},
    {'Q', nullptr, false},
};

constexpr MenuChoice kTheoryChoices[] = {
    {'B', theory1},
    {'P', theory2},
    {'S', theory3},
    {'Q', nullptr},
};

// What a pass begins with: the light-blue sweep and the frame, or the frame
// alone.
enum class Sweep { first, none };

// The passes of a sub-menu, until its QUIT. Each draws the card from scratch
// and takes one key; a key not in the table only starts the next pass.
void run_submenu(const MenuCard& card, std::span<const MenuChoice> choices, Sweep sweep) {
    do {
        if (sweep == Sweep::first) op();
        baground();
        draw_card(card);
        settextstyle(8, 0, 1);
    } while (dispatch(choices, read_choice()));
}

}  // namespace

void other() {
    trace_screen("other");
    run_submenu(kOtherCard, kOtherChoices, Sweep::first);
}

// No sweep here: the frame's page-area fill alone wipes the previous card.
void stars() {
    trace_screen("stars");
    run_submenu(kStarsCard, kStarsChoices, Sweep::none);
}

void iother() {
    trace_screen("iother");
    run_submenu(kTheoryCard, kTheoryChoices, Sweep::first);
}

}  // namespace nebulark
