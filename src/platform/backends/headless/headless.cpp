// SPDX-License-Identifier: MIT
// headless.cpp - the backend without a window.
//
// Nothing is shown and nothing sleeps: virtual time runs as fast as the
// machine draws. Keys come only from the key script; when the program waits
// and the script has nothing left, the run ends with status 3. An interrupt,
// termination or hangup signal ends the run as closing the window does, with
// status 0 and the trace written to its exit event.
//
// With --record the run becomes a clip of what the window would show: a
// frame at each frame boundary of virtual time (core/clip.h), the background's
// blinks shown as the window shows them, in the safe form unless --flashes
// as-drawn (backends/common/flashes.h). A run that ends because its keys ran
// out holds its last picture for the dwell, as a wait with a key to come
// would, but not past --max-time.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "backends/common/flashes.h"
#include "backends/common/key_feeder.h"
#include "core/clip.h"
#include "core/clock.h"
#include "core/os.h"
#include "run/backend.h"

namespace nebulark::platform {

namespace {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const RunOptions& options)
        : keys_(options.keys, options.dwell_ms, true), dwell_ns_(clock_ns(options.dwell_ms)),
          max_ns_(options.max_time_ms < 0 ? INT64_MAX : clock_ns(options.max_time_ms)),
          flashes_(options.flashes) {
        if (!options.record_file.empty()) {
            const ClipFormat format = clip_format(options.record_file).value_or(ClipFormat::apng);
            frames_.emplace(clip_frame_rate(format));
            clip_ = start_clip(options.record_file, format, options.record_scale, options.max_time_ms);
        }
        os::catch_quit_signals();
    }
    ~HeadlessBackend() override { os::release_quit_signals(); }
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    void advance(Host& host) override {
        if (os::quit_requested()) host.finish(0);
        keys_.advance(host);
        if (clip_ && frames_->due(detail::now_ns())) record(host, detail::now_ns());
    }

    void wait_input(Host& host, bool blocking) override {
        if (os::quit_requested()) host.finish(0);
        if (keys_.wait(host, blocking) == KeyFeeder::Wait::done) host.finish(3);
    }

    void end(Host& host, int status) override {
        keys_.report_drops();
        if (!clip_) return;
        if (status == 1) {
            clip_.reset();  // a failed run leaves no clip
            return;
        }
        const std::int64_t now = detail::now_ns();
        const std::int64_t held = status == 3 ? std::min(dwell_ns_, std::max<std::int64_t>(0, max_ns_ - now)) : 0;
        record(host, now + held);
        std::exchange(clip_, nullptr)->finish();
    }

private:
    // The frames due by `until_ns`, of the picture as it stands; before them,
    // a frame for each blink of the background since the last that reaches
    // the screen.
    void record(Host& host, std::int64_t until_ns) {
        const Host::Frame frame = host.frame();
        const auto palettes = flashes_.frames(frame);
        for (std::size_t i = 0; i + 1 < palettes.size(); ++i) clip_->add(frame.colours, palettes[i], 1);
        const auto blinks = static_cast<std::int64_t>(palettes.size()) - 1;
        clip_->add(frame.colours, palettes.back(), frames_->take(until_ns, blinks));
    }

    KeyFeeder keys_;
    std::int64_t dwell_ns_;
    std::int64_t max_ns_;  // --max-time: the held last picture ends there too
    SafeFlashes flashes_;
    std::optional<ClipFrames> frames_;
    std::unique_ptr<ClipWriter> clip_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const RunOptions& options) {
    return std::make_unique<HeadlessBackend>(options);
}

}  // namespace nebulark::platform
