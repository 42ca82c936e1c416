// SPDX-License-Identifier: MIT
// descriptions.cpp - what each screen's picture shows, in words, for a pupil
// who cannot see it. The page's live region and --transcript read each one
// after the screen's words, with the first of them that hold a line
// beginning with the given words ("" for a picture with no words of its own).
// The texts say what the screens really draw, in the order they draw it.
#include "kit/chapters.h"

namespace nebulark {

namespace {

// Each row is filled by position: the name a screen traces, the words that tie the row to one of
// its pictures, then the text. The name must match the trace_screen call letter for letter. The
// words follow what the screen prints, odd spellings included, so tidying PLIEDES or CRUSING here
// alone would part the row from its picture. The farewell traces "ti2" and prints "       thanks a
// lot......", while its row holds "thanks a lot" without the leading blanks. Adjacent literals
// join with nothing between them, so a piece that breaks between words needs its closing space. A
// change to a screen's drawing needs its text changed too.
constexpr ScreenDescription kDescriptions[] = {
    {"ti1", "KNOW YOUR EARTH'S NEIGHBOURHOOD",
     "On a dark grey screen the letters of NEBULARK fly in one by one from the left, the last letter first, and "
     "settle in yellow; then the word THE drops in from above. Four pink circles run round the edges of the "
     "screen and leave pink bars along every side."},
    {"kj", "OPENING",
     "Under the words OPENING HOME PAGE, a magenta bar across the bottom of the screen fills with light blue from "
     "left to right while a counter below it goes from 0 to 100 per cent."},

    {"gal", "MILKY WAY GALAXY",
     "The Milky Way seen edge-on: a long, flat, dotted outline, thick in the middle and thin at both ends, like a "
     "lens seen from the side. A white dot towards the left end marks the Sun and a striped dot in the middle "
     "marks the galactic centre; a line under them stands for the 27000 light years between them."},
    {"solar", "",
     "The planets as seen from the Sun, whose red edge shows in the bottom-left corner. Ten thin orbits curve "
     "round it; the fifth has no planet but a wide grey band, the asteroid belt. The planets appear on their "
     "orbits one after another, each in its own colour and pattern: green-striped Jupiter first, grey Saturn with "
     "its rings, then Mercury, Venus, blue Earth, Mars, Uranus, Pluto and Neptune."},
    {"solar", "MERCURY",
     "A table in white on black: the nine planets across the top, and under each its distance from the Sun, the "
     "time it takes to go round the Sun, its diameter, its number of moons and the time it takes to turn once."},
    {"plearth", "3-D REPRESENTATION",
     "A cut-away drawing of the inside of the Earth: a big light-blue ball, its surface, with a wedge cut out of "
     "it. The cut shows three layers, one inside the other: the purple crust, the red mantle and the grey core "
     "in the middle. A key along the bottom names the four colours."},

    {"bigb", "Universe was a compact point mass",
     "The Big Bang. A single point of light in the middle of a dark panel grows into a huge white oval, and then "
     "the whole screen flashes white again and again. Pieces of matter, drawn as circles, fly apart from the "
     "centre through a field of stars while rings of light pulse out and back; at the end stars pile up behind "
     "the words Press any key to continue."},

    {"birth1", "STAR IS BORN",
     "The birth of a star. Small rings, clouds of hydrogen gas, drift together from all four edges of the black "
     "screen until they meet in the middle, where a star is born: a white ball inside a thin ring."},
    {"birth1", "BIRTH OF STAR",
     "Beside the text, in a black panel, a ring grows out from the middle and then a smaller one, again and "
     "again, like a young star pulsing."},
    {"redg", "CONTRACTING INNER HYDROGEN CORE",
     "A red giant forms: around a small white core striped with black lines, red circles spread out one after "
     "another until a wide red disc fills most of the black screen."},
    {"redg", "RED GIANT STAR",
     "Beside the text, in a black panel, an outer white ring swells while an inner one shrinks, again and again, "
     "like the giant star swelling."},
    {"white", "OUTER CORE IS LOST",
     "A white dwarf forms: the outer layers of the star are swept away in a widening ring, and only a small, "
     "bright white ball is left in the middle of the black screen."},
    {"white", "WHITE DWARF STAR",
     "Beside the text, in a black panel, a small white core sends out a ring that drifts away from it, again and "
     "again."},
    {"neutr", "OUTER CORE IS LOST",
     "A neutron star forms: the outer layers of the star are swept away in a widening ring, and the core shrinks "
     "to a small ball striped in light red."},
    {"supern", "SUPERNOVA",
     "A supernova: the words SUPERNOVA EXPLOSION blink on a black screen. Then shock waves, drawn as white rings, "
     "race out from the centre to the edges and back, ten times; the screen runs through many colours, and "
     "rings of colour spread out from the middle until it is almost all yellow."},
    {"supern", "NEUTRON STAR",
     "Beside the text, in a black panel, the striped light-red core of the star shrinks again and again."},
    {"black", "BLACK HOLE",
     "Beside the text, the black hole is a black panel with nothing in it: it gives out no light at all."},

    {"conste", "CONSTELLATIONS",
     "Beside the text, a black panel shows the night sky: many small white stars, crowded at the top left and "
     "fewer towards the bottom right."},
    {"conste", "",
     "A star map on the black screen: four constellations of seven stars each, which flicker as they are drawn "
     "again and again. A chain of six stars with a fork at the top, a ladle of four stars and a handle of three "
     "at the lower left, a smaller ladle at the left, and an hourglass with a belt of three stars at the lower "
     "right."},
    {"conste", "URSA MAJOR",
     "Beside the text, in the black panel of small stars, the seven stars of Ursa Major stand out as white "
     "dots in the shape of a ladle: a bowl of four stars and a handle of three."},
    {"conste", "URSA MINOR",
     "Beside the text, in the black panel of small stars, the seven stars of Ursa Minor stand out as white dots: "
     "a smaller ladle, like the Great Bear's, with one star set higher."},
    {"conste", "ORION",
     "Beside the text, in the black panel of small stars, the seven stars of Orion stand out as white dots."},
    {"conste", "SCORPIO",
     "Beside the text, in the black panel of small stars, the seven stars of Scorpio stand out as white dots."},
    {"conste", "PLIEDES",
     "Beside the text, the black panel shows only a field of small stars: no pattern is drawn for the Pleiades."},
    {"comet", "PATH FOLLOWED BY HALEYS COMET",
     "Halley's comet going round the Sun, a small circle labelled SUN on the black screen. The comet, a round "
     "head with a tail of two lines, moves in steps from far out on the right, over the top and round the Sun's "
     "left side, where it comes nearest, and back along the bottom. Its tail always points away from the Sun, "
     "and far from the Sun it has none. It goes round twice."},

    {"thesu1", "ZEB CREATIVE UNIT",
     "The film opens with the unit's emblem, the letters Z, C and U joined in one sign, closed in by a shrinking "
     "ring. After the captions and the title, a flying saucer crosses the night sky full of stars."},
    {"thesu3", "THE STAR LINER IS CRUSING",
     "A blue ocean liner with a white outline, rows of white portholes and four funnels sails on a light-blue "
     "sea. A flying saucer passes over it and drops a bomb between the funnels; three white flashes fill the "
     "screen and the ship is gone."},
    {"thesu3", "MESSAGE RECEIVED",
     "The attackers' message comes up line by line on a black screen inside a white frame."},
    {"thesu2", "DR. ARVIND : THE MATTER IS REALLY",
     "The scientists' council is told in white text on a black screen, one speaker after the other. Afterwards "
     "the flying saucer crosses the night sky again."},
    {"thesu5", "THE E.T.TERMINATOR",
     "A pointed white spacecraft, the terminator, flies along the top of the screen. The flying saucer arrives "
     "and rests below; on the craft's second flight a blast opens from its nose across the saucer, and what is "
     "left of the saucer stays on the screen."},

    {"quiz", "1.Press the first character",
     "Each question stands on a light-red oval in a magenta rim, on a background of red slanting lines. After "
     "an answer a black tick (right) or cross (wrong) is drawn beside the answer chosen."},
    {"ti2", "thanks a lot",
     "On a dark grey screen a white circle is traced and a letter C set inside it, the copyright sign. Four "
     "pink circles run round the edges of the screen and leave pink bars along every side."},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count kept in step. It copies
// nothing: it points at the constant table, which lives as long as the program, so a caller may
// hold on to it. Rows come in table order and a name may repeat, unlike in screen_titles(), where
// each name stands once. "conste" has seven rows, from CONSTELLATIONS to PLIEDES, one of them with
// empty words, so a lookup by name alone can't tell its pictures apart and must weigh the words as
// well. Some titled screens, such as "menu" and "exit2", have no row, so a caller must allow for
// finding none.
std::span<const ScreenDescription> screen_descriptions() { return kDescriptions; }

}  // namespace nebulark
