// SPDX-License-Identifier: MIT
// textpage.h - the text page: the page frame, a heading and a block of body
// rows from a fixed table, ended by a key.
//
// A page text is a table of equal-width rows, char[rows][row_width], each row
// ending in its end mark; the row width counts that mark. A page is described
// by the values that differ from the defaults:
//
//   static constexpr char kText[9][48] = {"Asteroids : ...", ...};
//   show_text_page({.heading = "  ASTEROIDS", .text = kText[0], .rows = 9, .row_width = 48});
//
// Pages that show a slice of a larger table point `text` at its first row.
#pragma once

namespace nebulark {

// What follows the key that ends a page.
enum class Ending {
    wipe_and_clear,  // the closing wipe, then clearviewport()
    clear,           // clearviewport() only; the next page follows without a wipe
    wipe,            // the closing wipe without the clear
    none,            // nothing is cleared or wiped
};

// A rectangle in screen coordinates, inclusive.
struct Panel {
    int left, top, right, bottom;
};

struct TextPage {
    bool clear_first = true;
    const char* heading = "";
    int heading_font = 3;            // always horizontal
    int heading_size = 3;
    int heading_x = 226;
    int heading_y = 30;
    const char* text = "";           // row 0 of the table
    int rows = 0;                    // drawn from row 0 on
    int row_width = 0;               // stride of the table, end mark included
    int body_font = 0;               // always horizontal
    int body_size = 1;
    int left = 130;
    int top = 100;
    int step = 15;
    int row_delay_ms = 0;            // 0: no pause after a row
    const Panel* panel = nullptr;    // becomes the clipped viewport and is cleared black
    void (*picture)() = nullptr;     // drawn once in the panel, in panel coordinates
    // One pass of a panel animation, repeated while no key is waiting (the test
    // comes before each pass). With it the page does not wait in getch().
    void (*pulse)() = nullptr;
    bool read_key = true;            // with a pulse: whether the waiting key is then read
    Ending ending = Ending::wipe_and_clear;
};

// Shows the page. With a panel, graphdefaults() restores the whole screen as
// the viewport after the key and before the ending. After the default ending
// the screen is black, background, colour and fill are black, the line is thin
// and solid and the text style is the 8 by 8 font at size 1.
void show_text_page(const TextPage& page);

}  // namespace nebulark
