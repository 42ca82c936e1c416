// SPDX-License-Identifier: MIT
// graphics_test.cpp - the drawing state: the viewport and its clipping, the
// background colour, what is traced and what drawing charges to the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/clock.h"
#include "draw/state.h"
#include "platform.h"
#include "support/draw_test.h"

namespace nebulark {
namespace {

using test::colours_in;
using test::count_colour;
using test::px;

using Graphics = test::DrawTest;

// ---- Viewport and clipping ------------------------------------------------------------

TEST_F(Graphics, ViewportMakesCoordinatesRelativeAndClips) {
    // Both corners belong to the viewport, so it is 100 by 100 pixels and its point (0, 0) is
    // screen pixel (100, 50). px takes screen coordinates, getpixel those of the viewport.
    setviewport(100, 50, 199, 149, 1);
    putpixel(0, 0, 4);
    EXPECT_EQ(px(100, 50), 4);
    EXPECT_EQ(getpixel(0, 0), 4);
    EXPECT_EQ(getpixel(-1, 0), 0);

    setcolor(14);
    // On the screen this runs from x = 50 to x = 400 in row 10 + 50 = 60. The pixels on either
    // side of each cut are checked, so a clip edge that is off by one shows up.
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

    // The putpixel below recolours (100, 50), which is already 4, so the number of 0 pixels must
    // not change. Had the second bad viewport been accepted, the pixel would land on (10, 10),
    // which is still 0, and the count would drop by one.
    const int before = count_colour(0);
    setviewport(-1, 0, 10, 10, 1);      // not on the screen: ignored
    setviewport(10, 10, 5, 20, 1);      // corners out of order: ignored
    putpixel(0, 0, 9);
    EXPECT_EQ(px(100, 50), 9);
    EXPECT_EQ(count_colour(0), before);
}

TEST_F(Graphics, ClearViewportClearsOnlyItAndResetsThePosition) {
    // The blank screen has no pixel of the border colour 15, so the fill turns all of it to 12 and
    // a 0 found later comes from clearviewport.
    setfillstyle(1, 12);
    floodfill(0, 0, 15);
    setviewport(40, 30, 139, 79, 0);
    // Set after setviewport, so the zeros checked at the end are the work of clearviewport and not
    // of the viewport change.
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
TEST_F(Graphics, FarOffAndHugeCoordinatesClipSafely) {
    // draw is a plain function pointer, so the lambdas cannot capture anything: a case sets up its
    // own line style or points.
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
        // A case may leave its line style behind, such as thickness 3, so each one starts from a
        // reset and then sets viewport and colours anew.
        detail::reset_graphics();
        setviewport(200, 150, 439, 329, 1);
        setcolor(10);
        setfillstyle(1, 10);
        c.draw();
        // Only pixels outside the viewport are judged, since a case may rightly draw nothing:
        // "rectangle below" starts in row 500 + 150 = 650, under the screen.
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (x < 200 || x > 439 || y < 150 || y > 329) {
                    ASSERT_EQ(px(x, y), 0) << x << "," << y;
                }
    }

    // What lands on the screen is where it belongs.
    detail::reset_graphics();
    // INT_MAX - INT_MIN does not fit in an int, so the line's length needs wider arithmetic. The
    // diagonal leaves the screen at the bottom, after one pixel in each row.
    line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // exactly y = x
    for (int x = 0; x < SCREEN_HEIGHT; ++x) ASSERT_EQ(px(x, x), 15) << x;
    EXPECT_EQ(count_colour(15), SCREEN_HEIGHT);

    detail::reset_graphics();
    circle(-400, 240, 700);                    // its right end at x = 300
    EXPECT_EQ(px(300, 240), 15);
    EXPECT_EQ(px(299, 240), 0);
    EXPECT_EQ(px(301, 240), 0);

    detail::reset_graphics();
    // The sides are cut at row 479. Pixel (50, 479) stays 0 because the bottom edge is dropped,
    // not moved up to the last row.
    rectangle(10, 400, 100, 600);              // bottom edge below the screen
    EXPECT_EQ(px(10, 479), 15);
    EXPECT_EQ(px(100, 479), 15);
    EXPECT_EQ(px(50, 479), 0);
}

// ---- Colours ----------------------------------------------------------------------------

TEST_F(Graphics, BackgroundColourChangesTheDisplayNotThePixels) {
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
    // One word for each pixel, row after row: to_argb gets only a pointer, so the buffer must hold
    // the whole screen. Index 50 is pixel (50, 0), SCREEN_WIDTH + 50 is (50, 1).
    std::vector<std::uint32_t> argb(SCREEN_WIDTH * SCREEN_HEIGHT);
    detail::to_argb(argb.data());
    EXPECT_EQ(argb[50], 0xFF555555u);
    EXPECT_EQ(argb[SCREEN_WIDTH + 50], 0xFFAA0000u);

    // Fills still see colour 0 as 0.
    setfillstyle(1, 2);
    // The seed itself has the border colour 0, so nothing is filled, although that 0 is now
    // displayed as grey. With border 4 the same seed fills.
    floodfill(300, 300, 0);
    EXPECT_EQ(getpixel(300, 300), 0);
    floodfill(300, 300, 4);
    EXPECT_EQ(getpixel(300, 300), 2);
}

// ---- Trace and clock ---------------------------------------------------------------------

TEST_F(Graphics, StateChangesAreTracedAndDrawingOnlyOnRequest) {
    // With false as second argument, line() below leaves no entry, so five calls give four events.
    // The colour 17 is traced as 17 modulo 16 = 1.
    detail::set_trace_sink(&test::DrawTest::collect, false);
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
    ASSERT_EQ(trace().size(), ev.size());
    for (std::size_t i = 0; i < ev.size(); ++i) EXPECT_NE(trace()[i].find(ev[i]), std::string::npos) << trace()[i];

    trace().clear();
    detail::set_trace_sink(&test::DrawTest::collect, true);
    line(1, 2, 3, 4);
    sector(5, 6, 7, 8, 9, 10);
    const int pts[] = {1, 2, 3, 4, 5, 6};
    drawpoly(3, pts);
    // One entry for each call: drawpoly is traced once, as its point count and then the
    // coordinates, without separate entries for its edges.
    ASSERT_EQ(trace().size(), 3u);
    EXPECT_NE(trace()[0].find(R"("op":"line","args":[1,2,3,4])"), std::string::npos) << trace()[0];
    EXPECT_NE(trace()[1].find(R"("op":"sector","args":[5,6,7,8,9,10])"), std::string::npos) << trace()[1];
    EXPECT_NE(trace()[2].find(R"("op":"drawpoly","args":[3,1,2,3,4,5,6])"), std::string::npos) << trace()[2];
}

TEST_F(Graphics, DrawingChargesItsPixelsToTheClock) {
    detail::set_draw_rate(1'000'000);      // one pixel a microsecond
    line(0, 0, 639, 0);
    EXPECT_EQ(detail::now_ns(), 640'000);
    setfillstyle(1, 3);
    // The fill covers 307200 - 640 = 306560 pixels at 1000 ns each, which brings the clock to
    // 307,200,000 ns.
    floodfill(10, 10, 15);                 // everything but the line
    EXPECT_EQ(detail::now_ns(), 640'000 + (SCREEN_WIDTH * SCREEN_HEIGHT - SCREEN_WIDTH) * 1000LL);
    const auto t = detail::now_ns();
    clearviewport();                       // solid clears run four times faster
    EXPECT_EQ(detail::now_ns() - t, SCREEN_WIDTH * SCREEN_HEIGHT * 250LL);
    putpixel(-5, -5, 1);                   // off the screen: no time
    EXPECT_EQ(detail::now_ns() - t, SCREEN_WIDTH * SCREEN_HEIGHT * 250LL);
}

TEST_F(Graphics, GraphDefaultsRestoresTheDrawingState) {
    // The settings made here differ from the defaults checked below, so a check can pass only if
    // graphdefaults put that value back.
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

}  // namespace
}  // namespace nebulark
