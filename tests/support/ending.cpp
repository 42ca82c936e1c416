// SPDX-License-Identifier: MIT
// ending.cpp - the state a page leaves after its closing wipe.
#include "ending.h"

#include <gtest/gtest.h>

#include <vector>

#include "harness.h"
#include "draw/state.h"

namespace test {

// Compares the live framebuffer and graphics state with what a wiped page leaves, so call it
// before anything else draws or resets. The first wrong pixel returns from here, which skips the
// state checks below.
void expect_black_screen_and_state() {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel(x, y), 0) << x << ", " << y;
    const auto& gs = nebulark::detail::gs();
    const auto& v = gs.view;
    EXPECT_EQ((std::vector<int>{v.left, v.top, v.right, v.bottom}), (std::vector<int>{0, 0, 639, 479}));
    EXPECT_EQ(gs.bkcolour, 0);
    EXPECT_EQ(gs.colour, 0);
    EXPECT_EQ(gs.fill_pattern, 1);
    EXPECT_EQ(gs.fill_colour, 0);
    EXPECT_EQ(gs.line_style, 0);
    EXPECT_EQ(gs.thickness, 1);
    EXPECT_EQ(gs.font, 0);
    EXPECT_EQ(gs.size, 1);
}

}  // namespace test
