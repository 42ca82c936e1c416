// SPDX-License-Identifier: MIT
// clip.cpp - a clip's format and the moments of its frames.
#include "core/clip.h"

#include <algorithm>
#include <cctype>

namespace nebulark::platform {

namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;

}  // namespace

std::optional<ClipFormat> clip_format(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
    std::string ext(path.substr(dot + 1));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "mp4") return ClipFormat::mp4;
    if (ext == "webm") return ClipFormat::webm;
    if (ext == "gif") return ClipFormat::gif;
    if (ext == "png") return ClipFormat::apng;
    return std::nullopt;
}

int clip_frame_rate(ClipFormat format) { return format == ClipFormat::gif ? 50 : 60; }

int clip_factor(ClipFormat format, int scale) {
    const bool half_colour = format == ClipFormat::mp4 || format == ClipFormat::webm;
    return half_colour ? (scale + 1) / 2 * 2 : scale;
}

// The first whole nanosecond at or after k / rate seconds, so that the clock
// has reached frame k exactly when take() counts it.
std::int64_t ClipFrames::boundary_ns(std::int64_t k) const {
    return k / rate_ * kSecondNs + (k % rate_ * kSecondNs + rate_ - 1) / rate_;
}

std::int64_t ClipFrames::take(std::int64_t now_ns, std::int64_t passed) {
    // The boundaries the clock has reached: 0 up to now, each once.
    const std::int64_t reached = std::max<std::int64_t>(0, now_ns) / kSecondNs * rate_ +
                                 std::max<std::int64_t>(0, now_ns) % kSecondNs * rate_ / kSecondNs + 1;
    written_ += passed;
    const std::int64_t current = std::max<std::int64_t>(0, reached - written_);
    written_ += current;
    next_ns_ = boundary_ns(written_);
    return current;
}

}  // namespace nebulark::platform
