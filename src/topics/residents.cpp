// SPDX-License-Identifier: MIT
// residents.cpp - two of the other residents of the solar system, each one
// text page: the asteroids `aste` and the meteors `mete`.
#include "screens.h"
#include "topics/textpage.h"

namespace nebulark {

namespace {

// The sixth row has 47 characters and with its end mark fills all 48 bytes; a longer one would not
// compile. The last two rows leave no ink but still count in the 9 that `aste` passes.
constexpr char kAsteroids[9][48] = {
    "Asteroids : The small  pieces of planet like",
    "material which revolve around the sun, mostly",
    "between the orbits of Mars and Jupiter, are",
    "called asteroids. Astronomers believe that the",
    "asteroids are rock pieces torn away from other",
    "planets by the gravitational pull of the planet",
    "Jupiter.",
    " ",
    "",
};

// The second row fills its 48 bytes too. With the default top of 100 and step of 15, the last of
// the sixteen rows is drawn at y = 100 + 15 * 15 = 325.
constexpr char kMeteors[16][48] = {
    "Meteors and Meteoroids : It is  also called ",
    "a shooting star, because it looks like a bright",
    "line of fire that flashes in the sky for a",
    "moment. In fact a meteor is not a star at all",
    "but a small piece of planetary material, which",
    "comes close to the earth during its orbital",
    "motion around the sun and is then accelerated",
    "vigorously towards the earth's surface by the",
    "gravitational pull. On entering the earth's",
    "atmosphere it is heated to a very high tempe-",
    "-rature by the friction of the air, so that it",
    "looks like a bright line of fire, and it burns",
    "up completely before reaching the earth.",
    "The meteors which are large enough to survive",
    "the fall through the air and reach the earth",
    "are called meteoroids.",
};

}  // namespace

void aste() {
    trace_screen("aste");
    // The row width must equal the table's second dimension: with 47, row 1 would start on the
    // last byte of row 0, an end mark, and show nothing.
    show_text_page({.heading = "  ASTEROIDS", .text = kAsteroids[0], .rows = 9, .row_width = 48});
}

void mete() {
    trace_screen("mete");
    show_text_page({.heading = "  METEOROIDS", .text = kMeteors[0], .rows = 16, .row_width = 48});
}

}  // namespace nebulark
