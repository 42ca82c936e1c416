// screens.h - every screen routine of the presentation and the small shared
// routines beside them. Each takes no arguments and returns nothing unless
// noted; each draws, waits and returns to its caller.
#pragma once

#include "platform.h"

namespace nebulark {

// Start-up and screen kit (src/kit)
void main();          // the run sequence: graphics start, opening screens, main menu
void baground();      // the page frame
void close();         // the closing wipe
void op();            // the light-blue line sweep
void music(int t);    // the sound hook: no sound, no state change
void ti1();           // title animation
void intro();         // introduction page
void open();          // opening caption
void kj();            // loading bar

// Menus (src/menus)
void menu();          // main menu; never returns
void other();         // sub-menu of the other residents of the solar system
void stars();         // sub-menu of stars
void iother();        // sub-menu of cosmological theories

// Topic pages (src/topics)
void aste();          // asteroids page
void mete();          // meteors page
void solar();         // the solar system and the table of the planets
void gal();           // galaxy pages and the Milky Way
void plearth();       // planet Earth pages and its cut-away

// Quiz (src/quiz)
void quiz();
void bk();            // quiz backdrop
void rl();            // tick at the left option
void rr();            // tick at the right option
void wl();            // cross at the left option
void wr();            // cross at the right option

// Farewell (src/farewell)
void exit2();         // opinion bar
void ti2();           // farewell

}  // namespace nebulark
