// raster_test.cpp - the raster operations: fills, clipping, line styles,
// conics, slices, the drawing state and the page frame built from them.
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
#include "run/clock.h"
#include "screens.h"

namespace nebulark {
namespace {


int px(int x, int y) { return detail::fb().px[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]; }

// Colour numbers present in a screen rectangle (inclusive).
std::set<int> colours_in(int l, int t, int r, int b) {
    std::set<int> seen;
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) seen.insert(px(x, y));
    return seen;
}

int count_colour(int colour) {
    int n = 0;
    for (auto p : detail::fb().px) n += p == colour;
    return n;
}

std::vector<std::string> g_trace;
void collect(std::string_view line) { g_trace.emplace_back(line); }

class Raster : public ::testing::Test {
protected:
    void SetUp() override {
        detail::reset_graphics();
        detail::reset_clock();
        detail::set_draw_rate(0);
        g_trace.clear();
    }
    void TearDown() override {
        detail::set_trace_sink(nullptr, false);
        detail::set_draw_rate(platform::kDefaultDrawRate);
    }
};

// ---- Flood fill -------------------------------------------------------------------

// A one-pixel diagonal is 8-connected only; a 4-connected fill cannot pass it.
TEST_F(Raster, DiagonalOnePixelLinesHoldTheFill) {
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
TEST_F(Raster, FillRunsOverPixelsAlreadyInTheFillColour) {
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
TEST_F(Raster, PatternFillIsAlignedToTheScreen) {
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
TEST_F(Raster, SliceOutlineHoldsAFill) {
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

TEST_F(Raster, PatternsAreTwelveDistinctTiles) {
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

TEST_F(Raster, FillDoesNothingFromTheBorderOrOutsideTheViewport) {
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
TEST_F(Raster, FillStaysInsideTheViewport) {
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
TEST_F(Raster, FillCoversEveryPixelButTheBorder) {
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

// ---- Viewport and clipping ------------------------------------------------------------

TEST_F(Raster, ViewportMakesCoordinatesRelativeAndClips) {
    setviewport(100, 50, 199, 149, 1);
    putpixel(0, 0, 4);
    EXPECT_EQ(px(100, 50), 4);
    EXPECT_EQ(getpixel(0, 0), 4);
    EXPECT_EQ(getpixel(-1, 0), 0);

    setcolor(14);
    line(-50, 10, 300, 10);        // cut at both sides
    EXPECT_EQ(px(99, 60), 0);
    EXPECT_EQ(px(100, 60), 14);
    EXPECT_EQ(px(199, 60), 14);
    EXPECT_EQ(px(200, 60), 0);

    setviewport(100, 50, 199, 149, 0);
    line(-50, 20, 300, 20);        // clipping off: only the screen cuts
    EXPECT_EQ(px(50, 70), 14);
    EXPECT_EQ(px(399, 70), 14);
    EXPECT_EQ(getpixel(-50, 20), 14);

    const int before = count_colour(0);
    setviewport(-1, 0, 10, 10, 1);      // not on the screen: ignored
    setviewport(10, 10, 5, 20, 1);      // corners out of order: ignored
    putpixel(0, 0, 9);
    EXPECT_EQ(px(100, 50), 9);
    EXPECT_EQ(count_colour(0), before);
}

TEST_F(Raster, ClearViewportClearsOnlyItAndResetsThePosition) {
    setfillstyle(1, 12);
    floodfill(0, 0, 15);
    setviewport(40, 30, 139, 79, 0);
    detail::gs().cur_x = 17;
    detail::gs().cur_y = 5;
    clearviewport();
    EXPECT_EQ(colours_in(40, 30, 139, 79), std::set<int>{0});
    EXPECT_EQ(count_colour(0), 100 * 50);
    EXPECT_EQ(detail::gs().cur_x, 0);
    EXPECT_EQ(detail::gs().cur_y, 0);
}

// Every call of this table must stay in the screen and, with clipping on, in
// the viewport, whatever its numbers; the sanitizer build catches overflow.
TEST_F(Raster, FarOffAndHugeCoordinatesClipSafely) {
    struct Case {
        const char* name;
        void (*draw)();
    };
    const Case cases[] = {
        {"circle 1000 left", [] { circle(-1000, 240, 700); }},
        {"circle 1000 below", [] { circle(320, 1480, 700); }},
        {"circle huge radius", [] { circle(320, 240, INT_MAX); }},
        {"thick circle at INT_MIN", [] { setlinestyle(0, 0, 3); circle(INT_MIN, INT_MIN, INT_MAX); }},
        {"arc huge", [] { arc(INT_MAX, INT_MIN, 0, 359, INT_MAX); }},
        {"ellipse huge", [] { ellipse(0, 0, 10, 300, INT_MAX, INT_MAX); }},
        {"sector huge", [] { sector(INT_MIN, 0, 45, 300, INT_MAX, 3); }},
        {"line corner to corner", [] { line(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }},
        {"thick line steep", [] { setlinestyle(1, 0, 3); line(INT_MAX, INT_MIN, INT_MIN, INT_MAX); }},
        {"rectangle below", [] { rectangle(10, 500, 100, 900); }},
        {"rectangle huge", [] { rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }},
        {"drawpoly huge", [] {
             const int pts[] = {INT_MIN, 0, INT_MAX, 479, 0, INT_MIN, INT_MIN, 0};
             drawpoly(4, pts);
         }},
        {"putpixel far", [] { putpixel(INT_MAX, INT_MIN, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        detail::reset_graphics();
        setviewport(200, 150, 439, 329, 1);
        setcolor(10);
        setfillstyle(1, 10);
        c.draw();
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (x < 200 || x > 439 || y < 150 || y > 329) {
                    ASSERT_EQ(px(x, y), 0) << x << "," << y;
                }
    }

    // What lands on the screen is where it belongs.
    detail::reset_graphics();
    line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // exactly y = x
    for (int x = 0; x < SCREEN_HEIGHT; ++x) ASSERT_EQ(px(x, x), 15) << x;
    EXPECT_EQ(count_colour(15), SCREEN_HEIGHT);

    detail::reset_graphics();
    circle(-400, 240, 700);                    // its right end at x = 300
    EXPECT_EQ(px(300, 240), 15);
    EXPECT_EQ(px(299, 240), 0);
    EXPECT_EQ(px(301, 240), 0);

    detail::reset_graphics();
    rectangle(10, 400, 100, 600);              // bottom edge below the screen
    EXPECT_EQ(px(10, 479), 15);
    EXPECT_EQ(px(100, 479), 15);
    EXPECT_EQ(px(50, 479), 0);
}

// ---- Lines, styles and thickness -------------------------------------------------------

TEST_F(Raster, LineStylesAdvanceTheirPatternPerPixel) {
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

TEST_F(Raster, BothEndsOfALineAreDrawnAndItIsTheSameBothWays) {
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

TEST_F(Raster, ThickLinesAreThreeParallelLinesAcrossTheMainDirection) {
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
TEST_F(Raster, AxisParallelLinesCoverTheirStrokeInsideTheClip) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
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

TEST_F(Raster, ThickRectangleGrowsInwards) {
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

TEST_F(Raster, BadLineStylesAreRejected) {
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

// Curves take the thickness of the line style but never its pattern.
TEST_F(Raster, CurvesIgnoreTheLinePattern) {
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
TEST_F(Raster, ThickCircleHasNoHoles) {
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

// ---- Colours ----------------------------------------------------------------------------

TEST_F(Raster, BackgroundColourChangesTheDisplayNotThePixels) {
    setcolor(0);
    line(0, 0, 100, 0);
    setcolor(20);                       // taken modulo 16: red
    EXPECT_EQ(getcolor(), 4);
    line(0, 1, 100, 1);
    setbkcolor(8);
    EXPECT_EQ(getbkcolor(), 8);
    EXPECT_EQ(getpixel(50, 0), 0);
    EXPECT_EQ(getpixel(50, 1), 4);
    const auto grey = detail::kPalette[8];
    EXPECT_EQ(detail::displayed(0).r, grey.r);
    std::vector<std::uint32_t> argb(SCREEN_WIDTH * SCREEN_HEIGHT);
    detail::to_argb(argb.data());
    EXPECT_EQ(argb[50], 0xFF555555u);
    EXPECT_EQ(argb[SCREEN_WIDTH + 50], 0xFFAA0000u);

    // Fills still see colour 0 as 0.
    setfillstyle(1, 2);
    floodfill(300, 300, 0);
    EXPECT_EQ(getpixel(300, 300), 0);
    floodfill(300, 300, 4);
    EXPECT_EQ(getpixel(300, 300), 2);
}

// ---- Arcs, ellipses and slices ---------------------------------------------------------

// An end below the start runs on through 0: 270..90 is the right half.
TEST_F(Raster, ArcThroughZeroDegrees) {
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
TEST_F(Raster, ArcKeepsThePixelsOfItsWholeOutlineWithinTheSweep) {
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
TEST_F(Raster, EllipseAnglesAreParametric) {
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

TEST_F(Raster, SectorIsFilledAndOutlinedWithinItsSlice) {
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

// ---- Trace and clock ---------------------------------------------------------------------

TEST_F(Raster, StateChangesAreTracedAndDrawingOnlyOnRequest) {
    detail::set_trace_sink(&collect, false);
    setbkcolor(17);
    setviewport(1, 2, 30, 40, 0);
    clearviewport();
    line(1, 2, 3, 4);
    graphdefaults();
    const std::vector<std::string> ev = {
        R"("ev":"bkcolor","color":1})",
        R"("ev":"viewport","rect":[1,2,30,40],"clip":false})",
        R"("ev":"clearviewport"})",
        R"("ev":"graphdefaults"})",
    };
    ASSERT_EQ(g_trace.size(), ev.size());
    for (std::size_t i = 0; i < ev.size(); ++i) EXPECT_NE(g_trace[i].find(ev[i]), std::string::npos) << g_trace[i];

    g_trace.clear();
    detail::set_trace_sink(&collect, true);
    line(1, 2, 3, 4);
    sector(5, 6, 7, 8, 9, 10);
    const int pts[] = {1, 2, 3, 4, 5, 6};
    drawpoly(3, pts);
    ASSERT_EQ(g_trace.size(), 3u);
    EXPECT_NE(g_trace[0].find(R"("op":"line","args":[1,2,3,4])"), std::string::npos) << g_trace[0];
    EXPECT_NE(g_trace[1].find(R"("op":"sector","args":[5,6,7,8,9,10])"), std::string::npos) << g_trace[1];
    EXPECT_NE(g_trace[2].find(R"("op":"drawpoly","args":[3,1,2,3,4,5,6])"), std::string::npos) << g_trace[2];
}

TEST_F(Raster, DrawingChargesItsPixelsToTheClock) {
    detail::set_draw_rate(1'000'000);      // one pixel a microsecond
    line(0, 0, 639, 0);
    EXPECT_EQ(detail::now_ns(), 640'000);
    setfillstyle(1, 3);
    floodfill(10, 10, 15);                 // everything but the line
    EXPECT_EQ(detail::now_ns(), 640'000 + (SCREEN_WIDTH * SCREEN_HEIGHT - SCREEN_WIDTH) * 1000LL);
    const auto t = detail::now_ns();
    clearviewport();                       // solid clears run four times faster
    EXPECT_EQ(detail::now_ns() - t, SCREEN_WIDTH * SCREEN_HEIGHT * 250LL);
    putpixel(-5, -5, 1);                   // off the screen: no time
    EXPECT_EQ(detail::now_ns() - t, SCREEN_WIDTH * SCREEN_HEIGHT * 250LL);
}

TEST_F(Raster, GraphDefaultsRestoresTheDrawingState) {
    setviewport(10, 10, 100, 100, 0);
    setcolor(3);
    setbkcolor(5);
    setlinestyle(2, 0, 3);
    setfillstyle(7, 9);
    graphdefaults();
    const auto& s = detail::gs();
    EXPECT_EQ(s.view.left, 0);
    EXPECT_EQ(s.view.right, 639);
    EXPECT_EQ(s.view.bottom, 479);
    EXPECT_TRUE(s.view.clip);
    EXPECT_EQ(s.colour, 15);
    EXPECT_EQ(s.bkcolour, 0);
    EXPECT_EQ(s.line_pattern, 0xFFFF);
    EXPECT_EQ(s.thickness, 1);
    EXPECT_EQ(s.fill_pattern, 1);
    EXPECT_EQ(s.fill_colour, 15);
}

// ---- The page frame ----------------------------------------------------------------------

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

TEST_F(Raster, PageFrameComesOutRightOnAnyScreen) {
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
