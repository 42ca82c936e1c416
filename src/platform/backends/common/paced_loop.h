// SPDX-License-Identifier: MIT
// paced_loop.h - the present-and-wait loop of the backends that show the run
// as it happens (the window, the browser): one set of steps over the pacer
// (pacer.h) and the flash rule (flashes.h), with what differs between them
// behind a small surface.
//
// A step of the pace at virtual moment t: at a frame boundary the picture is
// shown if it changed since the last frame (or a blink the flash rule held
// back is due); the blinks held back that fall due before the real moment
// that matches t show at their own moments; then the backend sleeps until
// that moment. A key wait lets the clock follow real time, so that the key
// that ends it is typed at the moment it came, and wakes for held-back blinks
// at their moments. A pause holds the clock while real time goes on.
//
// The surface is what is the backend's own: its real clock, putting a
// picture on the screen, sleeping until a real moment (the window handles its
// events meanwhile; the page hands the browser its turn), waiting for input,
// taking what came. When the backend calls a step is its own too: the window
// after each millisecond of the clock, the page at frame boundaries only.
// Inline, so that the window module has its own copy.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "backends/common/flashes.h"
#include "backends/common/pacer.h"
#include "run/backend.h"

namespace nebulark::platform {

class PacedSurface {
public:
    virtual ~PacedSurface() = default;

    // Real time: milliseconds of the backend's steady clock.
    virtual double real_ms() const = 0;
    // Puts the frame's picture on the screen with `palette` for its colours.
    virtual void show(const Host::Frame& frame, const std::array<std::uint32_t, 16>& palette) = 0;
    // Lets real time reach `real_ms`; may be past, when the page still yields.
    virtual void sleep_until(Host& host, double real_ms) = 0;
    // In a key wait: waits for input, `timeout_ms` at most; takes nothing yet.
    virtual void wait_for_input(double timeout_ms) = 0;
    // In a key wait, once the clock has followed real time: takes the input
    // that came, so that keys enter the queue at their real moment.
    virtual void take_input(Host& host) = 0;
    // Longest wait for input in a key wait.
    virtual double idle_wait_ms() const = 0;

    // A pause asked for and not yet held (the page, whose handlers only mark it).
    virtual bool pause_asked() const { return false; }
    // Waits until the pause ends; the clock is held meanwhile.
    virtual void wait_while_paused(Host& host) = 0;
    // Shows that the run is paused, or goes on (after the trace has the moment).
    virtual void show_paused(Host& host, bool paused) = 0;

    // The pacer started: virtual time `host.now_ms()` matches real time now.
    virtual void clock_started(Host&) {}
    // At a frame boundary, before the picture is shown (the window takes its
    // events, the page tells the words on the screen).
    virtual void at_frame(Host&, double /*now_ms*/) {}
    // The picture must be shown again though it did not change (a window uncovered).
    virtual bool needs_repaint() const { return false; }
    // A changed frame whose real moment is `due_ms` is not shown, real time
    // being `real_ms` and the last frame shown at a boundary `shown_at_ms`
    // (the page, when it has fallen behind).
    virtual bool skip_frame(double /*real_ms*/, double /*due_ms*/, double /*shown_at_ms*/) const { return false; }
    // How the background's blinks are shown; read at each frame shown.
    virtual FlashMode flash_mode() const = 0;
    // A key wait begins, its picture shown.
    virtual void key_wait_begins(Host&) {}
};

// The window and the page each own one, with themselves as its surface.
class PacedLoop {
public:
    PacedLoop(PacedSurface& surface, FlashMode flashes) : surface_(surface), flashes_(flashes) {}

    const Pacer& pacer() const { return pacer_; }
    bool started() const { return pacer_.started(); }
    // The clock's next frame boundary; 0 before the start.
    double next_frame_ms() const { return pacer_.next_frame_ms(); }
    // In a key wait, where the clock follows real time and steps do nothing.
    bool waiting() const { return waiting_; }

    // Starts the pacer at the first call: the clock's moment now is real now.
    void start(Host& host);
    // One step of the pace at the clock's moment: the frame at a frame
    // boundary, the held-back blinks due before the real moment that matches
    // the clock, the sleep until that moment, the hold of a pause asked for.
    // False, doing nothing, in a key wait.
    bool step(Host& host);
    // Shows the frame: the background states that came and went since the
    // last one first, in turn, each for a frame or until the real moment
    // `until`, as far as the flash rule lets them through.
    void present(Host& host, double until = kNever);
    // The program waits for a key with an empty queue: returns once a key is there.
    void wait_key(Host& host);
    // Holds the clock until the pause ends; the trace gets both moments, in
    // real time since the clock started.
    void hold(Host& host);

    static constexpr double kNever = std::numeric_limits<double>::infinity();

private:
    void release_flashes(Host& host, double until);

    PacedSurface& surface_;
    Pacer pacer_;
    SafeFlashes flashes_;
    double shown_at_ = -kNever;  // the real moment step() last showed a frame
    bool waiting_ = false;
};

inline void PacedLoop::start(Host& host) {
    if (pacer_.started()) return;
    pacer_.start(host.now_ms(), surface_.real_ms());
    surface_.clock_started(host);
}

inline bool PacedLoop::step(Host& host) {
    if (waiting_) return false;
    start(host);
    const double now = host.now_ms();
    const double real = surface_.real_ms();
    const double due = pacer_.due(now, real);
    if (pacer_.frame_due(now)) {
        surface_.at_frame(host, now);
        // Shown before the sleep: what is on the screen now is what the
        // program has drawn by this moment, and it stays up while it waits.
        const bool changed = host.frame_dirty() || surface_.needs_repaint() || now >= flashes_.release_ms();
        if (changed && !surface_.skip_frame(real, due, shown_at_)) {
            present(host, due);
            shown_at_ = surface_.real_ms();
        }
    }
    release_flashes(host, due);
    surface_.sleep_until(host, due);
    if (surface_.pause_asked()) hold(host);
    return true;
}

// A blink of the background that lasted no time (the Big Bang's flash) is held
// for a frame first, so that it reaches the screen; the pace stays the
// program's, as the hold ends by `until`, the real moment the clock's next
// step is due.
inline void PacedLoop::present(Host& host, double until) {
    if (flashes_.mode() != surface_.flash_mode()) flashes_.set_mode(surface_.flash_mode());
    const Host::Frame frame = host.frame();
    const std::vector<std::array<std::uint32_t, 16>> palettes = flashes_.frames(frame);
    for (std::size_t i = 0; i + 1 < palettes.size(); ++i) {
        surface_.show(frame, palettes[i]);
        const double real = surface_.real_ms();
        if (until > real) surface_.sleep_until(host, std::min(until, real + Pacer::kFrameMs));
    }
    surface_.show(frame, palettes.back());
}

// A blink the flash rule held back shows at its moment, inside a long delay too.
inline void PacedLoop::release_flashes(Host& host, double until) {
    for (double release = flashes_.release_ms(); std::isfinite(release); release = flashes_.release_ms()) {
        const double at = pacer_.real_at(release);
        if (at >= until) return;
        surface_.sleep_until(host, at);
        present(host, until);
    }
}

inline void PacedLoop::wait_key(Host& host) {
    start(host);
    if (host.frame_dirty() || surface_.needs_repaint()) present(host);
    surface_.key_wait_begins(host);
    waiting_ = true;
    while (host.queue_empty()) {
        // Asleep till input comes, or a blink held back is due.
        surface_.wait_for_input(std::clamp(flashes_.release_ms() - host.now_ms(), 1.0, surface_.idle_wait_ms()));
        if (surface_.pause_asked()) hold(host);
        // The clock follows real time while the program waits, so that the
        // key that ends the wait is typed at the moment it came.
        const double now_real = pacer_.virtual_at(surface_.real_ms());
        if (now_real > host.now_ms()) host.advance_clock_to(now_real);
        surface_.take_input(host);
        if (surface_.needs_repaint() || host.now_ms() >= flashes_.release_ms()) present(host);
    }
    waiting_ = false;
    pacer_.next_frame_after(host.now_ms());
}

inline void PacedLoop::hold(Host& host) {
    start(host);
    const double from = surface_.real_ms();
    pacer_.hold(from);
    host.note_pause(true, pacer_.real_since_start(from));
    surface_.show_paused(host, true);
    surface_.wait_while_paused(host);
    const double to = surface_.real_ms();
    pacer_.resume(to);
    host.note_pause(false, pacer_.real_since_start(to));
    surface_.show_paused(host, false);
}

}  // namespace nebulark::platform
