// SPDX-License-Identifier: MIT
// clip.cpp - --record on Windows (the POSIX form, native/clip.cpp, starts
// ffmpeg with posix_spawn and feeds it through a pipe): not offered here; a
// run asked for a clip is refused at its start, before anything is written.
#include "core/clip.h"

namespace nebulark::platform {

std::unique_ptr<ClipWriter> start_clip(const std::string&, ClipFormat, int, double) {
    throw ClipError("--record makes clips on Linux only; this Windows build cannot start ffmpeg");
}

}  // namespace nebulark::platform
