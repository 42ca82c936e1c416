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

constexpr Span kOneColumnConnectors[] = {{20, 50}, {245, 320}};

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

constexpr Span kStarsConnectors[] = {{32, 50}, {245, 385}, {575, 608}};

constexpr CardStep kStarsOrder[] = {
    CardStep::heading, CardStep::boxes, CardStep::labels, CardStep::key_letters, CardStep::prompt,
};

constexpr MenuCard kStarsCard = {
    .heading = "SUB  MENU",
    .heading_colour = 3,
    .columns = kStarsColumns,
    .connectors = kStarsConnectors,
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

// Draws a sub-menu's card and takes one key.
int show(const MenuCard& card) {
    draw_card(card);
    settextstyle(8, 0, 1);
    setcolor(0);
    const int key = getch();
    music(4);
    return key;
}

}  // namespace

void other() {
    trace_screen("other");
    for (;;) {
        op();
        baground();
        switch (show(kOtherCard)) {
            case 'M': case 'm':
                clearviewport();
                music(4);
                mete();
                break;
            case 'A': case 'a':
                clearviewport();
                music(4);
                aste();
                break;
            case 'Q': case 'q':
                clearviewport();
                music(4);
                return;
            default:
                break;
        }
    }
}

// No sweep here: the frame's page-area fill alone wipes the previous card.
void stars() {
    trace_screen("stars");
    for (;;) {
        baground();
        switch (show(kStarsCard)) {
            case 'Q': case 'q':
                clearviewport();
                return;
            default:
                break;
        }
    }
}

void iother() {
    trace_screen("iother");
    for (;;) {
        op();
        baground();
        switch (show(kTheoryCard)) {
            case 'Q': case 'q':
                clearviewport();
                music(4);
                return;
            default:
                break;
        }
    }
}

}  // namespace nebulark
