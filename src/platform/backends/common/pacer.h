// SPDX-License-Identifier: MIT
// pacer.h - keeping virtual time in step with real time, for the backends that
// show the run as it happens (the window, the browser, through their paced
// loop, paced_loop.h).
//
// The virtual clock runs ahead of real time as the program draws and delays;
// a backend holds it back by waiting until the real moment that matches it:
// real start + virtual time elapsed. Deadlines are absolute, so the overshoot
// of one wait is taken off the next and errors never add up. When real time
// falls more than kMaxLagMs behind the clock (a stalled machine, a window
// being dragged, a background tab), the lag is let go instead of rushing the
// program to catch up. Frames are shown at the frame boundaries of virtual
// time, 60 per second. Real time is in milliseconds of the backend's own
// steady clock.
//
// A pause (the Pause key) holds the virtual clock while real time goes on: on
// resume the real time held is taken off as though it never passed, so the
// program goes on exactly where it stopped and nothing it does changes.
#pragma once

#include <algorithm>
#include <cmath>

namespace nebulark::platform {

class Pacer {
public:
    static constexpr double kFrameMs = 1000.0 / 60.0;
    static constexpr double kMaxLagMs = 100;

    bool started() const { return started_; }
    // Virtual time `virtual_ms` matches real time `real_ms` from now on; the
    // first frame boundary is that moment.
    void start(double virtual_ms, double real_ms) {
        started_ = true;
        origin_ms_ = virtual_ms;
        origin_real_ = real_ms;
        start_real_ = real_ms;
        next_frame_ms_ = virtual_ms;
    }

    // The clock stands still from real time `real_ms` ...
    void hold(double real_ms) { held_at_ = real_ms; }
    // ... until `real_ms`, when it goes on from where it stood.
    void resume(double real_ms) { origin_real_ += std::max(0.0, real_ms - held_at_); }
    // Real milliseconds since start(), pauses included: a pause's own moments
    // as the trace gives them.
    double real_since_start(double real_ms) const { return real_ms - start_real_; }

    // The real moment that matches a virtual time. The virtual clock reaches
    // some 290 years; the real one is held to a century from the start, which
    // no run outlives, so that a backend's clock can always count to it.
    double real_at(double virtual_ms) const {
        return origin_real_ + std::min(virtual_ms - origin_ms_, kCenturyMs);
    }
    double virtual_at(double real_ms) const { return origin_ms_ + (real_ms - origin_real_); }

    // The real moment to wait for at virtual time `virtual_ms`, real time being
    // `real_ms`: real_at(virtual_ms), unless real time is more than kMaxLagMs
    // past it, when the lag is let go and the moment is now.
    double due(double virtual_ms, double real_ms) {
        const double at = real_at(virtual_ms);
        if (real_ms - at <= kMaxLagMs) return at;
        origin_real_ += real_ms - at;
        return real_ms;
    }

    // True when the clock has reached the next frame boundary; the one after
    // `now_ms` becomes the next.
    bool frame_due(double now_ms) {
        if (now_ms < next_frame_ms_) return false;
        next_frame_after(now_ms);
        return true;
    }
    void next_frame_after(double now_ms) {
        next_frame_ms_ = origin_ms_ + (std::floor((now_ms - origin_ms_) / kFrameMs) + 1) * kFrameMs;
    }
    double next_frame_ms() const { return next_frame_ms_; }

private:
    static constexpr double kCenturyMs = 100 * 365.25 * 86'400'000;

    bool started_ = false;
    double origin_ms_ = 0;    // virtual
    double origin_real_ = 0;  // the real moment that matches origin_ms_
    double start_real_ = 0;   // the real moment of start()
    double held_at_ = 0;      // the real moment the clock was held at
    double next_frame_ms_ = 0;
};

}  // namespace nebulark::platform
