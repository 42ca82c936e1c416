// SPDX-License-Identifier: MIT
// present_test.cpp - the window's picture: how each side is scaled (an even share for every picture pixel, whole
// factors exact), and the picture kept up to date area by area: after any
// sequence of partial changes, colour changes, resizes and full-screen
// switches, what reached the display is the frame scaled, with its black bars.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "backends/sdl/present.h"
#include "draw/state.h"

namespace nebulark::platform {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kUnsent = 0x12345678u;  // what a window shows where nothing was sent

// One side of the scale at every length from 320 to 3840 drawable pixels for
// the 640 columns, and from 240 to 2160 for the 480 rows: each drawable pixel's
// weights add up to one; every picture pixel gets an even share of the
// drawable (m / n drawable pixels, to the rounding of the weights), so none is dropped or drawn
// wider than the others; growing, a pixel edge is blended over one drawable
// pixel at most (two taps at most); at whole factors the scale is
// nearest-pixel sampling.
TEST(AxisScale, EveryPicturePixelGetsAnEvenShareAtEveryLength) {
    struct Side {
        int n, from, to;
    };
    for (const Side side : {Side{640, 320, 3840}, Side{480, 240, 2160}}) {
        const int n = side.n;
        for (int m = side.from; m <= side.to; ++m) {
            const AxisScale scale(n, m);
            ASSERT_EQ(scale.size(), m);
            std::vector<long> share(static_cast<std::size_t>(n), 0);
            int last_source = 0;
            for (int d = 0; d < m; ++d) {
                int sum = 0;
                const long taps = scale.end(d) - scale.begin(d);
                ASSERT_GE(taps, 1) << m << ", pixel " << d;
                if (m >= n) {
                    ASSERT_LE(taps, 2) << m << ", pixel " << d;
                }
                for (const AxisScale::Tap* t = scale.begin(d); t != scale.end(d); ++t) {
                    ASSERT_TRUE(t->source >= last_source && t->source < n) << m << ", pixel " << d;
                    ASSERT_GT(t->weight, 0);
                    last_source = t->source;
                    sum += t->weight;
                    share[static_cast<std::size_t>(t->source)] += t->weight;
                }
                ASSERT_EQ(sum, AxisScale::kOne) << m << ", pixel " << d;
            }
            const double even = static_cast<double>(m) / n;
            for (int p = 0; p < n; ++p) {
                const double got = static_cast<double>(share[static_cast<std::size_t>(p)]) / AxisScale::kOne;
                ASSERT_NEAR(got, even, 0.02) << "length " << m << ", picture pixel " << p;
            }
            ASSERT_EQ(scale.nearest(), m % n == 0) << m;
            if (m % n == 0) {
                for (int d = 0; d < m; ++d) ASSERT_EQ(scale.begin(d)->source, d / (m / n)) << m << ", pixel " << d;
            }
        }
    }
}

// A frame and its colours, as the runtime hands them over.
struct Frame {
    std::vector<std::uint8_t> colours = std::vector<std::uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
    std::array<std::uint32_t, 16> palette = detail::palette_argb();

    void fill(int x, int y, int w, int h, int colour) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                colours[static_cast<std::size_t>(j * SCREEN_WIDTH + i)] = static_cast<std::uint8_t>(colour);
    }
    void background(int colour) { palette[0] = palette[static_cast<std::size_t>(colour)]; }
};

// A window: its surface (drawn into by WindowPicture, rows `pitch` apart) and
// the display, which only ever receives the rectangles update() returns.
struct Window {
    int w, h, pitch;
    std::vector<std::uint32_t> surface;
    std::vector<std::uint32_t> display;

    Window(int width, int height)
        : w(width),
          h(height),
          pitch(width + 7),
          surface(static_cast<std::size_t>(pitch * height), kUnsent),
          display(static_cast<std::size_t>(width * height), kUnsent) {}

    Drawable drawable() { return {surface.data(), w, h, pitch, kBlack}; }

    // One present; returns the number of pixels sent.
    long show(WindowPicture& picture, const Frame& frame, bool whole = false) {
        long sent = 0;
        for (const Rect& r : picture.update(drawable(), frame.colours.data(), frame.palette, whole)) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h)
                << "rectangle " << r.x << "," << r.y << " " << r.w << "x" << r.h << " in " << w << "x" << h;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    display[static_cast<std::size_t>(y * w + x)] = surface[static_cast<std::size_t>(y * pitch + x)];
            sent += static_cast<long>(r.w) * r.h;
        }
        return sent;
    }

    // The first pixel where the display differs from the frame scaled as a
    // whole into a fresh drawable of the window's size; an empty string when
    // there is none.
    std::string first_difference(const Frame& frame, ScaleMode mode) const {
        std::vector<std::uint32_t> fresh(static_cast<std::size_t>(w * h), kUnsent);
        WindowPicture whole(mode);
        whole.update({fresh.data(), w, h, w, kBlack}, frame.colours.data(), frame.palette, true);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t want = fresh[static_cast<std::size_t>(y * w + x)];
                const std::uint32_t got = display[static_cast<std::size_t>(y * w + x)];
                if (got != want) {
                    char text[96];
                    std::snprintf(text, sizeof text, "window %dx%d, pixel (%d,%d): %08X, not %08X", w, h, x, y,
                                  static_cast<unsigned>(got), static_cast<unsigned>(want));
                    return text;
                }
            }
        }
        return "";
    }
    std::uint32_t at(int x, int y) const { return display[static_cast<std::size_t>(y * w + x)]; }
};

// Whole factors are nearest-pixel sampling: each picture pixel an exact block.
TEST(WindowPicture, WholeFactorsShowEachPixelAsASharpBlock) {
    for (ScaleMode mode : {ScaleMode::fit, ScaleMode::integer}) {
        WindowPicture picture(mode);
        Frame frame;
        frame.fill(10, 20, 1, 1, 14);
        frame.fill(11, 20, 1, 1, 1);
        Window window(1920, 1440);
        window.show(picture, frame);
        for (int y = 0; y < 1440; ++y) {
            for (int x = 0; x < 1920; ++x) {
                const std::size_t source = static_cast<std::size_t>(y / 3 * SCREEN_WIDTH + x / 3);
                const std::uint32_t want = frame.palette[frame.colours[source]];
                ASSERT_EQ(window.at(x, y), want) << x << "," << y;
            }
        }
    }
}

// Fitted to 1024 x 768 (a projector), a yellow pixel on black grows into a
// block of one or two pure yellow pixels each way, with blended pixels only
// at its edge; shrunk to 320 x 240, a one-pixel white stroke still shows, grey,
// where nearest sampling would have dropped every other column.
TEST(WindowPicture, FittedPictureStaysSharpAndShrunkStrokesFadeInsteadOfVanishing) {
    Frame frame;
    frame.fill(100, 100, 1, 1, 14);
    WindowPicture grown(ScaleMode::fit);
    Window projector(1024, 768);
    projector.show(grown, frame);
    const std::uint32_t yellow = frame.palette[14];
    int pure = 0, blended = 0;
    for (int y = 150; y < 175; ++y) {
        for (int x = 150; x < 175; ++x) {
            const std::uint32_t p = projector.at(x, y);
            pure += p == yellow;
            blended += p != yellow && p != kBlack;
        }
    }
    EXPECT_GE(pure, 1);
    EXPECT_LE(pure, 4);
    EXPECT_LE(blended, 8) << "the edge of the block is one pixel wide";

    for (int column : {200, 201}) {
        Frame stroke;
        stroke.fill(column, 0, 1, SCREEN_HEIGHT, 15);
        WindowPicture shrunk(ScaleMode::fit);
        Window small(320, 240);
        small.show(shrunk, stroke);
        const std::uint32_t p = small.at(100, 120);
        EXPECT_NE(p, kBlack) << "column " << column << " vanished";
        EXPECT_NE(p, stroke.palette[15]) << "column " << column << " is not averaged with its neighbour";
        EXPECT_EQ(p & 0xFFu, (p >> 8) & 0xFFu) << "grey, channel by channel";
    }
}

TEST(WindowPicture, OnlyTheChangedAreasAreScaledAndSent) {
    WindowPicture picture(ScaleMode::integer);
    Frame frame;
    Window window(1280, 960);
    frame.fill(100, 100, 200, 100, 9);
    EXPECT_EQ(window.show(picture, frame), 1280L * 960) << "a new window gets all of it";
    EXPECT_EQ(window.first_difference(frame, ScaleMode::integer), "");

    EXPECT_EQ(window.show(picture, frame), 0) << "an unchanged frame sends nothing";

    // One pixel: one tile of 32 x 16, scaled by 2.
    frame.fill(639, 479, 1, 1, 14);
    EXPECT_EQ(window.show(picture, frame), 64L * 32);
    EXPECT_EQ(window.first_difference(frame, ScaleMode::integer), "");

    // Drawn and erased within one frame: nothing to send.
    frame.fill(300, 300, 5, 5, 15);
    frame.fill(300, 300, 5, 5, 0);
    EXPECT_EQ(window.show(picture, frame), 0);

    // Four small marks at the corners, like the border trail's circles: four
    // tiles, not the band across the screen between them.
    frame.fill(0, 0, 3, 3, 13);
    frame.fill(636, 0, 3, 3, 13);
    frame.fill(0, 476, 3, 3, 13);
    frame.fill(636, 476, 3, 3, 13);
    EXPECT_EQ(window.show(picture, frame), 4 * 64L * 32);
    EXPECT_EQ(window.first_difference(frame, ScaleMode::integer), "");

    // A new background colour changes every pixel of colour 0.
    frame.background(8);
    EXPECT_EQ(window.show(picture, frame), 1280L * 960);
    EXPECT_EQ(window.first_difference(frame, ScaleMode::integer), "");
}

TEST(WindowPicture, ExposedWindowGetsEverythingAgain) {
    WindowPicture picture(ScaleMode::integer);
    Frame frame;
    frame.fill(10, 10, 50, 50, 4);
    Window window(1500, 1000);
    window.show(picture, frame);
    std::fill(window.display.begin(), window.display.end(), kUnsent);
    EXPECT_EQ(window.show(picture, frame, true), 1500L * 1000);
    EXPECT_EQ(window.first_difference(frame, ScaleMode::integer), "");
}

// Random marks frame after frame in each of the sizes a window goes through:
// resized larger, switched to full screen and back, shrunk below the picture.
// Each size is a new surface, full of whatever was there before. Sent area by
// area, the display ends up as the frame scaled as a whole.
TEST(WindowPicture, DisplayMatchesTheScaledFrameThroughChangesResizesAndFullScreen) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1280, 960},  {1500, 1000}, {1920, 1080}, {1280, 960},
                          {1920, 1440}, {660, 490},   {500, 400},   {320, 240}};
    for (ScaleMode mode : {ScaleMode::fit, ScaleMode::integer}) {
        WindowPicture picture(mode);
        Frame frame;
        std::mt19937 random(16);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        long changed_frames = 0, partial_sends = 0;
        for (const Size& size : sizes) {
            Window window(size.w, size.h);
            window.show(picture, frame);
            ASSERT_EQ(window.first_difference(frame, mode), "") << "after the switch to " << size.w << "x" << size.h;
            for (int step = 0; step < 25; ++step) {
                const int marks = 1 + pick(4);
                for (int m = 0; m < marks; ++m) {
                    const int x = pick(SCREEN_WIDTH), y = pick(SCREEN_HEIGHT);
                    const int w = 1 + pick(std::min(60, SCREEN_WIDTH - x));
                    const int h = 1 + pick(std::min(40, SCREEN_HEIGHT - y));
                    frame.fill(x, y, w, h, pick(16));
                }
                if (step == 12) frame.background(pick(16));
                const long sent = window.show(picture, frame);
                ++changed_frames;
                partial_sends += sent < static_cast<long>(size.w) * size.h;
                ASSERT_EQ(window.first_difference(frame, mode), "") << "step " << step;
            }
        }
        EXPECT_GT(partial_sends, changed_frames * 3 / 4) << "most frames send only a part of the window";
    }
}

TEST(FrameChanges, ScatteredChangesBecomeOneRectangleAroundThem) {
    FrameChanges changes;
    Frame frame;
    changes.take(frame.colours.data(), frame.palette);
    // A changed pixel in every third tile of every other row of tiles: 105
    // separate tiles, too many to send one by one.
    for (int ty = 0; ty < 30; ty += 2)
        for (int tx = 0; tx < 20; tx += 3) frame.fill(tx * 32 + 5, ty * 16 + 3, 1, 1, 15);
    const std::vector<Rect>& rects = changes.take(frame.colours.data(), frame.palette);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (Rect{0, 0, 19 * 32, 29 * 16}));
}

}  // namespace
}  // namespace nebulark::platform
