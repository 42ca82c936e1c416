// SPDX-License-Identifier: MIT
// fit_test.cpp - where the window and the page put the picture, and the whole
// factor they enlarge it by before smoothing it to that place.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/common/fit.h"

namespace nebulark::platform {
namespace {

TEST(PictureRect, FitsTheShapeOrTheLargestWholeFactorCentred) {
    struct Case {
        int w, h;
        ScaleMode mode;
        Rect expected;
    };
    constexpr ScaleMode fit = ScaleMode::fit, integer = ScaleMode::integer;
    const Case cases[] = {
        {640, 480, integer, {0, 0, 640, 480}},       {1280, 960, integer, {0, 0, 1280, 960}},
        {1500, 1000, integer, {110, 20, 1280, 960}}, {1919, 1079, integer, {319, 59, 1280, 960}},
        {1920, 1080, integer, {320, 60, 1280, 960}}, {1000, 700, integer, {180, 110, 640, 480}},
        {500, 400, integer, {0, 12, 500, 375}},      {400, 400, integer, {0, 50, 400, 300}},
        {320, 240, integer, {0, 0, 320, 240}},       {1, 1, integer, {0, 0, 1, 1}},
        {1920, 1080, fit, {240, 0, 1440, 1080}},     {1024, 768, fit, {0, 0, 1024, 768}},
        {1366, 768, fit, {171, 0, 1024, 768}},       {1280, 800, fit, {107, 0, 1066, 800}},
        {390, 844, fit, {0, 276, 390, 292}},         {1280, 960, fit, {0, 0, 1280, 960}},
        {500, 400, fit, {0, 12, 500, 375}},          {0, 0, fit, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture_rect(c.w, c.h, c.mode), c.expected)
            << c.w << " x " << c.h << (c.mode == fit ? " fit" : " integer");
    }
}

// At every window size from 320 x 240 to 3840 x 2160 the fitted picture lies
// inside the window, touches two opposite sides and keeps its shape.
TEST(PictureRect, FittedPictureIsNeverCutAndFillsOneSide) {
    for (int h = 240; h <= 2160; ++h) {
        for (int w = 320; w <= 3840; ++w) {
            const Rect r = picture_rect(w, h, ScaleMode::fit);
            const bool inside = r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h;
            const bool fills = r.w == w || r.h == h;
            // Within a pixel of 4:3, and centred within a pixel.
            const bool shape = std::abs(r.w * 3 - r.h * 4) < 4 + 3;
            const bool centred = std::abs(r.x - (w - r.x - r.w)) <= 1 && std::abs(r.y - (h - r.y - r.h)) <= 1;
            if (!(inside && fills && shape && centred)) {
                FAIL() << w << " x " << h << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            }
        }
    }
}

// Between 1x and 2x the picture is smoothed down from twice its size, never
// up from its own (which blurs each edge over up to two screen pixels).
TEST(SharpFactor, WholeFactorsAsTheyAreAtLeastTwoBetweenAndNoneBelowThePicture) {
    struct Case {
        Rect place;
        int factor;
    };
    const Case cases[] = {
        {{0, 0, 640, 480}, 1},   {{0, 0, 1280, 960}, 2},  {{0, 0, 1920, 1440}, 3},
        {{0, 0, 641, 480}, 2},   {{0, 0, 960, 720}, 2},   {{0, 0, 1024, 768}, 2},
        {{240, 0, 1440, 1080}, 2}, {{0, 0, 1300, 975}, 2}, {{0, 0, 2000, 1500}, 3},
        {{0, 0, 639, 479}, 0},   {{0, 12, 500, 375}, 0},  {{0, 0, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sharp_factor(c.place), c.factor) << c.place.w << " x " << c.place.h;
    }
}

}  // namespace
}  // namespace nebulark::platform
