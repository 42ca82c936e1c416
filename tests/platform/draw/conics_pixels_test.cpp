// SPDX-License-Identifier: MIT
// conics_pixels_test.cpp - the exact pixels of the curves, slices and lines on
// a table of cases: angles across 0 and 360 degrees, tiny and huge radii, both
// thicknesses, clipped and unclipped. The hashes are those of the straight
// per-pixel angle test these operations were first written with, so a faster
// way of drawing them must give the very same pictures, and the same pixel
// counts charged to the clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "draw/framebuffer.h"
#include "draw/state.h"
#include "platform.h"

namespace nebulark {
namespace {

// FNV-1a over the colour numbers of the whole screen.
std::uint64_t screen_hash() {
    std::uint64_t h = 1469598103934665603ull;
    for (auto p : detail::fb().px) {
        h ^= p;
        h *= 1099511628211ull;
    }
    return h;
}

struct Case {
    const char* what;
    std::function<void()> draw;
    std::uint64_t hash;      // of the screen after draw()
    double charged_ms;       // virtual time charged at 1,000,000 pixels per second
};

// A viewport that cuts through the middle of the shapes.
void clip_box() { setviewport(150, 100, 420, 330, 1); }

std::vector<Case> cases() {
    return {
        {"arc across 0 degrees", [] { arc(320, 240, 300, 60, 100); }, 0x4a7f6240aeaa2e18ull, 0.183000},
        {"arc 270 to 90", [] { arc(320, 240, 270, 90, 150); }, 0xc3024445dcaf1354ull, 0.425000},
        {"arc of one degree", [] { arc(320, 240, 44, 45, 200); }, 0xb23c143450c1e899ull, 0.002000},
        {"arc of zero extent", [] { arc(320, 240, 45, 45, 200); }, 0xbbbb18dffe854383ull, 0.000000},
        {"arc with negative and large angles", [] { arc(320, 240, -30, 400, 120); }, 0x42278bf144d1d7a3ull, 0.680000},
        {"arc on multiples of 45", [] { arc(320, 240, 45, 135, 90); arc(320, 240, 180, 315, 60); }, 0x2038d84f7a06fa3aull, 0.255000},
        {"thick arc", [] { setlinestyle(0, 0, 3); arc(320, 240, 10, 350, 80); }, 0x2d367d46f484e328ull, 1.391000},
        {"thick arc across 0", [] { setlinestyle(0, 0, 3); arc(320, 240, 330, 30, 200); }, 0x100fed16ad45f8c0ull, 0.617000},
        {"ellipse halves", [] { ellipse(320, 240, 0, 180, 250, 60); ellipse(320, 240, 180, 360, 200, 120); }, 0x8ace05165c08ff57ull, 0.982000},
        {"ellipse flat and tall", [] { ellipse(320, 240, 20, 160, 300, 3); ellipse(320, 240, 100, 260, 2, 230); }, 0x8100ad7b6bcfb414ull, 0.972000},
        {"thick ellipse of many steps",
         [] {
             setlinestyle(0, 0, 3);
             for (int a = 0; a <= 180; a += 7) ellipse(320, 240, a, a + 90, 180 + a / 3, 90);
         },
         0xa4a10a21622b873aull, 17.744000},
        {"tiny radii", [] { for (int r = 0; r < 4; ++r) { arc(100 + 20 * r, 100, 30, 200, r); ellipse(100 + 20 * r, 150, 300, 100, r, r + 1); } }, 0x9f7d98f5a992e603ull, 0.040000},
        {"huge radius, centre off screen", [] { arc(320, 100000, 89, 91, 99800); }, 0x5abc964a373e7cbbull, 0.640000},
        {"huge ellipse through the screen", [] { ellipse(-20000, 240, 350, 10, 20300, 5000); }, 0xd86f96667bfd4771ull, 0.480000},
        {"clipped arc", [] { clip_box(); arc(120, 120, 200, 100, 150); }, 0x6d25e6e5d99133adull, 0.254000},
        {"clipped thick ellipse", [] { clip_box(); setlinestyle(0, 0, 3); ellipse(135, 115, 60, 300, 200, 140); }, 0x8842d0d43c12450full, 0.152000},
        {"arcs about the top and the bottom",
         [] {
             arc(320, 240, 80, 100, 200);
             arc(320, 240, 260, 280, 200);
             ellipse(320, 240, 89, 91, 300, 50);
             ellipse(320, 240, 269, 271, 50, 230);
         },
         0x2d446b7f7a544cb7ull, 0.150000},
        {"half turns from the top and across 0",
         [] {
             ellipse(320, 240, 90, 270, 200, 150);
             setlinestyle(0, 0, 3);
             ellipse(320, 240, 270, 90, 150, 200);
             arc(320, 240, 355, 5, 230);
         },
         0xec1154cf7b44f0e0ull, 2.223000},
        {"solid slice across 0", [] { setfillstyle(1, 4); sector(320, 240, 315, 45, 150, 100); }, 0x749d7cb7625a7527ull, 12.262000},
        {"patterned slices",
         [] {
             for (int p = 2; p < 12; ++p) {
                 setfillstyle(p, p);
                 setcolor(15 - p);
                 sector(320, 240, p * 36, p * 36 + 30, 220, 200);
             }
         },
         0xef8d0272850ca1c8ull, 120.820000},
        {"slice over half", [] { setfillstyle(7, 2); sector(320, 240, 100, 20, 180, 180); }, 0x0fcbd543d3fcdf7full, 80.778000},
        {"thick slice, clipped", [] { clip_box(); setlinestyle(0, 0, 3); setfillstyle(9, 14); sector(140, 140, 20, 250, 160, 120); }, 0x87d2691f295df6b4ull, 37.749000},
        {"whole slice", [] { setfillstyle(11, 3); sector(320, 240, 0, 360, 100, 80); }, 0x0c6fecfd46e87c18ull, 25.929000},
        {"tiny slices", [] { setfillstyle(1, 5); for (int r = 0; r < 4; ++r) sector(100 + 20 * r, 300, 10, 100, r, r); }, 0x53cc9eea4fb1d9f3ull, 0.050000},
        {"whole outlines cut unevenly by the clip",
         [] {
             setviewport(40, 30, 600, 400, 1);
             circle(100, 60, 90);
             ellipse(300, 380, 0, 360, 250, 40);
             setlinestyle(0, 0, 3);
             circle(500, -20, 130);
             ellipse(-30, 200, 0, 360, 60, 300);
             circle(280, 185, 3000);
         },
         0xc9b5979cd0749c3aull, 2.661000},
        {"circles thin and thick", [] { circle(320, 240, 150); setlinestyle(0, 0, 3); circle(320, 240, 100); }, 0x5bd198ecf833e253ull, 2.644000},
        {"discs of concentric circles, cut at the edges",
         [] {
             for (int c = 0; c < 5; ++c) {
                 setcolor(c + 1);
                 for (int r = 0; r < 45 + 70 * c; ++r) circle(320, 240, r);
             }
         },
         0x6c7190fe2e6808d6ull, 569.088000},
        {"an ellipse swept a few degrees at a time, thin and thick",
         [] {
             for (int thickness : {1, 3}) {
                 setlinestyle(0, 0, thickness);
                 for (int k = 0; k <= 180; k += 3) {
                     ellipse(320, 240, 0, k, 300, 230);
                     setcolor(k);
                     ellipse(320, 240, 180, 180 + k, 300, 230);
                     setcolor(k);
                 }
             }
         },
         0x32fed707e4adfcaaull, 193.504000},
        {"arcs swept round a clipped circle",
         [] {
             clip_box();
             setlinestyle(0, 0, 3);
             for (int k = 0; k < 360; k += 9) {
                 setcolor(k);
                 arc(200, 200, k, k + 100, 120);
             }
         },
         0x00de900f34a87a2dull, 9.717000},
        {"hairlines clipped at both ends, steep and flat",
         [] {
             clip_box();
             for (int k = -300; k <= 300; k += 37) {
                 line(-100, k, 400, 200 - k);
                 line(k, -100, 200 - k, 400);
             }
         },
         0x4a6d19ade556251full, 8.111000},
        {"thin lines every way",
         [] {
             for (int a = 0; a < 64; ++a) line(320, 240, 320 + (a * 37) % 700 - 350, 240 + (a * 53) % 500 - 250);
         },
         0xcc40d065e90cda58ull, 13.669000},
        {"thick and dotted lines",
         [] {
             setlinestyle(0, 0, 3);
             for (int a = 0; a < 32; ++a) line(10 + a * 19, 10, 630 - a * 7, 470);
             setlinestyle(1, 0, 3);
             for (int a = 0; a < 32; ++a) line(10, 20 + a * 14, 630, 460 - a * 9);
         },
         0x61d112bde6516834ull, 75.834000},
        {"thick rectangles and polygons, clipped",
         [] {
             clip_box();
             setlinestyle(3, 0, 3);
             rectangle(-10, 20, 200, 300);
             const int poly[] = {0, 0, 250, 40, 60, 200, 300, 230, 0, 0};
             setlinestyle(0, 0, 3);
             drawpoly(5, poly);
         },
         0x2f7eb5795b9f1219ull, 3.544000},
    };
}

class RasterPixels : public ::testing::Test {
protected:
    void SetUp() override {
        detail::reset_graphics();
        detail::reset_clock();
        detail::set_draw_rate(1'000'000);
    }
    void TearDown() override { detail::set_draw_rate(platform::kDefaultDrawRate); }
};

// Each case three times over: a shape drawn for the first time is worked out
// row by row, and one drawn again comes from what was kept of it, which must
// give the same pixels and the same time.
TEST_F(RasterPixels, CurvesSlicesAndLinesDrawTheirKnownPixels) {
    const bool record = std::getenv("NEBULARK_RECORD_HASHES") != nullptr;
    for (int pass = 1; pass <= 3; ++pass) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.what) + ", pass " + std::to_string(pass));
            detail::reset_graphics();
            detail::reset_clock();
            setcolor(15);
            c.draw();
            const double charged = detail::now_ms();
            if (record) {
                if (pass == 1) {
                    std::printf("        %s: 0x%016llxull, %.6f\n", c.what,
                                static_cast<unsigned long long>(screen_hash()), charged);
                }
                continue;
            }
            EXPECT_EQ(screen_hash(), c.hash);
            EXPECT_DOUBLE_EQ(charged, c.charged_ms);
        }
    }
}

// Animations hold a picture by drawing the same curve again and again; a
// repeat may skip its writes, but never its time, and never a pixel that
// something else changed in between.
TEST_F(RasterPixels, RepeatedCurvesChargeTheirTimeAndRedrawWhatChanged) {
    setcolor(15);
    circle(320, 240, 100);
    const double once = detail::now_ms();
    for (int i = 0; i < 3; ++i) circle(320, 240, 100);
    EXPECT_DOUBLE_EQ(detail::now_ms(), 4 * once);

    putpixel(420, 240, 4);  // on the circle
    circle(320, 240, 100);
    EXPECT_EQ(getpixel(420, 240), 15);

    setcolor(2);
    circle(320, 240, 100);
    EXPECT_EQ(getpixel(420, 240), 2);

    clearviewport();
    circle(320, 240, 100);
    EXPECT_EQ(getpixel(420, 240), 2);

    clearviewport();
    setviewport(0, 0, 400, 479, 1);  // cuts off the circle's right side
    circle(320, 240, 100);
    setviewport(0, 0, 639, 479, 1);
    EXPECT_EQ(getpixel(420, 240), 0);
    circle(320, 240, 100);
    EXPECT_EQ(getpixel(420, 240), 2);

    // A slice, then the same slice in another fill style.
    setfillstyle(1, 5);
    sector(320, 240, 0, 90, 80, 80);
    EXPECT_EQ(getpixel(350, 220), 5);
    setfillstyle(1, 6);
    sector(320, 240, 0, 90, 80, 80);
    EXPECT_EQ(getpixel(350, 220), 6);
}

}  // namespace
}  // namespace nebulark
