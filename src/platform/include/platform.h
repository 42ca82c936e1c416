// SPDX-License-Identifier: MIT
// platform.h - the graphics, keyboard and timing layer every screen draws through.
//
// A 640 x 480 framebuffer of colour numbers 0..15 with the classic raster
// operations, stroked and bitmap fonts, an 80 x 30 console text grid drawn onto
// the graphics screen, a first-in first-out key queue and a virtual clock.
// Screens are written inside namespace nebulark and call these names as they
// stand (close, random, exit and friends never reach the C library there).
//
// Coordinates are in pixels, origin top left, x right, y down, relative to the
// current viewport. Rectangles and spans are inclusive of both ends. Angles are
// degrees counter-clockwise from three o'clock; the point at angle t of an
// ellipse lies at (x + xr cos t, y - yr sin t).
#pragma once

#include <cstdint>
#include <ostream>

#include "screen.h"

namespace nebulark {

// ---- Colours -----------------------------------------------------------------
enum Colour : int {
    BLACK = 0, BLUE = 1, GREEN = 2, CYAN = 3, RED = 4, MAGENTA = 5, BROWN = 6,
    LIGHTGRAY = 7, DARKGRAY = 8, LIGHTBLUE = 9, LIGHTGREEN = 10, LIGHTCYAN = 11,
    LIGHTRED = 12, LIGHTMAGENTA = 13, YELLOW = 14, WHITE = 15,
};

// ---- Graphics start and state --------------------------------------------------
void initgraph(int* driver, int* mode, const char* path);  // enter 640x480x16; all state at defaults
void graphdefaults();                        // whole-screen viewport, pos (0,0), palette, colour 15, solid fill 15, solid thin line, font 0 horizontal size 1
void setviewport(int left, int top, int right, int bottom, int clip);  // later coordinates relative to (left, top)
void clearviewport();                        // fill the viewport with 0, current position to its origin
void setcolor(int c);                        // drawing colour, taken modulo 16
void setbkcolor(int c);                      // what colour number 0 shows as (modulo 16); pixels keep number 0
int getcolor();
int getbkcolor();
void setlinestyle(int style, unsigned pattern, int thickness);  // style 0..4, thickness 1 or 3; other values rejected, style unchanged
void setfillstyle(int pattern, int colour);  // pattern 0..11 (empty, solid, lines, ..., close dots)

// ---- Drawing -------------------------------------------------------------------
void putpixel(int x, int y, int c);          // one pixel in colour c (modulo 16)
int getpixel(int x, int y);                  // colour number at (x, y); 0 outside the viewport or screen
void line(int x1, int y1, int x2, int y2);   // current colour, line style and thickness; both ends drawn
void rectangle(int left, int top, int right, int bottom);  // outline, as four lines
void drawpoly(int n, const int* points);     // n points as x,y pairs, joined in order
void circle(int x, int y, int r);            // solid whatever the line style; takes the thickness
void arc(int x, int y, int start, int end, int r);  // end below start runs on through 0 degrees
void ellipse(int x, int y, int start, int end, int xr, int yr);  // parametric angles
void sector(int x, int y, int start, int end, int xr, int yr);   // pie slice: filled with the fill style, outlined in the colour

// ---- Fills ---------------------------------------------------------------------
void floodfill(int x, int y, int border);    // 4-connected fill of the area around (x, y) bounded by `border`

// ---- Text ----------------------------------------------------------------------
void settextstyle(int font, int direction, int size);  // font 0..10 (else font 0 size 1), direction 0 or 1, size 1..10
void outtextxy(int x, int y, const char* text);  // current colour, top-left corner at (x, y)
int textwidth(const char* text);             // pixels along the text direction in the current style
int textheight(const char* text);            // pixels across the text direction in the current style
int installuserfont(const char* name);       // the font number whose file name matches (case-insensitive), e.g. "tscr.CHR" gives 7

// ---- Console text grid ---------------------------------------------------------
// `cout` draws what is written to it into 8 x 16 cells of an 80 x 30 grid at the
// text cursor, at once, without waiting for a line break.
extern std::ostream cout;
void gotoxy(int column, int row);            // 1-based within 80 x 25; outside that leaves the cursor alone
int wherex();
int wherey();

// ---- Keys and time -------------------------------------------------------------
int getch();                                 // wait for a key and take it; keys without a character give 0 and then the scan code
int kbhit();                                 // non-zero while a key is waiting; takes nothing
void delay(int ms);                          // wait ms milliseconds of virtual time

// ---- Touch and mouse -------------------------------------------------------------
// Where the screen shows a choice, a tap or click there types that choice's
// key (a menu item's letter, a quiz answer's key). A screen marks each place
// as it draws it; clearviewport() forgets the places it clears. A tap on a
// screen that has marked no place types Space, the key that turns a page.
void tap_area(int left, int top, int right, int bottom, int key);  // screen pixels, inclusive

// ---- Random numbers and the end ------------------------------------------------
int rand();                                  // LCG: state * 22695477 + 1, bits 16..30; state starts at 1
int random(int n);                           // rand() * n / 32768, 0..n-1
[[noreturn]] void exit(int code);            // end the process with this status; graphics mode is not left

// ---- Trace marks ---------------------------------------------------------------
// The runner's trace shows which screen is running and which sound cue was
// handed out; neither changes anything on the screen.
void trace_screen(const char* name);         // a screen routine records its name when it starts
void trace_music(int cue);                   // the sound hook records its cue

// ---- Words for those who cannot see the screen ----------------------------------
// Said with the screen's words (the page's live region, --transcript) until the
// screen is cleared whole; draws nothing and is not traced.
void say(const char* words);

// ---- Chapters and screen titles ------------------------------------------------
// What the presentation tells the runner besides its main routine. A chapter
// is a screen that a menu opens, where a run may start instead of the
// beginning (--start NAME; in the browser, the page's address ending in #NAME).
struct Chapter {
    const char* name;    // short, lower case: "solar", "stars-general"
    const char* what;    // what it opens, for --help
    void (*program)();   // the whole run from graphics start: the chapter, then the main menu
};
// The title the page gives a screen, by the name the screen traces.
struct ScreenTitle {
    const char* screen;
    const char* title;
};
// What a screen's picture shows, for a pupil who cannot see it: read after the
// screen's words, once, with the first of them that hold a line beginning
// with `shown_with` ("" for a picture with no words of its own).
struct ScreenDescription {
    const char* screen;
    const char* shown_with;
    const char* text;
};

}  // namespace nebulark
