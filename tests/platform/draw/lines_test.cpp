// SPDX-License-Identifier: MIT
// lines_test.cpp - lines and rectangles: their ends, styles and thickness.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "draw/state.h"
#include "platform.h"
#include "support/draw_test.h"

namespace nebulark {
namespace {

using test::colours_in;
using test::count_colour;
using test::px;

using Lines = test::DrawTest;

// ---- Lines, styles and thickness -------------------------------------------------------

TEST_F(Lines, LineStylesAdvanceTheirPatternPerPixel) {
    struct Case {
        int style;
        unsigned user;
        std::uint16_t pattern;
    };
    const Case cases[] = {
        {0, 0, 0xFFFF}, {1, 0, 0xCCCC}, {2, 0, 0xFF18}, {3, 0, 0xF8F8}, {4, 0x8421, 0x8421}, {4, 0x1F00F, 0xF00F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        detail::reset_graphics();
        setlinestyle(c.style, c.user, 1);
        line(5, 10, 5 + 39, 10);       // 40 pixels: the pattern runs on past 16
        line(100, 5 + 39, 100, 5);     // drawn upwards, so the pattern starts at the bottom
        for (int i = 0; i < 40; ++i) {
            const int want = ((c.pattern >> (15 - i % 16)) & 1) ? 15 : 0;
            ASSERT_EQ(px(5 + i, 10), want) << i;
            ASSERT_EQ(px(100, 5 + 39 - i), want) << i;
        }
    }
}

TEST_F(Lines, BothEndsOfALineAreDrawnAndItIsTheSameBothWays) {
    const int ends[][4] = {{3, 4, 3, 4}, {10, 10, 60, 27}, {10, 10, 27, 60}, {60, 5, 10, 40}, {0, 0, 639, 479}};
    for (const auto& e : ends) {
        detail::reset_graphics();
        line(e[0], e[1], e[2], e[3]);
        EXPECT_EQ(px(e[0], e[1]), 15);
        EXPECT_EQ(px(e[2], e[3]), 15);
        const int n = std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1])) + 1;
        EXPECT_EQ(count_colour(15), n);   // one pixel per step of the main direction
    }
}

TEST_F(Lines, ThickLinesAreThreeParallelLinesAcrossTheMainDirection) {
    setlinestyle(0, 0, 3);
    line(100, 50, 200, 50);              // horizontal: y 49..51
    EXPECT_EQ(colours_in(100, 49, 200, 51), std::set<int>{15});
    EXPECT_EQ(px(100, 48), 0);
    EXPECT_EQ(px(100, 52), 0);
    EXPECT_EQ(px(99, 50), 0);
    line(300, 100, 300, 200);            // vertical: x 299..301
    EXPECT_EQ(colours_in(299, 100, 301, 200), std::set<int>{15});
    EXPECT_EQ(count_colour(15), 3 * 101 * 2);

    detail::reset_graphics();
    setlinestyle(0, 0, 3);
    line(10, 10, 110, 60);               // mostly horizontal: three pixels in each column
    for (int x = 10; x <= 110; ++x) {
        int n = 0;
        for (int y = 0; y < 100; ++y) n += px(x, y) == 15;
        ASSERT_EQ(n, 3) << x;
    }

    // A style with thickness 2 draws one pixel wide.
    detail::reset_graphics();
    setlinestyle(0, 0, 2);
    line(100, 50, 200, 50);
    EXPECT_EQ(count_colour(15), 101);
}

// Lines along the axes take a faster path than slanted ones; cut at a clipped
// viewport they must still cover exactly their stroke, in either direction.
TEST_F(Lines, AxisParallelLinesCoverTheirStrokeInsideTheClip) {
    struct Case {
        int x1, y1, x2, y2, thickness;
    };
    const Case cases[] = {
        {0, 20, 0, 180, 3},      // on the viewport's left edge: one column cut away
        {200, 250, 200, -40, 3},  // on the right edge, upwards, past both ends
        {-50, 0, 260, 0, 3},     // along the top edge, past both sides
        {150, 120, 10, 120, 1},  // thin, leftwards
        {90, 90, 90, 90, 3},     // a single point
    };
    // Each twice: columns written one after another run alternately down and up.
    for (int turn = 0; turn < 2 * static_cast<int>(std::size(cases)); ++turn) {
        const Case& c = cases[turn / 2];
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2 << " turn "
                                          << turn % 2);
        detail::reset_graphics();
        setviewport(100, 100, 300, 300, 1);
        setlinestyle(0, 0, c.thickness);
        line(c.x1, c.y1, c.x2, c.y2);
        const bool vertical = c.x1 == c.x2 && c.y1 != c.y2;
        const int half = c.thickness == 3 ? 1 : 0;
        std::set<std::pair<int, int>> want, got;
        for (int m = std::min(vertical ? c.y1 : c.x1, vertical ? c.y2 : c.x2);
             m <= std::max(vertical ? c.y1 : c.x1, vertical ? c.y2 : c.x2); ++m)
            for (int k = -half; k <= half; ++k) {
                const int x = 100 + (vertical ? c.x1 + k : m), y = 100 + (vertical ? m : c.y1 + k);
                if (x >= 100 && x <= 300 && y >= 100 && y <= 300) want.insert({x, y});
            }
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (px(x, y) == 15) got.insert({x, y});
        EXPECT_EQ(got, want);
    }
}

TEST_F(Lines, ThickRectangleGrowsInwards) {
    setlinestyle(0, 0, 3);
    setcolor(4);
    rectangle(0, 0, 639, 479);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(px(320, i), 4);
        EXPECT_EQ(px(320, 479 - i), 4);
        EXPECT_EQ(px(i, 240), 4);
        EXPECT_EQ(px(639 - i, 240), 4);
    }
    EXPECT_EQ(px(320, 3), 0);
    EXPECT_EQ(px(320, 476), 0);
    EXPECT_EQ(px(3, 240), 0);
    EXPECT_EQ(px(636, 240), 0);
    EXPECT_EQ(count_colour(4), SCREEN_WIDTH * SCREEN_HEIGHT - (SCREEN_WIDTH - 6) * (SCREEN_HEIGHT - 6));
}

TEST_F(Lines, BadLineStylesAreRejected) {
    setlinestyle(3, 0, 3);
    const auto kept = detail::gs();
    for (auto [style, thickness] : {std::pair{1, 6}, {5, 1}, {-1, 1}, {0, 0}, {0, 4}}) {
        setlinestyle(style, 0xFFFF, thickness);
        EXPECT_EQ(detail::gs().line_style, kept.line_style) << style << "/" << thickness;
        EXPECT_EQ(detail::gs().line_pattern, kept.line_pattern);
        EXPECT_EQ(detail::gs().thickness, kept.thickness);
    }
    line(0, 10, 20, 10);               // still dashed and thick
    EXPECT_EQ(px(0, 9), 15);
    EXPECT_EQ(px(5, 10), 0);

    setfillstyle(12, 3);               // no such pattern
    EXPECT_EQ(detail::gs().fill_pattern, 1);
    EXPECT_EQ(detail::gs().fill_colour, 15);
}

}  // namespace
}  // namespace nebulark
