// SPDX-License-Identifier: MIT
// chapters.cpp - the chapters, one for every screen a menu opens, and the
// screens' titles.
#include "kit/chapters.h"

#include "screens.h"

namespace nebulark {

namespace {

// A chapter's run: graphics start as in main, the state a menu pass leaves for
// the screen it opens, the screen, then the main menu, which never returns.
template <void (*screen)()>
void chapter() {
    start_graphics();
    menu_leaves_state();
    screen();
    menu();
}

// EXIT's screen ends the process, as it does from the main menu.
void farewell() {
    exit2();
    exit(0);
}

constexpr Chapter kChapters[] = {
    // The main menu's items
    {"theories", "sub-menu of the cosmological theories (main menu C)", chapter<iother>},
    {"galaxy", "the galaxy and the Milky Way (main menu G)", chapter<gal>},
    {"stars", "sub-menu of the stars (main menu S)", chapter<stars>},
    {"solar", "the solar system and its table (main menu T)", chapter<solar>},
    {"earth", "planet Earth (main menu P)", chapter<plearth>},
    {"residents", "sub-menu of the other residents (main menu O)", chapter<other>},
    {"film", "the story film DIV IVEZEVIV (main menu H)", chapter<thesup>},
    {"quiz", "the quiz (main menu Q)", chapter<quiz>},
    {"farewell", "the opinion bar and the farewell, then the end (main menu E)", chapter<farewell>},
    // The cosmological theories
    {"bigbang", "the Big Bang theory and its animation (theories B)", chapter<theory1>},
    {"pulsating", "the pulsating theory (theories P)", chapter<theory2>},
    {"steady", "the steady state theory (theories S)", chapter<theory3>},
    // The stars
    {"stars-general", "general information about stars (stars G)", chapter<gene>},
    {"birth", "the birth of a star (stars S)", chapter<birth1>},
    {"death", "the death of a star (stars D)", chapter<death>},
    {"redgiant", "the red giant (stars R)", chapter<redg>},
    {"whitedwarf", "the white dwarf (stars W)", chapter<white>},
    {"neutron", "the neutron star and the supernova (stars N)", chapter<neutr>},
    {"blackhole", "the black hole (stars B)", chapter<black>},
    // The other residents of the solar system
    {"constellations", "the constellations and the star map (residents C)", chapter<conste>},
    {"comets", "comets and the path of Halley's comet (residents T)", chapter<comet>},
    {"meteors", "meteors (residents M)", chapter<mete>},
    {"asteroids", "asteroids (residents A)", chapter<aste>},
};

// Screens a chapter calls in turn (bigb, supern, the film's scenes) carry the
// title of the screen they belong to.
constexpr ScreenTitle kTitles[] = {
    {"ti1", "Title"},
    {"intro", "Introduction"},
    {"open", "Loading"},
    {"kj", "Loading"},
    {"menu", "Main menu"},
    {"iother", "Cosmological theories"},
    {"stars", "Stars"},
    {"other", "Other residents of the solar system"},
    {"gal", "Galaxy"},
    {"solar", "Solar system"},
    {"plearth", "Planet Earth"},
    {"thesup", "The story film"},
    {"thesu1", "The story film"},
    {"thesu2", "The story film"},
    {"thesu3", "The story film"},
    {"thesu4", "The story film"},
    {"thesu5", "The story film"},
    {"quiz", "Quiz"},
    {"exit2", "Your opinion"},
    {"ti2", "Farewell"},
    {"theory1", "Big Bang theory"},
    {"bigb", "Big Bang theory"},
    {"theory2", "Pulsating theory"},
    {"theory3", "Steady state theory"},
    {"gene", "Stars: general information"},
    {"birth1", "Birth of a star"},
    {"death", "Death of a star"},
    {"redg", "Red giant"},
    {"white", "White dwarf"},
    {"neutr", "Neutron star"},
    {"supern", "Neutron star"},
    {"black", "Black hole"},
    {"conste", "Constellations"},
    {"comet", "Comets"},
    {"mete", "Meteors"},
    {"aste", "Asteroids"},
};

}  // namespace

std::span<const Chapter> chapters() { return kChapters; }
std::span<const ScreenTitle> screen_titles() { return kTitles; }

}  // namespace nebulark
