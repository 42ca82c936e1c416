// SPDX-License-Identifier: MIT
// Taps and clicks: the places each screen marks as it draws, and what a tap
// there types. A run stops, keys used up, at a key wait; the marks of the
// screen on show are then asked what a tap at a few points would type.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "draw/taps.h"
#include "platform.h"
#include "support/harness.h"

namespace {

constexpr int kNothing = -1;  // places are marked, none under the point

struct Point {
    int x, y;
    int key;
};

struct Case {
    const char* what;
    std::string keys;  // from the main menu's first key wait
    std::vector<Point> points;
};

TEST(TapAreas, EachScreenMarksItsChoicesWithTheirKeys) {
    const Case cases[] = {
        {"main menu",
         "",
         {{150, 190, 'C'}, {150, 240, 'G'}, {54, 295, 'S'}, {244, 340, 'T'}, {480, 190, 'P'}, {480, 240, 'O'},
          {480, 290, 'H'}, {570, 345, 'Q'}, {320, 400, 'E'}, {320, 60, kNothing},
          // The bands: half-way to the neighbour beside and to the one above.
          {316, 240, 'G'}, {317, 240, 'O'}, {150, 214, 'C'}, {150, 216, 'G'}, {150, 165, 'C'}, {150, 164, kNothing},
          {320, 370, 'E'}, {320, 368, kNothing}}},
        {"other residents", "O", {{150, 190, 'C'}, {150, 340, 'A'}, {320, 400, 'Q'}, {480, 240, kNothing}}},
        {"stars, two columns with QUIT as an item", "S", {{150, 340, 'R'}, {480, 190, 'W'}, {480, 340, 'Q'},
                                                          {320, 400, kNothing}}},
        {"theories, the fourth row has no box", "C", {{150, 290, 'S'}, {150, 340, kNothing}, {320, 400, 'Q'}}},
        {"opinion bar, its answers by their first letter",
         "E",
         {{150, 190, 'E'}, {150, 240, 'G'}, {150, 290, 'B'}, {150, 340, 'W'}, {480, 240, kNothing},
          // Beside an answer (no neighbour there: as far as to those above and below).
          {260, 190, 'E'}, {261, 190, kNothing}, {150, 312, 'B'}, {150, 318, 'W'}}},
        {"quiz question 1", "Q", {{200, 330, 'N'}, {420, 330, 'W'}, {320, 200, kNothing}}},
        {"quiz question 4, digits", "Q x x x", {{150, 330, '5'}, {420, 330, '7'}}},
        {"quiz question 2, a right option padded with blanks: its band reaches over them half-way",
         "Q x",
         {{200, 330, 'O'}, {320, 330, 'H'}, {470, 330, 'H'}, {320, 60, kNothing}}},
        {"a text page marks nothing: Space anywhere", "O A", {{150, 190, ' '}, {320, 400, ' '}}},
        {"the quiz's result waits for any key", "Q x x x x x x x x x x", {{320, 330, ' '}}},
    };
    for (const Case& c : cases) {
        const test::Run run = test::run_headless(c.keys, {}, test::start_at_menu);
        ASSERT_EQ(run.status, 3) << c.what;
        for (const Point& p : c.points) {
            EXPECT_EQ(nebulark::detail::tap_key(p.x, p.y), p.key) << c.what << ", a tap at " << p.x << "," << p.y;
        }
    }
}

// Outside the screen no place is hit, and Space only where nothing is marked.
TEST(TapAreas, OutsideTheScreenIsNoPlace) {
    test::start_graphics();
    nebulark::detail::reset_tap_areas();
    EXPECT_EQ(nebulark::detail::tap_key(-1, -1), ' ');
    nebulark::tap_area(0, 0, 20, 20, 'A');
    for (const auto& [x, y] : {std::pair{-1, 5}, {5, -1}, {640, 5}, {5, 480}}) {
        EXPECT_EQ(nebulark::detail::tap_key(x, y), kNothing) << x << "," << y;
    }
    EXPECT_EQ(nebulark::detail::tap_key(30, 10), 'A') << "a lone place has a band of its own";
    EXPECT_EQ(nebulark::detail::tap_key(41, 10), kNothing);
}

// A clear forgets the marks it clears and keeps the others; marking the same
// place again replaces the old key.
TEST(TapAreas, ClearingForgetsWhatItClears) {
    test::start_graphics();
    nebulark::detail::reset_tap_areas();
    nebulark::tap_area(10, 10, 50, 30, 'A');
    nebulark::tap_area(300, 300, 350, 320, 'B');
    nebulark::tap_area(10, 10, 50, 30, 'C');
    EXPECT_EQ(nebulark::detail::tap_key(20, 20), 'C');
    nebulark::setviewport(0, 0, 100, 100, 1);
    nebulark::clearviewport();
    EXPECT_EQ(nebulark::detail::tap_key(20, 20), kNothing);
    EXPECT_EQ(nebulark::detail::tap_key(320, 310), 'B');
    nebulark::graphdefaults();
    nebulark::clearviewport();
    EXPECT_EQ(nebulark::detail::tap_key(320, 310), ' ');
}

}  // namespace
