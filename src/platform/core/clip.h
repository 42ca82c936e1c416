// SPDX-License-Identifier: MIT
// clip.h - a run recorded as a video clip (--record FILE): its format, which
// pictures it holds at which moments, and the writer that hands them to
// ffmpeg (native/clip.cpp). The command line checks the format, the headless
// backend records.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nebulark::platform {

enum class ClipFormat { mp4, webm, gif, apng };

// The format a clip's file asks for by its extension, in any case: .mp4
// (H.264), .webm (VP9), .gif, .png (animated PNG). Nothing for another.
std::optional<ClipFormat> clip_format(std::string_view path);

// Frames per second of virtual time: 60, as the window shows them; a GIF 50,
// since its delays count hundredths of a second and players stretch a delay
// of one hundredth to ten.
int clip_frame_rate(ClipFormat format);

// How many times the picture is enlarged, pixel by pixel: `scale`, made even
// for H.264 and VP9, which keep colour at half the resolution, so that every
// picture pixel keeps its own colour there too.
int clip_factor(ClipFormat format, int scale);

// The moments of a clip's frames: one at each frame boundary of virtual time
// from 0, showing the picture as it stands once the clock has passed that
// boundary, as the window does. A background that came and went between two
// boundaries (a flash) gets a frame of its own, as in the window, and the
// frames of the boundaries after it wait until the clock has caught up, so
// that the clip keeps the run's pace.
class ClipFrames {
public:
    explicit ClipFrames(int rate) : rate_(rate) {}

    // A frame is due: the clock has reached the next boundary not yet covered.
    bool due(std::int64_t now_ns) const { return now_ns >= next_ns_; }
    // The clock stands at `now_ns` and `passed` frames of passed backgrounds
    // have just been written: how many frames of the picture as it stands
    // are to follow.
    std::int64_t take(std::int64_t now_ns, std::int64_t passed);
    // Frames written so far.
    std::int64_t frames() const { return written_; }

private:
    // The moment of frame k, exact for any k the clock can reach.
    std::int64_t boundary_ns(std::int64_t k) const;

    int rate_;
    std::int64_t written_ = 0;
    std::int64_t next_ns_ = 0;
};

// A clip that could not be started or written: its message is one line.
struct ClipError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The clip's file as it is being written. Frames go in one after another;
// the file appears under its name whole, once the encoder has finished with
// success, or not at all.
class ClipWriter {
public:
    virtual ~ClipWriter() = default;
    // `count` frames of the picture `colours` (640 * 480 colour numbers) as
    // `palette` shows them (0xFFRRGGBB). Throws ClipError when the encoder
    // stopped.
    virtual void add(const std::uint8_t* colours, const std::array<std::uint32_t, 16>& palette,
                     std::int64_t count) = 0;
    // Ends the clip and gives it its name. Throws ClipError when the encoder
    // failed, leaving nothing.
    virtual void finish() = 0;
};

// Starts the encoder for the clip `path`: ffmpeg, looked up on the PATH.
// `expected_end_ms` (below 0: unknown) is shown on a terminal's progress line.
// Throws ClipError when there is no ffmpeg or the clip's folder cannot take
// the file.
std::unique_ptr<ClipWriter> start_clip(const std::string& path, ClipFormat format, int scale,
                                       double expected_end_ms);

}  // namespace nebulark::platform
