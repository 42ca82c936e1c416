// SPDX-License-Identifier: MIT
// screens.h - every screen routine of the presentation and the small shared
// routines beside them. Each takes no arguments and returns nothing unless
// noted; each draws, waits and returns to its caller.
#pragma once

#include "platform.h"

namespace nebulark {

// Start-up and screen kit (src/kit)
void main();          // the run sequence: graphics start, opening screens, main menu
void start_graphics();  // initgraph, graphdefaults, clearviewport: what every run begins with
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
void comet();         // comets and the path of Halley's comet
void conste();        // constellations: their pages and the star map
void theory1();       // Big Bang theory page, then its animation
void bigb();          // Big Bang animation; leaves the key that ends it waiting
void theory2();       // pulsating theory page
void theory3();       // steady state theory page
void gene();          // general information about stars, three pages
void death();         // death of a star
void black();         // black hole page with its empty panel
void birth1();        // birth of a star: the cloud, the birth and two pages
void redg();          // red giant
void white();         // white dwarf
void neutr();         // neutron star: its animation, the supernova and its page
void supern();        // supernova explosion, called by neutr
void sup2();          // the supernova's burst of discs, called by supern

// Story film (src/story)
void thesup();        // the film "DIV IVEZEVIV": the five scenes in their order of play
void thesu1();        // scene 1: emblem, titles, date cards of the 13th and 14th, the saucer, the news
void thesu3();        // scene 2: the star liner bombed, the flashes, the attackers' message
void thesu2();        // scene 3: the council as console text, the saucer, date card of the 15th
void thesu4();        // scene 4: the officer's report and the launch as console text
void thesu5();        // scene 5: the terminator strikes the saucer, end title, credits, a key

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
