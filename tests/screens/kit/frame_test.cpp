// SPDX-License-Identifier: MIT
// The page frame, the closing wipe, the line sweep and the sound hook; the page
// frame pixel by pixel over every kind of screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "draw/framebuffer.h"
#include "draw/state.h"
#include "menus/card.h"
#include "screens.h"
#include "support/draw_test.h"
#include "support/harness.h"

namespace {

using nebulark::detail::gs;

using Picture = std::vector<int>;

using test::picture;

Picture frame_on(void (*before)()) {
    const auto run = test::run_headless("", {}, [before] {
        test::start_graphics();
        before();
        nebulark::baground();
    });
    EXPECT_EQ(run.status, 0);
    return picture();
}

void nothing() {}

// A card that covers the page area with black lines and texts in both colours.
void frame_with_card() {
    using namespace nebulark;
    static constexpr MenuColumn columns[] = {
        {.label_x = 75, .key_x = 76, .labels = {"LEFT ONE", "LEFT TWO", "LEFT 3", "LEFT 4"},
         .keys = {"L", "L", "L", "L"}},
        {.label_x = 405, .key_x = 406, .labels = {"RIGHT ONE", "RIGHT 2", "RIGHT 3", "RIGHT 4"},
         .keys = {"R", "R", "R", "R"}},
    };
    static constexpr Span connectors[] = {{32, 50}, {245, 385}, {575, 608}};
    static constexpr CardStep order[] = {CardStep::heading, CardStep::question, CardStep::boxes,
                                         CardStep::labels,  CardStep::key_letters,
                                         CardStep::bottom_box, CardStep::prompt};
    op();
    baground();
    draw_card({.heading = "A HEADING", .heading_colour = 5, .question = "A QUESTION?",
               .columns = columns, .connectors = connectors, .bottom_label = "  EXIT",
               .bottom_key = "  E", .prompt = "a prompt line", .order = order});
}

// ---- The page frame -------------------------------------------------------------

struct FramePoint {
    const char* where;
    int x, y;
    int colour;
};

const FramePoint kFramePoints[] = {
    {"border, top left", 0, 0, 4},
    {"border, left edge", 1, 240, 4},
    {"border, bottom edge", 320, 479, 4},
    {"border, right edge", 639, 100, 4},
    {"margin, left of the pillar", 5, 240, 8},
    {"margin, between pillar and page", 25, 240, 8},
    {"margin, above the page", 100, 5, 8},
    {"margin, below the page", 500, 475, 8},
    {"margin, above a pillar cap", 15, 22, 8},
    {"left pillar", 15, 60, 3},
    {"left pillar, in its top cap", 15, 28, 3},
    {"left pillar, in its bottom cap", 15, 452, 3},
    {"right pillar", 625, 300, 3},
    {"right pillar, near its top", 625, 40, 3},
    {"pillar outline", 10, 240, 4},
    {"inner edge, left", 30, 240, 4},
    {"inner edge, top", 100, 10, 4},
    {"page area, centre", 320, 240, 9},
    {"page area, near the left edge", 33, 240, 9},
    {"page area, near the right edge", 607, 240, 9},
    {"page area, near the bottom", 320, 467, 9},
    {"page area, beside the banner", 100, 20, 9},
    {"cut corner, top left, outside", 33, 13, 8},
    {"cut corner, top right, outside", 606, 13, 8},
    {"cut corner, bottom left, outside", 33, 466, 8},
    {"cut corner, bottom right, outside", 606, 466, 8},
    {"cut corner, top left, inside", 42, 22, 9},
    {"cut corner, bottom right, inside", 598, 458, 9},
    {"cut line, top left", 37, 18, 4},
    {"banner outline, top", 235, 11, 0},
    {"banner outline, bottom", 235, 29, 0},
    {"banner outline, left end", 222, 20, 0},
    {"banner outline, right end", 408, 20, 0},
    {"inside the banner, before the letters", 233, 20, 9},
};

TEST(PageFrame, SamePictureOnBlackOnTheSweepAndOverACard) {
    const Picture on_black = frame_on(nothing);
    const Picture on_sweep = frame_on(nebulark::op);
    const Picture over_card = frame_on(frame_with_card);
    EXPECT_TRUE(on_black == on_sweep) << "the frame drawn after the sweep differs from the frame on black";
    EXPECT_TRUE(on_black == over_card) << "the card is not wiped from the page area";

    frame_on(nothing);
    for (const FramePoint& p : kFramePoints)
        EXPECT_EQ(test::pixel(p.x, p.y), p.colour) << p.where << " at (" << p.x << ", " << p.y << ")";
}

TEST(PageFrame, BannerIsWhiteWithABlackLeftEdge) {
    frame_on(nothing);
    int white = 0, black = 0;
    for (int y = 12; y <= 28; ++y) {
        for (int x = 231; x <= 399; ++x) {
            white += test::pixel(x, y) == 15;
            // A white pixel whose left neighbour is black: the one-pixel edge.
            black += test::pixel(x, y) == 15 && test::pixel(x - 1, y) == 0;
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(black, 20);
}

// ---- The state each routine leaves ------------------------------------------------

TEST(DrawingState, LeftByFrameWipeAndSweep) {
    // The frame: black, thin solid line, solid light-blue fill, complex font size 1.
    test::run_headless("", {}, [] {
        test::start_graphics();
        nebulark::setlinestyle(3, 0, 3);
        nebulark::settextstyle(2, 1, 6);
        nebulark::baground();
    });
    EXPECT_EQ(gs().colour, 0);
    EXPECT_EQ(gs().line_style, 0);
    EXPECT_EQ(gs().thickness, 1);
    EXPECT_EQ(gs().fill_pattern, 1);
    EXPECT_EQ(gs().fill_colour, 9);
    EXPECT_EQ(gs().font, 8);
    EXPECT_EQ(gs().direction, 0);
    EXPECT_EQ(gs().size, 1);

    // The wipe: black background, colour and solid fill; the thick line stays.
    test::run_headless("", {}, [] {
        test::start_graphics();
        nebulark::setbkcolor(5);
        nebulark::setlinestyle(0, 0, 3);
        nebulark::setfillstyle(7, 12);
        nebulark::close();
    });
    EXPECT_EQ(gs().bkcolour, 0);
    EXPECT_EQ(gs().colour, 0);
    EXPECT_EQ(gs().fill_pattern, 1);
    EXPECT_EQ(gs().fill_colour, 0);
    EXPECT_EQ(gs().line_style, 0);
    EXPECT_EQ(gs().thickness, 3);

    // The sweep: black background, light blue, thick solid line, all of the screen blue.
    test::run_headless("", {}, [] {
        test::start_graphics();
        nebulark::setbkcolor(5);
        nebulark::setlinestyle(1, 0, 1);
        nebulark::op();
    });
    EXPECT_EQ(gs().bkcolour, 0);
    EXPECT_EQ(gs().colour, 9);
    EXPECT_EQ(gs().line_style, 0);
    EXPECT_EQ(gs().thickness, 3);
    const Picture swept = picture();
    EXPECT_EQ(std::count(swept.begin(), swept.end(), 9), 640 * 480);
}

TEST(Sweep, IsUnpaced) {
    const auto run = test::run_headless("", {}, test::on_screen(nebulark::op));
    EXPECT_TRUE(run.of("delay").empty());
}

// ---- The closing wipe -------------------------------------------------------------

void frame_then_wipe() {
    test::start_graphics();
    nebulark::baground();
    nebulark::close();
}

TEST(ClosingWipe, BlackensTheWholeScreenIn3180Milliseconds) {
    const auto run = test::run_headless("", {}, frame_then_wipe);
    ASSERT_EQ(run.status, 0);
    const auto delays = run.of("delay");
    ASSERT_EQ(delays.size(), 636u);
    double total = 0;
    for (const auto& d : delays) total += d.num("ms");
    EXPECT_EQ(total, 3180);
    EXPECT_EQ(run.of("exit").back().t(), 3180);

    const Picture after = picture();
    EXPECT_EQ(std::count(after.begin(), after.end(), 0), 640 * 480);
}

// Stops the run during the wait of step n, when the corner is (5 + n, n - 150).
TEST(ClosingWipe, CornerSweepsDownFromTheTopLeft) {
    const Picture frame = frame_on(nothing);
    for (int n : {0, 60, 149, 150, 151, 300, 480, 634}) {
        SCOPED_TRACE("step " + std::to_string(n));
        const int s = 5 + n;
        const int d = s - 155;
        test::Options options;
        options.max_time_ms = 5.0 * n + 2.5;
        const auto run = test::run_headless("", options, frame_then_wipe);
        ASSERT_EQ(run.status, 4);
        const Picture now = picture();

        int not_black = 0, changed_elsewhere = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const int p = now[static_cast<std::size_t>(y * 640 + x)];
                const int was = frame[static_cast<std::size_t>(y * 640 + x)];
                if (x <= s && y <= d && p != 0) ++not_black;
                // Right of the corner's column and below its row (or below the
                // top row while the corner is above the screen) nothing has
                // changed; one pixel more is allowed for a thick outline.
                const bool reached = x <= s + 1 && y <= std::max(d, 0) + 1;
                if (!reached && p != was) ++changed_elsewhere;
            }
        }
        EXPECT_EQ(not_black, 0);
        EXPECT_EQ(changed_elsewhere, 0);
        if (d < 0) {
            // Only the top row has darkened, up to the corner's column.
            for (int x = 0; x <= s; ++x) ASSERT_EQ(now[static_cast<std::size_t>(x)], 0) << "x " << x;
        }
    }
}

// ---- The sound hook ---------------------------------------------------------------

TEST(Music, RecordsItsCueAndChangesNothing) {
    Picture before;
    nebulark::detail::GraphicsState state_before;
    const auto run = test::run_headless("", {}, [&] {
        test::start_graphics();
        nebulark::baground();
        before = picture();
        state_before = gs();
        for (int cue : {1, 2, 3, 4, 99, -1}) nebulark::music(cue);
    });
    const auto cues = run.of("music");
    ASSERT_EQ(cues.size(), 6u);
    EXPECT_EQ(cues[4].num("cue"), 99);
    EXPECT_EQ(run.of("exit").back().t(), cues.front().t());  // it takes no time
    EXPECT_TRUE(picture() == before);
    EXPECT_EQ(gs().colour, state_before.colour);
    EXPECT_EQ(gs().fill_colour, state_before.fill_colour);
    EXPECT_EQ(gs().font, state_before.font);
    EXPECT_EQ(gs().bkcolour, state_before.bkcolour);
}

}  // namespace

namespace nebulark {
namespace {

using test::colours_in;
using test::px;

using PageFramePixels = test::DrawTest;

// ---- The page frame pixel by pixel -----------------------------------------------------

bool in_banner(int x, int y) { return x >= 215 && x <= 415 && y <= 35; }

// Inside the octagon: x 30..610, y 10..470, corners cut along x + y = 55 etc.
bool in_octagon(int x, int y) {
    return x > 31 && x < 609 && y > 11 && y < 469 && x + y > 57 && (639 - x) + y > 57 &&
           x + (479 - y) > 57 && (639 - x) + (479 - y) > 57;
}

void check_frame() {
    // Border, 3 pixels of red all round.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(px(100, i), 4);
        EXPECT_EQ(px(100, 479 - i), 4);
        EXPECT_EQ(px(i, 240), 4);
        EXPECT_EQ(px(639 - i, 240), 4);
    }
    // Margin dark grey, outside the pillars and between them and the page.
    for (auto [x, y] : {std::pair{5, 240}, {25, 240}, {615, 240}, {635, 240}, {100, 5}, {100, 475},
                        {15, 15}, {15, 465}, {625, 15}, {625, 465}, {33, 14}, {606, 14}, {33, 465}, {606, 465}}) {
        EXPECT_EQ(px(x, y), 8) << x << "," << y;
    }
    // Pillars: cyan from the caps' inner edge down to the bottom cap, nothing else inside.
    for (int x0 : {10, 620}) {
        EXPECT_EQ(colours_in(x0 + 2, 31, x0 + 8, 449), std::set<int>{3}) << x0;
        EXPECT_EQ(px(x0 + 5, 27), 3);
        EXPECT_EQ(px(x0 + 5, 453), 3);
        EXPECT_EQ(px(x0 + 5, 24), 4);
        EXPECT_EQ(px(x0 + 5, 456), 4);
        EXPECT_EQ(px(x0 + 5, 23), 8);
        EXPECT_EQ(px(x0 + 5, 457), 8);
    }
    // The page: light blue everywhere inside the red octagon.
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (in_octagon(x, y) && !in_banner(x, y)) {
                ASSERT_EQ(px(x, y), 9) << x << "," << y;
            }
    EXPECT_EQ(px(31, 240), 4);
    EXPECT_EQ(px(28, 240), 8);
    EXPECT_EQ(px(40, 30), 9);
    // Outside the banner, only the frame's four colours.
    std::set<int> seen;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (!in_banner(x, y)) seen.insert(px(x, y));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 8, 9}));
}

TEST_F(PageFramePixels, ComeOutRightOnAnyScreen) {
    std::vector<std::uint8_t> reference;
    const char* screens[] = {"black", "after the line sweep", "over a menu card"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(screens[k]);
        detail::reset_graphics();
        if (k == 1) {
            for (int x = 0; x < 640; ++x) {
                setlinestyle(0, 0, 3);
                setcolor(9);
                line(x, 0, x, 480);
            }
        }
        if (k == 2) {
            detail::reset_graphics();
            baground();
            setcolor(0);
            for (int i = 0; i < 6; ++i) {
                rectangle(225, 90 + 50 * i, 415, 125 + 50 * i);
                circle(240, 107 + 50 * i, 8);
            }
            setfillstyle(1, 14);
            floodfill(300, 100, 0);
            putpixel(35, 240, 0);
            line(32, 200, 608, 201);
        }
        baground();
        check_frame();
        const auto& p = detail::fb().px;
        if (k == 0) {
            reference.assign(p.begin(), p.end());
        } else {
            for (int y = 0; y < SCREEN_HEIGHT; ++y)
                for (int x = 0; x < SCREEN_WIDTH; ++x)
                    if (!in_banner(x, y)) {
                        const auto i = static_cast<std::size_t>(y * SCREEN_WIDTH + x);
                        ASSERT_EQ(p[i], reference[i]) << x << "," << y;
                    }
        }
        EXPECT_EQ(detail::gs().colour, 0);
        EXPECT_EQ(detail::gs().thickness, 1);
        EXPECT_EQ(detail::gs().fill_colour, 9);
    }
}

}  // namespace
}  // namespace nebulark
