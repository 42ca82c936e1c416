// SPDX-License-Identifier: MIT
// painter_test.cpp - the Painter as the one gate of every pixel: whatever a
// writer is asked, it writes nothing outside its clip rectangle, and counts
// exactly the pixels it wrote.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "draw/painter.h"
#include "draw/state.h"
#include "platform.h"

namespace nebulark {
namespace {

using detail::Clip;
using detail::i64;
using detail::Painter;
using detail::QuarterPixel;
using detail::EighthPixel;

// A quarter ring of radius 30 round its centre, row by row.
std::vector<QuarterPixel> quarter_ring() {
    std::vector<QuarterPixel> q;
    for (int d = 0; d <= 30; ++d) {
        for (int x = 0; x <= 30; ++x) {
            const int r2 = x * x + d * d;
            // The ring is one pixel thick: squared distances from 841 to 900 are kept, which on
            // the axis x = 0 leaves d = 29 and d = 30.
            if (r2 >= 29 * 29 && r2 <= 30 * 30) {
                // Both values are framebuffer offsets from the centre, to (x, d) and to (-x, d).
                // Subtracting them instead of adding gives the two images above the centre. For x
                // = 3, d = 2 they are 1283 and 1277.
                q.push_back({d * SCREEN_WIDTH + x, d * SCREEN_WIDTH - x});
            }
        }
    }
    return q;
}

// The eighth of a ring of radius 30 next to its poles (x <= d), from the pole
// down; with the centre, a pixel on the axis and one on the diagonal, whose
// images coincide.
std::vector<EighthPixel> eighth_ring() {
    std::vector<EighthPixel> q;
    // No pixel qualifies below d = 21, where x = 21 still gives 441 + 441 = 882. The largest d is
    // therefore 30 and the largest x is 21.
    for (int d = 30; d >= 0; --d) {
        for (int x = 0; x <= d; ++x) {
            const int r2 = x * x + d * d;
            // The casts are required, because braces do not allow an int variable to narrow to
            // int16_t.
            if (r2 >= 29 * 29 && r2 <= 30 * 30) q.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(d)});
        }
    }
    return q;
}

// Every writer, with arguments inside, across and far outside the clip
// rectangle (200, 150) to (439, 329).
TEST(PainterGate, EveryWriterStaysInsideItsClipAndCountsWhatItWrote) {
    // The bounds are inclusive, as the inside test further down has them: 240 by 180 pixels.
    const Clip clip{200, 150, 439, 329, 0, 0};
    // The tables from here on are static so that the lambdas in the cases can use them without
    // capturing them.
    static const std::vector<QuarterPixel> ring = quarter_ring();
    // The centre, a pixel of row 0 and one on the axis: images that coincide.
    static const std::vector<QuarterPixel> dot = {{0, 0}, {1, -1}, {SCREEN_WIDTH, SCREEN_WIDTH}};
    static const std::vector<EighthPixel> eighth = eighth_ring();
    // reach covers the largest d of the list and spread the largest x, so the ring takes 30 and
    // 21. The result points into q, which must outlive it.
    static const auto whole = [](const std::vector<EighthPixel>& q, i64 reach, i64 spread) {
        return detail::Eighth{q.data(), q.size(), reach, spread, detail::distinct_pixels(q.data(), q.size())};
    };
    // A pole, an ordinary pixel, one on the diagonal and the centre. Mirrored into all eighths
    // they give 4, 8, 4 and 1 different pixels, 17 in all.
    static const std::vector<EighthPixel> corners = {{0, 7}, {3, 7}, {7, 7}, {0, 0}};
    static const std::uint8_t checks[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    // dxs and dys are paired by index. The last three points lie within 100 by 60 of the centre,
    // which is why the second points call starts at index 5 with smaller bounds.
    static const std::vector<std::int16_t> dxs = {-300, -5, 0, 5, 300, 100, -100, 0};
    static const std::vector<std::int16_t> dys = {0, -200, 3, 200, 7, -60, 60, 0};
    // The same points as framebuffer offsets, built from dxs and dys, which must therefore be
    // defined first. Index 5 gives -60 * 640 + 100 = -38300.
    static const std::vector<std::int32_t> offsets = [] {
        std::vector<std::int32_t> o;
        for (std::size_t i = 0; i < dxs.size(); ++i) o.push_back(dys[i] * SCREEN_WIDTH + dxs[i]);
        return o;
    }();
    using Call = std::function<void(Painter&)>;
    struct Case {
        const char* what;
        std::vector<Call> calls;
    };
    // Coordinates here are screen coordinates, some of them too large for 32 bits. A call may miss
    // the clip completely, like the span in row 149, one above the first allowed row.
    const std::vector<Case> cases = {
        {"pixels",
         {[](Painter& p) { p.pixel(300, 200); }, [](Painter& p) { p.pixel(199, 200); },
          [](Painter& p) { p.pixel(439, 329); }, [](Painter& p) { p.pixel(-1'000'000'000'000, 9'999'999'999); }}},
        {"spans",
         {[](Painter& p) { p.span(-1'000'000, 1'000'000, 200); }, [](Painter& p) { p.span(0, 639, 149); },
          [](Painter& p) { p.span(190, 203, 160); }, [](Painter& p) { p.span(436, 445, 161); },
          [](Painter& p) { p.span(250, 251, 329); }}},
        {"columns",
         {[](Painter& p) { p.column(195, 205, -10'000, 10'000); }, [](Painter& p) { p.column(430, 460, 100, 200); },
          [](Painter& p) { p.column(300, 302, 320, 400); }, [](Painter& p) { p.column(100, 102, 0, 479); }}},
        {"row pairs",
         {[](Painter& p) { p.row_pair(-50, 210, 430, 900, 100, 160); },
          [](Painter& p) { p.row_pair(0, 640, 1, 0, 329, 330); },
          [](Painter& p) { p.row_pair(250, 260, 270, 280, -1, 200); }}},
        {"bit and ink rows",
         {[](Painter& p) { p.bit_row(196, 151, 0xF0F, 12); }, [](Painter& p) { p.bit_row(434, 153, 0xFFF, 12); },
          [](Painter& p) { p.bit_row(-1'000'000, 152, 0xFF, 8); }, [](Painter& p) { p.ink_row(196, 154, 0xF0F, 12); },
          [](Painter& p) { p.ink_row(9'000'000'000, 155, 0xFF, 8); }, [](Painter& p) { p.ink_row(434, 149, 0xFFF, 12); }}},
        {"patterns",
         {[](Painter& p) { p.pattern_span(-100, 1000, 200, checks, 4); },
          [](Painter& p) { p.pattern_rows(-20, 152, checks, 4); },
          [](Painter& p) { p.pattern_rows(320, 10'000, checks, 4); },
          [](Painter& p) { p.pattern_pixel(199, 250, checks, 4); }, [](Painter& p) { p.pattern_pixel(200, 250, checks, 4); }}},
        {"thin lines",
         {[](Painter& p) { p.line(-1000, -700, 1640, 1180); }, [](Painter& p) { p.line(100, 329, 900, 340); },
          [](Painter& p) { p.line(320, -5'000'000'000, 321, 5'000'000'000); },
          [](Painter& p) { p.line(0, 0, 100, 100); }}},
        {"styled and thick lines",
         {[](Painter& p) { p.line(-1000, 200, 1640, 260, 0xF0F0, -1, 3); },
          [](Painter& p) { p.line(300, -100, 310, 900, 0xFFFF, -1, 3); },
          [](Painter& p) { p.line(199, 100, 199, 400, 0xFFFF, 0, 3); },
          [](Painter& p) { p.line(150, 330, 500, 330, 0xFFFF, -2, 3); }}},
        {"mirrored quarters",
         {[](Painter& p) { p.mirrored(320, 240, ring.data(), ring.size(), true, true, false, 30, 0, 30); },
          [](Painter& p) { p.mirrored(205, 240, ring.data(), ring.size(), true, true, true, 30, 0, 30); },
          [](Painter& p) { p.mirrored(320, 155, ring.data(), ring.size(), true, false, false, 30, 0, 30); },
          [](Painter& p) { p.mirrored(400, 320, ring.data(), ring.size(), false, true, false, 30, 0, 30); },
          [](Painter& p) { p.mirrored(-5000, 240, ring.data(), ring.size(), true, true, false, 30, 0, 30); },
          [](Painter& p) { p.mirrored(320, 300, ring.data(), ring.size(), true, false, true, 30, 0, 30); },
          [](Painter& p) { p.mirrored(320, 180, ring.data(), ring.size(), false, true, false, 30, 0, 30); },
          [](Painter& p) { p.mirrored(320, 240, dot.data(), dot.size(), true, true, false, 1, 0, 1); },
          [](Painter& p) { p.mirrored(320, 240, dot.data(), dot.size(), true, false, false, 1, 0, 1); },
          [](Painter& p) { p.mirrored(320, 240, dot.data(), dot.size(), false, true, true, 1, 0, 1); },
          [](Painter& p) { p.mirrored(439, 329, dot.data(), dot.size(), true, true, false, 1, 0, 1); }}},
        {"eighths",
         {[](Painter& p) { p.eighths(320, 240, whole(eighth, 30, 21)); },
          [](Painter& p) { p.eighths(205, 240, whole(eighth, 30, 21)); },
          [](Painter& p) { p.eighths(320, 155, whole(eighth, 30, 21)); },
          [](Painter& p) { p.eighths(435, 325, whole(eighth, 31, 21)); },
          [](Painter& p) { p.eighths(-5000, 240, whole(eighth, 30, 21)); },
          [](Painter& p) { p.eighths(320, 240, whole(corners, 7, 7)); },
          [](Painter& p) { p.eighths(200, 150, whole(corners, 7, 7)); }}},
        {"points",
         {[](Painter& p) { p.points(320, 240, 300, 200, offsets.data(), dxs.data(), dys.data(), offsets.size()); },
          [](Painter& p) { p.points(320, 240, 100, 60, offsets.data() + 5, dxs.data() + 5, dys.data() + 5, 3); }}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each call alone, on a screen of colour 1, so that every pixel it
        // writes (in 9, 4 or 0) is a pixel it changed.
        int written = 0;
        for (std::size_t call = 0; call < c.calls.size(); ++call) {
            SCOPED_TRACE("call " + std::to_string(call + 1));
            detail::reset_graphics();
            detail::fb().px.fill(1);
            // The counter is read after the reset and the refill, and only its growth is compared,
            // so its starting value does not matter.
            const std::uint64_t before = detail::fb().writes;
            {
                // The inner block ends the Painter's life before the pixels and the counter are
                // examined.
                Painter p(9, clip);
                c.calls[call](p);
            }
            // The conditional below picks one of the two counters and increments it, so a changed
            // pixel is counted exactly once.
            int inside = 0, outside = 0;
            for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                for (int x = 0; x < SCREEN_WIDTH; ++x) {
                    if (detail::fb().px[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] == 1) continue;
                    (x >= clip.x0 && x <= clip.x1 && y >= clip.y0 && y <= clip.y1 ? inside : outside)++;
                }
            }
            EXPECT_EQ(outside, 0);
            // A pixel counted twice breaks this equality, which is what the coinciding images
            // test: the four mirror images of {0, 0} are a single pixel and may add only 1.
            EXPECT_EQ(detail::fb().writes - before, static_cast<std::uint64_t>(inside));
            written += inside;
        }
        // Without this a writer that drew nothing would pass both checks above. The sum is taken
        // over the whole case because single calls may write nothing.
        EXPECT_GT(written, 0);
    }
}

// A clip handed to a Painter beyond the screen is cut to the screen.
TEST(PainterGate, AClipBeyondTheScreenIsCutToIt) {
    detail::reset_graphics();
    {
        Painter p(7, Clip{-100, -100, 10'000, 10'000, 0, 0});
        // Uncut, x = 700 in the last row would be index 306560 + 700 = 307260, past the last pixel
        // at 307199, and x = -50 would fall into the row above.
        p.span(-50, 700, 479);
        p.column(639, 700, 470, 600);
        // Of the three calls only this diagonal passes through (0, 0), so the check of px[0] rests
        // on it. The bottom right corner is covered by both the span and the column.
        p.line(-100, -100, 10'000, 10'000);
    }
    EXPECT_EQ(detail::fb().px[479 * SCREEN_WIDTH + 639], 7);
    EXPECT_EQ(detail::fb().px[0], 7);
}

}  // namespace
}  // namespace nebulark
