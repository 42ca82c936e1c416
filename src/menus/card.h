// SPDX-License-Identifier: MIT
// card.h - the menu card: the layout shared by the main menu, the three
// sub-menus and the opinion bar, and the key dispatch of the menus.
//
// A card is a heading, up to two columns of rounded item boxes on four rows
// (centre lines y = 190, 240, 290, 340), black labels with white key letters
// over them, an optional bottom box (EXIT or QUIT) and a prompt line. Each menu
// describes its card by value and draws it with draw_card(); the menus differ
// in the order their elements are drawn, so the card carries that order too.
//
//   static constexpr CardStep kOrder[] = {CardStep::heading, CardStep::labels, ...};
//   static constexpr MenuColumn kColumns[] = {{.label_x = 75, .key_x = 76, .labels = {...}, .keys = {...}}};
//   draw_card({.heading = "SUB  MENU", .heading_colour = 3, .columns = kColumns,
//              .connectors = kOneColumnConnectors, .prompt = "...", .order = kOrder});
//
// A menu's keys are a table beside its card, acted on after each key read:
//
//   static constexpr MenuChoice kChoices[] = {{'A', aste}, {'Q', nullptr}};
//   if (!dispatch(kChoices, read_choice())) return;  // QUIT
#pragma once

#include <array>
#include <span>

namespace nebulark {

// The elements of a card, drawn in the order the card lists them.
enum class CardStep {
    heading,      // installuserfont("tscr.CHR"), size 5: the heading colour at (180, 50), black at (185, 55)
    question,     // triplex script, size 4, black at (20, 110)
    boxes,        // black: the connectors of every span, then the box ends row by row, then each column's box
                  // sides; each box is marked as a tap area for its item's key
    labels,       // complex font, size 1, black; row by row, left column then right
    key_letters,  // complex font, size 1, white; row by row, left column then right
    bottom_box,   // black box on y = 400 spanning x 240..395, its label at (273, 385), its key letter white at
                  // (274, 385); the box is a tap area for its key
    prompt,       // triplex script, size 1, black at (prompt_x, 445)
};

// A horizontal connector drawn on the centre line of every box row.
struct Span {
    int from;
    int to;
};

// The connectors of the two-column cards, joining both columns to the frame
// and to each other, and of the one-column cards, reaching across the margin.
inline constexpr Span kTwoColumnConnectors[] = {{32, 50}, {245, 385}, {575, 608}};
inline constexpr Span kOneColumnConnectors[] = {{20, 50}, {245, 320}};

// One column of item boxes. The left column's boxes span x 53..245, the right
// column's x 388..575; which of the two a column is follows from its place in
// MenuCard::columns.
struct MenuColumn {
    int label_x = 0;
    int key_x = 0;
    std::array<const char*, 4> labels = {};  // rows 0..3 as shown, blanks included; "" for an empty row
    std::array<const char*, 4> keys = {};    // blanks, then the key letter under its place in the label;
                                             // nullptr: no key letters on that row
};

struct MenuCard {
    const char* heading = "";
    int heading_colour = 0;
    const char* question = nullptr;     // the question line, for cards whose order has one
    std::span<const MenuColumn> columns = {};  // one (left) or two (left, right)
    int box_rows = 4;                   // rows 0 .. box_rows-1 get boxes and connectors; labels run over all four
    std::span<const Span> connectors = {};
    int row_pause_ms = 0;               // delay before each row of labels and of key letters
    const char* bottom_label = nullptr;  // "  EXIT", "  QUIT"
    const char* bottom_key = nullptr;    // "  E", "  Q"
    const char* prompt = "";
    int prompt_x = 45;
    std::span<const CardStep> order = {};
};

// Draws the card's elements in its order over whatever is on the screen (the
// menus draw the page frame first). The line style is set solid and thin;
// colour and text style are left as the last element set them.
void draw_card(const MenuCard& card);

// One key of a menu: its letter in upper case (the lower case acts alike), the
// screen it opens, and whether music(4) is cued again between the clear and
// the screen. A null screen is the menu's QUIT.
struct MenuChoice {
    char letter;
    void (*screen)();
    bool cue = true;
};

// Sets black, waits for one key, cues music(4) and returns the key.
int read_choice();

// Acts on a key a menu has read: for a letter of `choices`, clears the screen,
// cues music(4) if the choice says so and runs its screen. Returns false when
// the key is QUIT (after its clear and cue) and true otherwise; a key that is
// not in the table does nothing.
bool dispatch(std::span<const MenuChoice> choices, int key);

}  // namespace nebulark
