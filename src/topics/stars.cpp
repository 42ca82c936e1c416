// SPDX-License-Identifier: MIT
// stars.cpp - three plain pages about stars: the general information `gene`
// (three pages in a row), the death of a star `death` and the black hole
// `black` with its empty black panel.
#include "screens.h"
#include "topics/star_rings.h"
#include "topics/textpage.h"

namespace nebulark {

namespace {

// One table for the three pages of general information, each a slice of it;
// rows 64 to 66 belong to no page. No row is longer than 43 characters.
constexpr char kGeneral[67][47] = {
    // Page 1: rows 0 to 21.
    "Stars are heavenly bodies like the sun that",
    "are extremely hot and fiery and have light",
    "of their own. Every star is a huge mass of",
    "hot gases with large flames coming out of",
    "it. There are millions of stars in the",
    "universe; about 5000 can be seen with the",
    "naked eye. In all stars hydrogen atoms are",
    "continuously converted into helium atoms,",
    "releasing a lot of nuclear energy as heat",
    "and light. That is why stars have their own",
    "light.",
    "Stars are very big but look small because",
    "they are very far from us. The star which",
    "lies immediately above the earth's north",
    "pole, and around which all other stars seem",
    "to revolve, is called POLE STAR (dhruva).",
    "The sun is the nearest star to the earth,",
    "followed by ALPHA CENTUARI. Stars are clas-",
    "-sified by physical characteristics such as",
    "size, colour, brightness and temperature.",
    "",
    "",
    // Page 2: rows 22 to 42.
    "press any key to continue.....",
    "It is interesting to study the various",
    "properties of the stars, such as :",
    "",
    "1. STELLAR DISTANCE  (distance of stars)   ",
    "The parallax method cannot be used to",
    "measure the distances of the stars, because",
    "they are very far away from the earth and",
    "the parallax angle becomes too small to be",
    "measured. The distances of the stars are",
    "measured by spectroscopic methods. The",
    "astronomical unit is too small for such",
    "distances, so they are expressed in a unit",
    "called LIGHT YEARS.",
    "     ONE LIGHT YEAR = 9460000000000 kms    ",
    "",
    "The PARSEC, another unit of stellar",
    "distance, is equal to 3.26 light years.",
    "",
    "2. STELLAR MASS  (mass of star)            ",
    "The mass of the stars can be determined if",
    // Page 3: rows 43 to 63.
    "we know some other star revolving around",
    "it.",
    "Such a system of two stars forms a",
    "gravitationally bound system, which is",
    "called a binary star system. In a binary",
    "star system the two stars revolve along",
    "circular paths around their common centre",
    "of mass. Nearly half of the stars around us",
    "form binary star systems. The masses of the",
    "two stars of a binary system can be found",
    "with the formula :",
    "          M1 + M2 = r*r*r/T*T",
    "where M1 and M2 are the masses of the two",
    "stars revolving along circular paths of",
    "radius r1 and r2, r = r1 + r2, C is the",
    "centre of mass and T is the time period.",
    "", "", "", "", "",
    // Shown on no page.
    "", "", "",
};

constexpr char kDeath[4][47] = {
    "The stage of evolution of a star lasts, until",
    "all the hydrogen in its core is exhausted.",
    "Once the hydrogen in the core is exhausted,",
    "the star heads towards its death.",
};

// The rows start far left so that the longest (46 characters) ends at
// x = 402, just short of the panel.
constexpr char kBlackHole[20][47] = {
    "In case, the  original  mass  of  the  star is",
    "greater than 5 solar masses, then on the",
    "supernova explosion its core goes on being",
    "compressed indefinitely by the recoil. The",
    "result is what is called a BLACK HOLE. The",
    "mass of a black hole is greater than the mass",
    "of the sun, but its size is very small, so its",
    "gravitational pull is so strong that even the",
    "photons of radiation it emits cannot escape",
    "from its surface. A photon approaching a black",
    "hole is virtually swallowed by it because of",
    "the strong gravitational pull: that is why it",
    "is called a black hole. Since no radiation is",
    "received from a black hole, it cannot be seen",
    "through a telescope. One can spot it by",
    "observing things revolving in space around",
    "nothing, which happens because of its gravity",
    "alone.",
    "",
    "",
};

}  // namespace

// Three keys, one a page. The first page is drawn on the screen the sub-menu
// cleared; the second and third on the clear of the page before.
void gene() {
    trace_screen("gene");
    show_text_page({.clear_first = false, .heading = "GENERAL   INFO  ", .text = kGeneral[0], .rows = 22,
                    .row_width = 47, .top = 75, .ending = Ending::clear});
    show_text_page({.clear_first = false, .heading = "GENERAL   INFO ", .text = kGeneral[22], .rows = 21,
                    .row_width = 47, .top = 75, .ending = Ending::clear});
    show_text_page({.clear_first = false, .heading = "GENERAL   INFO", .text = kGeneral[43], .rows = 21,
                    .row_width = 47, .top = 75});
}

// The wipe alone leaves the screen black.
void death() {
    trace_screen("death");
    show_text_page({.heading = "DEATH OF STAR", .text = kDeath[0], .rows = 4, .row_width = 47, .top = 170,
                    .ending = Ending::wipe});
}

// The star panel stands for the black hole itself: black, with nothing in it.
void black() {
    trace_screen("black");
    show_text_page({.clear_first = false, .heading = "  BLACK HOLE", .text = kBlackHole[0], .rows = 20,
                    .row_width = 47, .left = 35, .top = 70, .panel = &kStarPanel});
}

}  // namespace nebulark
