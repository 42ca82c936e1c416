// SPDX-License-Identifier: MIT
// screens.h - every screen routine of the presentation and the small shared
// routines beside them. Each takes no arguments and returns nothing unless
// noted; each draws, waits and returns to its caller. They are grouped by the
// file under src/ that holds them, named above each group.
#pragma once

#include "platform.h"

namespace nebulark {

// ---- Start-up and screen kit ------------------------------------------------
// kit/main.cpp
void main();          // the run sequence: graphics start, opening screens, main menu
void start_graphics();  // initgraph, graphdefaults, clearviewport: what every run begins with

// kit/frame.cpp
void baground();      // the page frame
void close();         // the closing wipe
void op();            // the light-blue line sweep
void music(int t);    // the sound hook: no sound, no state change

// kit/title.cpp
void ti1();           // title animation

// kit/opening.cpp
void intro();         // introduction page
void open();          // opening caption
void kj();            // loading bar

// ---- Menus ------------------------------------------------------------------
// menus/menu.cpp
void menu();          // main menu; never returns

// menus/submenus.cpp
void other();         // sub-menu of the other residents of the solar system
void stars();         // sub-menu of stars
void iother();        // sub-menu of cosmological theories
// The drawing state every menu pass leaves for the screen it opens, which a
// run that starts at a chapter sets before the chapter's screen.
void menu_leaves_state();

// ---- Topic pages ------------------------------------------------------------
// topics/residents.cpp
void aste();          // asteroids page
void mete();          // meteors page

// topics/solar.cpp
void solar();         // the solar system and the table of the planets

// topics/gal.cpp
void gal();           // galaxy pages and the Milky Way

// topics/plearth.cpp
void plearth();       // planet Earth pages and its cut-away

// topics/comet.cpp
void comet();         // comets and the path of Halley's comet

// topics/conste.cpp
void conste();        // constellations: their pages and the star map

// topics/theories.cpp
void theory1();       // Big Bang theory page, then its animation
void bigb();          // Big Bang animation; leaves the key that ends it waiting
void theory2();       // pulsating theory page
void theory3();       // steady state theory page

// topics/stars.cpp
void gene();          // general information about stars, three pages
void death();         // death of a star
void black();         // black hole page with its empty panel

// topics/birth.cpp
void birth1();        // birth of a star: the cloud, the birth and two pages

// topics/giants.cpp
void redg();          // red giant
void white();         // white dwarf

// topics/neutron.cpp
void neutr();         // neutron star: its animation, the supernova and its page
void supern();        // supernova explosion, called by neutr
void sup2();          // the supernova's burst of discs, called by supern

// ---- Story film -------------------------------------------------------------
// story/thesup.cpp
void thesup();        // the film "DIV IVEZEVIV": the five scenes in their order of play
void thesu1();        // scene 1: emblem, titles, date cards of the 13th and 14th, the saucer, the news

// story/liner.cpp
void thesu3();        // scene 2: the star liner bombed, the flashes, the attackers' message

// story/council.cpp
void thesu2();        // scene 3: the council as console text, the saucer, date card of the 15th
void thesu4();        // scene 4: the officer's report and the launch as console text

// story/mission.cpp
void thesu5();        // scene 5: the terminator strikes the saucer, end title, credits, a key

// ---- Quiz -------------------------------------------------------------------
// quiz/quiz.cpp
void quiz();
void bk();            // quiz backdrop
void rl();            // tick at the left option
void rr();            // tick at the right option
void wl();            // cross at the left option
void wr();            // cross at the right option

// ---- Farewell ---------------------------------------------------------------
// farewell/farewell.cpp
void exit2();         // opinion bar
void ti2();           // farewell

}  // namespace nebulark
