// SPDX-License-Identifier: MIT
// A clip's format by its name, its enlargement, and the moments of its frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "core/clip.h"

namespace {

using nebulark::platform::clip_factor;
using nebulark::platform::clip_format;
using nebulark::platform::ClipFormat;
using nebulark::platform::ClipFrames;

constexpr std::int64_t kMs = 1'000'000;

TEST(Clip, FormatComesFromTheExtension) {
    const struct {
        const char* path;
        std::optional<ClipFormat> format;
    } table[] = {
        {"bigbang.mp4", ClipFormat::mp4},  {"a/b.WEBM", ClipFormat::webm}, {"comet.Gif", ClipFormat::gif},
        {"x.png", ClipFormat::apng},       {"clip.avi", std::nullopt},     {"mp4", std::nullopt},
        {"dir.gif/clip", std::nullopt},    {".gif", ClipFormat::gif},      {"clip.gif.txt", std::nullopt},
    };
    for (const auto& row : table) EXPECT_EQ(clip_format(row.path), row.format) << row.path;
}

// H.264 and VP9 keep colour at half resolution: their factor is even.
TEST(Clip, HalfColourFormatsAreEnlargedByAnEvenFactor) {
    EXPECT_EQ(clip_factor(ClipFormat::mp4, 1), 2);
    EXPECT_EQ(clip_factor(ClipFormat::webm, 3), 4);
    EXPECT_EQ(clip_factor(ClipFormat::mp4, 4), 4);
    EXPECT_EQ(clip_factor(ClipFormat::gif, 1), 1);
    EXPECT_EQ(clip_factor(ClipFormat::apng, 3), 3);
}

// One frame per boundary the clock has reached, each once, however the clock
// moves: in small steps, in one long delay, or exactly onto a boundary.
TEST(Clip, OneFrameForEachBoundaryTheClockReached) {
    ClipFrames frames(60);
    EXPECT_TRUE(frames.due(0));
    EXPECT_EQ(frames.take(0, 0), 1);  // the picture at 0
    EXPECT_FALSE(frames.due(16'666'666));
    EXPECT_TRUE(frames.due(16'666'667));  // 1/60 s, to the next whole nanosecond
    EXPECT_EQ(frames.take(16'666'667, 0), 1);
    EXPECT_EQ(frames.take(1000 * kMs, 0), 59);  // a delay to 1 s: frames 2 to 60
    EXPECT_FALSE(frames.due(1000 * kMs));
    EXPECT_EQ(frames.frames(), 61);
    // A GIF's 50 per second: 10 s later, 500 more.
    ClipFrames gif(50);
    gif.take(0, 0);
    EXPECT_EQ(gif.take(10'000 * kMs, 0), 500);
}

// A flash takes a frame of its own in place of the next boundary's, and the
// clip keeps the run's pace: the frame count stays that of the time passed.
TEST(Clip, PassedBackgroundsTakeTheNextBoundariesFrames) {
    ClipFrames frames(60);
    frames.take(0, 0);
    EXPECT_EQ(frames.take(20 * kMs, 1), 0);  // boundary 1: the flash; the picture waits
    EXPECT_TRUE(frames.due(34 * kMs));       // boundary 2 is the picture's
    EXPECT_EQ(frames.take(34 * kMs, 0), 1);
    EXPECT_EQ(frames.take(40 * kMs, 3), 0);  // three flashes by boundary 2: written ahead
    EXPECT_FALSE(frames.due(60 * kMs));      // boundaries 3 and 4 are taken
    EXPECT_EQ(frames.take(100 * kMs, 0), 1);  // boundary 6 (100 ms)
    EXPECT_EQ(frames.frames(), 7);
}

// The clock's far end: no overflow in the moments of the frames.
TEST(Clip, FarMomentsStayExact) {
    ClipFrames frames(60);
    const std::int64_t far = INT64_MAX / 2;
    const std::int64_t n = frames.take(far, 0);
    EXPECT_EQ(n, far / 1'000'000'000 * 60 + far % 1'000'000'000 * 60 / 1'000'000'000 + 1);
    EXPECT_FALSE(frames.due(far));
    EXPECT_TRUE(frames.due(far + 16'666'667));
}

}  // namespace
