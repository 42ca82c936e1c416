// present_test.cpp - the window's picture kept up to date area by area: after
// any sequence of partial changes, colour changes, resizes and full-screen
// switches, what reached the display is the frame scaled, with its black bars.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "draw/state.h"
#include "backends/sdl/present.h"

namespace nebulark::platform {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kUnsent = 0x12345678u;  // what a window shows where nothing was sent

TEST(PictureRect, LargestWholeFactorCentredOrShrunkToFit) {
    struct Case {
        int w, h;
        Rect expected;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},       {1280, 960, {0, 0, 1280, 960}},
        {1500, 1000, {110, 20, 1280, 960}}, {1919, 1079, {319, 59, 1280, 960}},
        {1920, 1080, {320, 60, 1280, 960}}, {1000, 700, {180, 110, 640, 480}},
        {500, 400, {0, 12, 500, 375}},      {400, 400, {0, 50, 400, 300}},
        {320, 240, {0, 0, 320, 240}},       {1, 1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture_rect(c.w, c.h), c.expected) << c.w << " x " << c.h;
    }
}

// A frame and its colours, as the runtime hands them over.
struct Frame {
    std::vector<std::uint8_t> colours = std::vector<std::uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
    std::array<std::uint32_t, 16> palette = detail::palette_argb();

    void fill(int x, int y, int w, int h, int colour) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                colours[static_cast<std::size_t>(j * SCREEN_WIDTH + i)] = static_cast<std::uint8_t>(colour);
            }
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
        : w(width), h(height), pitch(width + 7),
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

    // The first pixel where the display differs from the frame scaled by
    // nearest-pixel sampling (the picture pixel under each window pixel's
    // centre) with black bars; an empty string when there is none.
    std::string first_difference(const Frame& frame) const {
        const Rect place = picture_rect(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint32_t want = kBlack;
                if (x >= place.x && x < place.x + place.w && y >= place.y && y < place.y + place.h) {
                    const int sx = static_cast<int>((x - place.x + 0.5) * SCREEN_WIDTH / place.w);
                    const int sy = static_cast<int>((y - place.y + 0.5) * SCREEN_HEIGHT / place.h);
                    want = frame.palette[frame.colours[static_cast<std::size_t>(sy * SCREEN_WIDTH + sx)]];
                }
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
};

TEST(WindowPicture, OnlyTheChangedAreasAreScaledAndSent) {
    WindowPicture picture;
    Frame frame;
    Window window(1280, 960);
    frame.fill(100, 100, 200, 100, 9);
    EXPECT_EQ(window.show(picture, frame), 1280L * 960) << "a new window gets all of it";
    EXPECT_EQ(window.first_difference(frame), "");

    EXPECT_EQ(window.show(picture, frame), 0) << "an unchanged frame sends nothing";

    // One pixel: one tile of 32 x 16, scaled by 2.
    frame.fill(639, 479, 1, 1, 14);
    EXPECT_EQ(window.show(picture, frame), 64L * 32);
    EXPECT_EQ(window.first_difference(frame), "");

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
    EXPECT_EQ(window.first_difference(frame), "");

    // A new background colour changes every pixel of colour 0.
    frame.background(8);
    EXPECT_EQ(window.show(picture, frame), 1280L * 960);
    EXPECT_EQ(window.first_difference(frame), "");
}

TEST(WindowPicture, ExposedWindowGetsEverythingAgain) {
    WindowPicture picture;
    Frame frame;
    frame.fill(10, 10, 50, 50, 4);
    Window window(1500, 1000);
    window.show(picture, frame);
    std::fill(window.display.begin(), window.display.end(), kUnsent);
    EXPECT_EQ(window.show(picture, frame, true), 1500L * 1000);
    EXPECT_EQ(window.first_difference(frame), "");
}

// Random marks frame after frame in each of the sizes a window goes through:
// resized larger, switched to full screen and back, shrunk below the picture.
// Each size is a new surface, full of whatever was there before.
TEST(WindowPicture, DisplayMatchesTheScaledFrameThroughChangesResizesAndFullScreen) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1280, 960}, {1500, 1000}, {1920, 1080}, {1280, 960},
                          {1920, 1440}, {660, 490},   {500, 400},   {320, 240}};
    WindowPicture picture;
    Frame frame;
    std::mt19937 random(16);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    long changed_frames = 0, partial_sends = 0;
    for (const Size& size : sizes) {
        Window window(size.w, size.h);
        window.show(picture, frame);
        ASSERT_EQ(window.first_difference(frame), "") << "after the switch to " << size.w << "x" << size.h;
        for (int step = 0; step < 25; ++step) {
            const int marks = 1 + pick(4);
            for (int m = 0; m < marks; ++m) {
                const int x = pick(SCREEN_WIDTH), y = pick(SCREEN_HEIGHT);
                const int w = 1 + pick(std::min(60, SCREEN_WIDTH - x)), h = 1 + pick(std::min(40, SCREEN_HEIGHT - y));
                frame.fill(x, y, w, h, pick(16));
            }
            if (step == 12) frame.background(pick(16));
            const long sent = window.show(picture, frame);
            ++changed_frames;
            partial_sends += sent < static_cast<long>(size.w) * size.h;
            ASSERT_EQ(window.first_difference(frame), "") << "step " << step;
        }
    }
    EXPECT_GT(partial_sends, changed_frames * 3 / 4) << "most frames send only a part of the window";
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
