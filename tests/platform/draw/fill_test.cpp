// SPDX-License-Identifier: MIT
// fill_test.cpp - the flood fill: what it fills, where it stops, its patterns.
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

using Fill = test::DrawTest;

// ---- Flood fill -------------------------------------------------------------------

// A one-pixel diagonal is 8-connected only; a 4-connected fill cannot pass it.
TEST_F(Fill, DiagonalOnePixelLinesHoldTheFill) {
    setcolor(15);
    const int diamond[] = {100, 50, 150, 100, 100, 150, 50, 100, 100, 50};
    drawpoly(5, diamond);
    setfillstyle(1, 4);
    floodfill(100, 100, 15);
    EXPECT_EQ(px(100, 100), 4);
    EXPECT_EQ(px(100, 52), 4);
    EXPECT_EQ(px(148, 100), 4);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const int d = std::abs(x - 100) + std::abs(y - 100);
            if (d > 50) {
                ASSERT_EQ(px(x, y), 0) << x << "," << y;
            }
        }
    }

    // A single diagonal through a box splits it in two.
    detail::reset_graphics();
    rectangle(200, 200, 300, 300);
    line(200, 200, 300, 300);
    setfillstyle(1, 2);
    floodfill(280, 220, 15);
    EXPECT_EQ(px(280, 220), 2);
    EXPECT_EQ(px(220, 280), 0);
    EXPECT_EQ(colours_in(201, 201, 299, 299), (std::set<int>{0, 2, 15}));
}

// A fill that stopped at pixels of its own colour would leave the right half
// of this box, behind a wall of cyan, unfilled.
TEST_F(Fill, FillRunsOverPixelsAlreadyInTheFillColour) {
    setcolor(15);
    rectangle(10, 10, 110, 60);
    setcolor(3);
    line(60, 11, 60, 59);        // a cyan wall across the box
    putpixel(30, 30, 3);
    setfillstyle(1, 3);
    floodfill(20, 20, 15);
    EXPECT_EQ(colours_in(11, 11, 109, 59), std::set<int>{3});

    // With a pattern the cyan pixels under its 0-bits become 0.
    setfillstyle(9, 3);
    floodfill(20, 20, 15);
    const auto inside = colours_in(11, 11, 109, 59);
    EXPECT_EQ(inside, (std::set<int>{0, 3}));
    EXPECT_EQ(px(10, 10), 15);
}

// The pattern belongs to the screen, not to the seed or the viewport: any
// fill shows at each pixel what a whole-screen fill shows there.
TEST_F(Fill, PatternFillIsAlignedToTheScreen) {
    for (int pattern = 2; pattern <= 11; ++pattern) {
        SCOPED_TRACE("pattern " + std::to_string(pattern));
        detail::reset_graphics();
        setfillstyle(pattern, 14);
        floodfill(0, 0, 15);
        const auto whole = detail::fb().px;
        EXPECT_GT(count_colour(14), 0);
        EXPECT_GT(count_colour(0), 0);

        detail::reset_graphics();
        setviewport(13, 7, 300, 200, 1);
        setcolor(15);
        rectangle(20, 30, 61, 77);
        setfillstyle(pattern, 14);
        floodfill(33, 41, 15);
        for (int y = 7 + 31; y <= 7 + 76; ++y)
            for (int x = 13 + 21; x <= 13 + 60; ++x)
                ASSERT_EQ(px(x, y), whole[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]) << x << "," << y;

        // A part slice, painted pixel by pixel rather than in spans, shows the
        // same tile inside its outline.
        detail::reset_graphics();
        setviewport(13, 7, 300, 200, 1);
        setfillstyle(pattern, 14);
        sector(100, 100, 20, 250, 60, 45);
        for (auto [x, y] : {std::pair{100, 70}, {60, 95}, {115, 70}, {75, 108}, {125, 75}})
            for (int dy = 0; dy < 8; ++dy)
                for (int dx = 0; dx < 8; ++dx) {
                    const int sx = 13 + x + dx, sy = 7 + y + dy;
                    ASSERT_EQ(px(sx, sy), whole[static_cast<std::size_t>(sy * SCREEN_WIDTH + sx)]) << sx << "," << sy;
                }
    }
}

// A slice's outline, the arc and both radii, closes it for a 4-connected fill
// whatever its angles, also where a radius runs nearly level or upright, and
// where neighbouring slices of other colours have drawn over it.
TEST_F(Fill, SliceOutlineHoldsAFill) {
    struct Slice {
        int start, end, xr, yr;
    };
    const Slice slices[] = {
        {90, 200, 100, 180}, {228, 360, 140, 80}, {360, 90, 141, 180}, {90, 194, 50, 130},
        {240, 360, 103, 37}, {90, 198, 21, 50},   {230, 360, 32, 20},  {3, 177, 150, 9},
        {80, 100, 200, 200}, {300, 320, 60, 190}, {170, 10, 90, 90},
    };
    for (const Slice& s : slices) {
        SCOPED_TRACE(testing::Message() << s.start << ".." << s.end << " " << s.xr << "x" << s.yr);
        detail::reset_graphics();
        setfillstyle(1, 9);
        floodfill(0, 0, 15);
        setcolor(4);
        sector(320, 240, s.start, s.end, s.xr, s.yr);
        // A seed halfway out along the middle of the sweep.
        int sweep = s.end - s.start;
        if (sweep < 0) sweep += 360;
        const double t = (s.start + sweep / 2.0) * 3.14159265358979 / 180;
        const int seed_x = 320 + static_cast<int>(std::lround(s.xr * std::cos(t) / 2));
        const int seed_y = 240 - static_cast<int>(std::lround(s.yr * std::sin(t) / 2));
        ASSERT_EQ(px(seed_x, seed_y), 9);
        setfillstyle(1, 5);
        floodfill(seed_x, seed_y, 4);
        EXPECT_EQ(px(seed_x, seed_y), 5);
        // Nothing leaked out to the screen round the slice.
        EXPECT_EQ(px(0, 0), 9);
        EXPECT_EQ(px(639, 479), 9);
        EXPECT_EQ(px(320, 239 - s.yr - 2), 9);
        EXPECT_EQ(px(320, 241 + s.yr + 2), 9);
    }

    // Three red slices closing round a centre, three smaller ones drawn over
    // them in red with blue outlines: a fill bounded by red runs along the
    // blue outlines from one red slice into the next and no further.
    detail::reset_graphics();
    setfillstyle(1, 9);
    floodfill(0, 0, 15);
    setcolor(4);
    for (const Slice& s : {slices[0], slices[1], slices[2]}) sector(320, 240, s.start, s.end, s.xr, s.yr);
    setcolor(1);
    setfillstyle(1, 4);
    for (const Slice& s : {slices[3], slices[4], Slice{360, 90, 103, 130}})
        sector(320, 240, s.start, s.end, s.xr, s.yr);
    setfillstyle(1, 5);
    floodfill(269, 280, 4);
    EXPECT_EQ(px(269, 280), 5);
    EXPECT_EQ(px(423, 241), 5);   // the blue arc's end, between two red slices
    EXPECT_EQ(px(440, 200), 5);   // the next slice up, reached through it
    EXPECT_EQ(px(240, 150), 5);   // and the slice on the left
    EXPECT_EQ(px(300, 200), 4);   // the red slices inside
    EXPECT_EQ(px(0, 0), 9);
}

TEST_F(Fill, PatternsAreTwelveDistinctTiles) {
    std::vector<std::array<int, 64>> tiles;
    for (int pattern = 0; pattern <= 11; ++pattern) {
        detail::reset_graphics();
        setfillstyle(pattern, 5);
        floodfill(0, 0, 15);
        std::array<int, 64> tile{};
        for (int i = 0; i < 64; ++i) tile[static_cast<std::size_t>(i)] = px(i % 8, i / 8);
        for (const auto& earlier : tiles) EXPECT_NE(tile, earlier) << "pattern " << pattern;
        tiles.push_back(tile);
    }
    EXPECT_EQ(tiles[0], (std::array<int, 64>{}));  // empty: all colour 0
    std::array<int, 64> solid;
    solid.fill(5);
    EXPECT_EQ(tiles[1], solid);
}

TEST_F(Fill, FillDoesNothingFromTheBorderOrOutsideTheViewport) {
    setcolor(15);
    rectangle(10, 10, 50, 50);
    const auto before = detail::fb().px;
    setfillstyle(1, 4);
    floodfill(10, 30, 15);                 // on the border
    EXPECT_EQ(detail::fb().px, before);

    setviewport(100, 100, 200, 200, 1);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {101, 0}, {0, 101}, {INT_MIN, INT_MAX}}) {
        floodfill(x, y, 15);
        EXPECT_EQ(detail::fb().px, before) << x << "," << y;
    }
}

// The fill stops at the viewport's edges, with clipping on or off.
TEST_F(Fill, FillStaysInsideTheViewport) {
    for (int clip : {1, 0}) {
        detail::reset_graphics();
        setviewport(100, 50, 199, 149, clip);
        setfillstyle(1, 6);
        floodfill(10, 10, 15);
        EXPECT_EQ(colours_in(100, 50, 199, 149), std::set<int>{6});
        EXPECT_EQ(count_colour(6), 100 * 100) << "clip " << clip;
    }
}

// Fills run through every colour but the border, and around islands.
TEST_F(Fill, FillCoversEveryPixelButTheBorder) {
    setcolor(2);
    rectangle(50, 50, 590, 430);   // green: not the border, so the fill crosses it
    setcolor(15);
    circle(320, 240, 100);         // a white island with a hole
    setfillstyle(1, 1);
    floodfill(5, 5, 15);
    EXPECT_EQ(px(5, 5), 1);
    EXPECT_EQ(px(50, 240), 1);
    EXPECT_EQ(px(320, 240), 0);    // inside the ring: never reached
    EXPECT_EQ(px(420, 240), 15);
    const int ring = count_colour(15);
    const int hole = count_colour(0);
    EXPECT_EQ(ring + hole + count_colour(1), SCREEN_WIDTH * SCREEN_HEIGHT);
    EXPECT_GT(hole, 3 * 97 * 97);

    // A comb: 320 one-pixel runs in every row, reached only through row 0.
    detail::reset_graphics();
    for (int x = 0; x < SCREEN_WIDTH; x += 2) line(x, 1, x, 479);
    setfillstyle(1, 6);
    floodfill(1, 0, 15);
    EXPECT_EQ(count_colour(6), SCREEN_WIDTH + (SCREEN_WIDTH / 2) * (SCREEN_HEIGHT - 1));
    EXPECT_EQ(count_colour(0), 0);
}

// What the fill must reach: every pixel 4-connected to the seed through pixels
// other than the border, inside the viewport, found one pixel at a time.
std::vector<bool> reference_region(int l, int t, int r, int b, int sx, int sy, int border) {
    std::vector<bool> in(static_cast<std::size_t>(SCREEN_WIDTH * SCREEN_HEIGHT), false);
    if (px(sx, sy) == border) return in;
    std::vector<std::pair<int, int>> todo{{sx, sy}};
    in[static_cast<std::size_t>(sy * SCREEN_WIDTH + sx)] = true;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
            if (nx < l || nx > r || ny < t || ny > b) continue;
            const auto i = static_cast<std::size_t>(ny * SCREEN_WIDTH + nx);
            if (in[i] || px(nx, ny) == border) continue;
            in[i] = true;
            todo.push_back({nx, ny});
        }
    }
    return in;
}

// The fill against the pixel-by-pixel region, on pictures that take each of
// its paths: stretches of whole clean rows above and below the seed with
// border pixels scattered among them, a spiral whose runs turn back on their
// parents, islands, a comb, and viewports narrower than the screen. Each
// reached pixel gets the fill colour and is charged once; nothing else changes.
TEST_F(Fill, FillReachesExactlyTheConnectedRegion) {
    struct Case {
        const char* name;
        int vl, vt, vr, vb;  // the viewport
        int seed_x, seed_y;  // viewport coordinates
        void (*draw)();
    };
    const Case cases[] = {
        {"clean rows with scattered border pixels", 0, 0, 639, 479, 320, 240, [] {
             for (int y : {3, 40, 41, 100, 233, 247, 250, 251, 252, 300, 470}) putpixel((y * 37) % 640, y, 15);
             putpixel(639, 200, 15);  // right at the end of a row
             putpixel(0, 280, 15);    // right at its start
         }},
        {"a spiral", 0, 0, 639, 479, 320, 240, [] {
             setcolor(15);
             int l = 300, t = 220, r = 340, b = 260;
             for (int turn = 0; turn < 12; ++turn) {
                 line(l, t, r, t);
                 line(r, t, r, b);
                 line(r, b, l - 6, b);
                 line(l - 6, b, l - 6, t - 6);
                 l -= 12;
                 t -= 12;
                 r += 12;
                 b += 12;
             }
         }},
        {"islands and a green frame", 0, 0, 639, 479, 5, 5, [] {
             setcolor(2);
             rectangle(50, 50, 590, 430);
             setcolor(15);
             circle(320, 240, 100);
             for (int i = 0; i < 40; ++i) circle(60 + 14 * i, 100 + (i * 53) % 300, 3 + i % 5);
         }},
        {"a comb open at the bottom", 0, 0, 639, 479, 1, 479, [] {
             setcolor(15);
             for (int x = 0; x < SCREEN_WIDTH; x += 3) line(x, 0, x, 470);
         }},
        {"a narrow viewport", 100, 40, 419, 399, 50, 50, [] {
             setcolor(15);
             circle(260, 220, 90);
             line(100, 300, 419, 310);
         }},
        {"a viewport of whole rows", 0, 100, 639, 299, 320, 10, [] {
             setcolor(15);
             line(0, 180, 300, 180);
             line(300, 180, 300, 120);
         }},
    };
    for (const Case& c : cases) {
        detail::reset_graphics();
        c.draw();
        setviewport(c.vl, c.vt, c.vr, c.vb, 1);
        const int sx = c.vl + c.seed_x, sy = c.vt + c.seed_y;
        const std::vector<bool> in = reference_region(c.vl, c.vt, c.vr, c.vb, sx, sy, 15);
        const auto before = detail::fb().px;
        const std::uint64_t writes = detail::fb().writes;
        setfillstyle(1, 4);
        floodfill(c.seed_x, c.seed_y, 15);
        std::uint64_t reached = 0;
        int wrong = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            reached += in[i];
            const int want = in[i] ? 4 : before[i];
            if (detail::fb().px[i] != want && wrong++ < 3) {
                ADD_FAILURE() << c.name << ": pixel " << i % SCREEN_WIDTH << "," << i / SCREEN_WIDTH << " is "
                              << int{detail::fb().px[i]} << ", not " << want;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_GT(reached, 1000u) << c.name;
        EXPECT_EQ(detail::fb().writes - writes, reached) << c.name;
    }
}

}  // namespace
}  // namespace nebulark
