// SPDX-License-Identifier: MIT
// conics_test.cpp - arcs, circles, ellipses and slices: their sweep, angles,
// fills and outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "draw/framebuffer.h"
#include "draw/state.h"
#include "platform.h"
#include "support/draw_test.h"

namespace nebulark {
namespace {

using test::colours_in;
using test::count_colour;
using test::px;
using i64 = std::int64_t;

using Conics = test::DrawTest;

// ---- Circles -------------------------------------------------------------------------

// A thin circle of radius r is every pixel of its disc (the pixel centres
// within r + 1/2: x^2 + y^2 <= r^2 + r) that has a 4-neighbour outside it; a
// thick one the band from the outline of radius r - 1 to the disc of r + 1.
// Drawn anywhere, cut by the screen or not, a circle writes exactly the
// pixels of that shape on the screen, each counted once.
TEST_F(Conics, CircleIsItsDiscsOutlineWhereverItIsCut) {
    auto in_disc = [](i64 x, i64 y, i64 r) { return r >= 0 && x * x + y * y <= r * r + r; };
    auto on_outline = [&](i64 x, i64 y, i64 r) {
        return in_disc(x, y, r) && (!in_disc(x - 1, y, r) || !in_disc(x + 1, y, r) || !in_disc(x, y - 1, r) ||
                                    !in_disc(x, y + 1, r));
    };
    const std::pair<int, int> centres[] = {{320, 240}, {5, 470}, {636, 3}, {320, -40}, {-30, 200}, {700, 500}};
    for (const bool thick : {false, true}) {
        for (const auto& [cx, cy] : centres) {
            for (int r = 0; r <= 330; r += r < 40 ? 1 : 23) {
                SCOPED_TRACE(testing::Message() << (thick ? "thick" : "thin") << " r " << r << " at " << cx << "," << cy);
                detail::reset_graphics();
                setlinestyle(0, 0, thick ? 3 : 1);
                const std::uint64_t before = detail::fb().writes;
                circle(cx, cy, r);
                std::uint64_t want = 0;
                for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                    for (int x = 0; x < SCREEN_WIDTH; ++x) {
                        const i64 dx = x - cx, dy = y - cy;
                        const bool in = thick ? in_disc(dx, dy, r + 1) && (!in_disc(dx, dy, r - 1) || on_outline(dx, dy, r - 1))
                                              : on_outline(dx, dy, r);
                        want += in;
                        ASSERT_EQ(px(x, y) == 15, in) << x << "," << y;
                    }
                }
                EXPECT_EQ(detail::fb().writes - before, want);
            }
        }
    }
}

// ---- Arcs, ellipses and slices ---------------------------------------------------------

// An end below the start runs on through 0: 270..90 is the right half.
TEST_F(Conics, ArcThroughZeroDegrees) {
    arc(100, 100, 270, 90, 20);
    EXPECT_EQ(px(120, 100), 15);
    EXPECT_EQ(px(100, 80), 15);
    EXPECT_EQ(px(100, 120), 15);
    EXPECT_EQ(colours_in(60, 60, 99, 140), std::set<int>{0});   // nothing left of the centre

    // arc(a, b) and arc(b, a) make up the whole circle.
    const std::pair<int, int> splits[] = {{30, 200}, {270, 90}, {0, 180}, {359, 1}, {-90, 90}};
    for (auto [a, b] : splits) {
        detail::reset_graphics();
        circle(300, 200, 37);
        const auto whole = detail::fb().px;
        detail::reset_graphics();
        arc(300, 200, a, b, 37);
        arc(300, 200, b, a, 37);
        EXPECT_EQ(detail::fb().px, whole) << a << ".." << b;
    }
}

// An arc is exactly the pixels of its whole outline whose parametric angle
// lies in the sweep, the ends included: also the pixels that lie right on an
// end (at 0, 45, 90 degrees of a circle) and those opposite an end.
TEST_F(Conics, ArcKeepsThePixelsOfItsWholeOutlineWithinTheSweep) {
    const std::pair<int, int> axes[] = {{37, 37}, {100, 40}, {5, 5}, {1, 1}, {0, 10}, {12, 0}};
    const int starts[] = {0, 30, 45, 90, 135, 180, 225, 270, 315, 359};
    const int extents[] = {0, 1, 45, 90, 135, 180, 181, 270, 359};
    constexpr int cx = 320, cy = 240;
    for (auto [a, b] : axes) {
        detail::reset_graphics();
        ellipse(cx, cy, 0, 360, a, b);
        const auto whole = detail::fb().px;
        for (int start : starts)
            for (int extent : extents) {
                SCOPED_TRACE(testing::Message() << a << "x" << b << " from " << start << " by " << extent);
                detail::reset_graphics();
                ellipse(cx, cy, start, start + extent, a, b);
                for (int y = cy - b - 1; y <= cy + b + 1; ++y)
                    for (int x = cx - a - 1; x <= cx + a + 1; ++x) {
                        const int dx = x - cx, dy = y - cy;
                        bool want = false;
                        if (whole[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]) {
                            const double t = std::atan2(-static_cast<double>(dy) / std::max(b, 1),
                                                        static_cast<double>(dx) / std::max(a, 1)) *
                                             180.0 / 3.14159265358979323846;
                            const double d = std::fmod(t - start + 720.0, 360.0);
                            want = (dx == 0 && dy == 0) || d <= extent + 1e-9 || d >= 360 - 1e-9;
                        }
                        ASSERT_EQ(px(x, y) == 15, want) << x << "," << y;
                    }
            }
    }
}

// Angles of ellipses are parametric: angle t is at (xr cos t, -yr sin t).
TEST_F(Conics, EllipseAnglesAreParametric) {
    ellipse(200, 200, 0, 45, 100, 40);
    int leftmost = SCREEN_WIDTH;
    for (int y = 150; y <= 200; ++y)
        for (int x = 150; x <= 310; ++x)
            if (px(x, y) == 15) leftmost = std::min(leftmost, x);
    // 200 + 100 cos 45 = 270.7; the polar angle of 45 degrees would reach x = 237.
    EXPECT_NEAR(leftmost, 271, 1);
    EXPECT_EQ(px(300, 200), 15);
    EXPECT_EQ(px(200, 160), 0);

    detail::reset_graphics();
    ellipse(320, 240, 90, 270, 200, 50);   // left half: top to bottom through 180
    EXPECT_EQ(px(120, 240), 15);
    EXPECT_EQ(px(320, 190), 15);
    EXPECT_EQ(px(320, 290), 15);
    EXPECT_EQ(px(520, 240), 0);
}

TEST_F(Conics, SectorIsFilledAndOutlinedWithinItsSlice) {
    // Over a picture: nothing outside the slice may change.
    setfillstyle(8, 6);
    floodfill(0, 0, 15);
    const auto before = detail::fb().px;
    setcolor(15);
    setfillstyle(1, 2);
    sector(200, 200, 0, 90, 60, 40);
    EXPECT_EQ(px(220, 190), 2);             // inside the quadrant
    EXPECT_EQ(px(260, 200), 15);            // arc end at 0 degrees
    EXPECT_EQ(px(200, 160), 15);            // arc end at 90 degrees
    EXPECT_EQ(px(230, 200), 15);            // radius along 0 degrees
    EXPECT_EQ(px(200, 180), 15);            // radius along 90 degrees
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const bool in_slice = x >= 200 && x <= 261 && y >= 159 && y <= 201;
            if (!in_slice) {
                ASSERT_EQ(px(x, y), before[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]) << x << "," << y;
            }
        }

    // A whole ellipse has no radius drawn across it.
    detail::reset_graphics();
    setcolor(0);
    setfillstyle(1, 15);
    sector(320, 240, 0, 360, 100, 30);
    EXPECT_EQ(colours_in(221, 240, 419, 240), std::set<int>{15});
    EXPECT_EQ(px(420, 240), 0);
    EXPECT_EQ(px(320, 270), 0);             // the outline in black
    EXPECT_EQ(px(320, 269), 15);

    // A slice through 0 degrees, filled in a pattern.
    detail::reset_graphics();
    setcolor(14);
    setfillstyle(1, 5);
    sector(100, 100, 315, 45, 50, 50);
    EXPECT_EQ(px(130, 100), 5);
    EXPECT_EQ(px(70, 100), 0);
    EXPECT_EQ(px(100, 130), 0);
}

// Curves take the thickness of the line style but never its pattern.
TEST_F(Conics, CurvesIgnoreTheLinePattern) {
    circle(100, 100, 30);
    const int solid = count_colour(15);
    detail::reset_graphics();
    setlinestyle(1, 0, 1);
    circle(100, 100, 30);
    EXPECT_EQ(count_colour(15), solid);
    setlinestyle(1, 0, 3);
    circle(300, 100, 30);
    EXPECT_EQ(colours_in(329, 100, 331, 100), std::set<int>{15});
    EXPECT_EQ(px(328, 100), 0);
    EXPECT_EQ(px(332, 100), 0);
}

// A thick curve is a solid band: nothing of the colour beneath survives in it.
TEST_F(Conics, ThickCircleHasNoHoles) {
    setfillstyle(1, 9);
    floodfill(0, 0, 15);
    setlinestyle(0, 0, 3);
    setcolor(4);
    circle(100, 100, 5);
    // Every pixel between the radii 4 and 6 round (100, 100) is red.
    for (int y = 90; y <= 110; ++y)
        for (int x = 90; x <= 110; ++x) {
            const int d2 = (x - 100) * (x - 100) + (y - 100) * (y - 100);
            if (d2 >= 20 && d2 <= 36) {
                ASSERT_EQ(px(x, y), 4) << x << "," << y;
            }
        }
    EXPECT_EQ(px(100, 100), 9);
}

}  // namespace
}  // namespace nebulark
