// SPDX-License-Identifier: MIT
// backend.cpp - the window backend: the picture in an SDL window, at the pace of
// the real clock, with the window's keyboard as the key source.
//
// Pace. The clock is held to real time by the shared pacer (run/pacer.h). The
// runtime calls advance() after every move of the clock (every drawing call),
// so advance() does nothing until the clock has moved past the next
// millisecond; frames are shown at most at 60 per second of virtual time, and
// only when the picture changed.
//
// Pause. The Pause key holds the run where it stands: the clock stops, the
// picture stays and the title says so; Pause again, or any other key (which
// the program then does not get), lets it go on. Clicks do not end a pause,
// and the window's own keys (Alt+Enter, PrintScreen, Ctrl+Q) still work.
//
// Frames go through an accelerated renderer's texture or straight into the
// window's surface (window.h); closing the window, Ctrl+Q, SIGINT and SIGTERM
// end the run with status 0 wherever the program is (system.h).
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backends/common/flashes.h"
#include "backends/common/key_feeder.h"
#include "backends/common/pacer.h"
#include "backends/sdl/keys.h"
#include "backends/sdl/system.h"
#include "backends/sdl/window.h"
#include "core/quoted.h"
#include "run/backend.h"
#include "screen.h"

namespace nebulark::platform {

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

// Longest wait for an event, in getch and in long delays: a quit signal is
// seen within it even when its event cannot get through (system.h).
constexpr int kIdleWaitMs = 500;
// How often a kbhit loop that finds nothing looks for new events, in virtual
// (and so real) milliseconds.
constexpr double kPollEveryMs = 4;

// Real time for the pacer: milliseconds of the steady clock, and back.
double real_ms(Clock::time_point t) { return Millis(t.time_since_epoch()).count(); }
Clock::time_point real_moment(double ms) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Millis(ms)));
}

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(const RunOptions& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void advance(Host& host) override;
    void wait_input(Host& host, bool blocking) override;
    void end(Host& host, int status) override;

private:
    void start_clock(Host& host);
    void sleep_until(Host& host, Clock::time_point until);
    void pump(Host& host);
    void handle(Host& host, const SDL_Event& event);
    void type(Host& host, const std::vector<int>& codes);
    void tap(Host& host, int x, int y);
    // Holds the run until the pause ends (paused_ is cleared by a key).
    void hold(Host& host);
    // Shows the frame. Background states that came and went since the last
    // one are shown first, in turn, each for a frame or until `until`, as far
    // as the flash rule lets them through.
    void present(Host& host, Clock::time_point until = Clock::time_point::max());
    // Shows the blinks held back by the flash rule that fall due before `until`.
    void release_flashes(Host& host, Clock::time_point until);
    int idle_wait_ms(const Host& host) const;
    void save_screenshot(Host& host);

    RunOptions options_;
    std::optional<KeyFeeder> feeder_;
    KeyTranslator keys_;
    std::optional<Window> window_;
    Pacer pacer_;
    SafeFlashes flashes_;
    double next_tick_ms_ = 0;      // advance() rests until the clock reaches this
    double next_poll_ms_ = 0;      // a polling kbhit looks at the window again from here
    bool paused_ = false;
};

SdlBackend::SdlBackend(const RunOptions& options) : options_(options), flashes_(options.flashes) {
    if (!options_.keys.empty()) feeder_.emplace(options_.keys, options_.dwell_ms);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    install_x_error_handler();
    prepare_video();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("DISPLAY");
        throw std::runtime_error(std::string(display ? "cannot reach display " : "no display found") +
                                 (display ? display : "") + " - SDL: " + SDL_GetError());
    }
    // With no display SDL falls back to drawing into memory, where nobody
    // would see the window; that counts as no display unless asked for.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        SDL_Quit();
        throw std::runtime_error("no display found (SDL offers only its " + driver + " video driver)");
    }
    try {
        window_.emplace(options_.scale, options_.fullscreen, options_.scale_mode);
    } catch (...) {
        SDL_Quit();
        throw;
    }
    install_x_connection_handler();
    install_signal_handlers();
    SDL_StartTextInput();
}

SdlBackend::~SdlBackend() {
    restore_signal_handlers();
    window_.reset();
    stop_watchdog();
    SDL_Quit();
}

void SdlBackend::start_clock(Host& host) {
    if (pacer_.started()) return;
    pacer_.start(host.now_ms(), real_ms(Clock::now()));
    next_tick_ms_ = host.now_ms();
}

// Called after every move of the clock, thousands of times per second while
// drawing: two comparisons unless a millisecond has passed.
void SdlBackend::advance(Host& host) {
    if (quit_signalled()) host.finish(0);
    const double now = host.now_ms();
    if (now < next_tick_ms_) return;
    start_clock(host);
    next_tick_ms_ = std::floor(now) + 1;
    if (feeder_) feeder_->advance(host);

    const Clock::time_point due = real_moment(pacer_.due(now, real_ms(Clock::now())));
    if (pacer_.frame_due(now)) {
        pump(host);
        // Shown before the sleep: what is on the screen now is what the
        // program has drawn by this moment, and it stays up while it waits.
        if (host.frame_dirty() || window_->needs_repaint() || now >= flashes_.release_ms()) present(host, due);
    }
    release_flashes(host, due);
    sleep_until(host, due);
}

// A blink the flash rule held back shows at its moment, inside a long delay too.
void SdlBackend::release_flashes(Host& host, Clock::time_point until) {
    for (double release = flashes_.release_ms(); std::isfinite(release); release = flashes_.release_ms()) {
        const Clock::time_point at = real_moment(pacer_.real_at(release));
        if (at >= until) return;
        sleep_until(host, at);
        present(host, until);
    }
}

// How long a key wait sleeps at most: till a blink held back is due.
int SdlBackend::idle_wait_ms(const Host& host) const {
    const double left = flashes_.release_ms() - host.now_ms();
    return left < kIdleWaitMs ? std::max(1, static_cast<int>(std::ceil(left))) : kIdleWaitMs;
}

// Sleeps until the real moment `until`, handling the window's events as they
// come; the last stretch below a couple of milliseconds is a plain sleep,
// since SDL's wait counts whole milliseconds.
void SdlBackend::sleep_until(Host& host, Clock::time_point until) {
    for (;;) {
        const double left = Millis(until - Clock::now()).count();
        if (left <= 0) return;
        if (left < 2) {
            std::this_thread::sleep_until(until);
            return;
        }
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(left - 1, double{kIdleWaitMs})))) pump(host);
        if (quit_signalled()) host.finish(0);
        if (window_->needs_repaint()) present(host);
    }
}

void SdlBackend::wait_input(Host& host, bool blocking) {
    start_clock(host);
    // Scripted keys (--keys) come first; the feeder moves the clock on to the
    // moment each is due, and advance() makes that moment real.
    if (feeder_ && (feeder_->untimed_left() || feeder_->timed_left())) {
        if (blocking && (host.frame_dirty() || window_->needs_repaint())) present(host);
        feeder_->wait(host, blocking);
        pump(host);
        return;
    }
    if (!blocking) {
        // advance() has already slept to this poll's moment; a look at the
        // window every few milliseconds is quick enough for typed keys and
        // keeps a polling loop near idle.
        if (host.now_ms() >= next_poll_ms_) {
            next_poll_ms_ = host.now_ms() + kPollEveryMs;
            pump(host);
        }
        return;
    }
    if (host.frame_dirty() || window_->needs_repaint()) present(host);
    while (host.queue_empty()) {
        const bool event = SDL_WaitEventTimeout(nullptr, idle_wait_ms(host)) != 0;
        // The clock follows real time while the program waits, so that the
        // key that ends the wait is typed at the moment it came.
        const double now_real = pacer_.virtual_at(real_ms(Clock::now()));
        if (now_real > host.now_ms()) host.advance_clock_to(now_real);
        if (event) pump(host);
        if (quit_signalled()) host.finish(0);
        if (window_->needs_repaint() || host.now_ms() >= flashes_.release_ms()) present(host);
    }
}

void SdlBackend::end(Host&, int) {
    if (feeder_) feeder_->report_drops();
    expect_late_x_errors();
    restore_signal_handlers();
    window_.reset();
    stop_watchdog();
}

void SdlBackend::pump(Host& host) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(host, event);
}

void SdlBackend::handle(Host& host, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: host.finish(0); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: host.finish(0); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: window_->repaint(); break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: window_->texture_lost(); break;
        case SDL_KEYDOWN: {
            const KeyOutcome out = keys_.key_down(event.key.keysym, event.key.repeat != 0);
            switch (out.action) {
                case WindowAction::quit: host.finish(0); break;
                case WindowAction::toggle_fullscreen: window_->toggle_fullscreen(); break;
                case WindowAction::screenshot: save_screenshot(host); break;
                case WindowAction::pause:
                    if (paused_) {
                        paused_ = false;
                    } else {
                        hold(host);
                    }
                    break;
                case WindowAction::none: break;
            }
            if (paused_) {
                // Any key but a modifier ends the pause, and goes no further.
                if (out.action == WindowAction::none && !event.key.repeat && !is_modifier(event.key.keysym)) {
                    paused_ = false;
                }
                keys_.drop_text();
                break;
            }
            if (!out.codes.empty()) type(host, out.codes);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // A touch screen's taps come as clicks too.
            if (event.button.button == SDL_BUTTON_LEFT && !paused_) tap(host, event.button.x, event.button.y);
            break;
        case SDL_KEYUP: keys_.key_up(event.key.keysym); break;
        case SDL_TEXTINPUT:
            if (paused_) break;
            for (int code : keys_.text(event.text.text)) type(host, {code});
            break;
        case SDL_TEXTEDITING:
            if (!paused_ && event.edit.text[0] != '\0')
                for (int code : keys_.composing()) type(host, {code});
            break;
        default: break;
    }
}

// The clock stands from the moment the pause began until it ended; the
// trace gets both moments, in real time since the clock started.
void SdlBackend::hold(Host& host) {
    start_clock(host);
    paused_ = true;
    const double from = real_ms(Clock::now());
    pacer_.hold(from);
    host.note_pause(true, pacer_.real_since_start(from));
    window_->show_paused(true);
    while (paused_) {
        if (SDL_WaitEventTimeout(nullptr, kIdleWaitMs)) pump(host);
        if (quit_signalled()) host.finish(0);
        if (window_->needs_repaint()) present(host);
    }
    window_->show_paused(false);
    const double to = real_ms(Clock::now());
    pacer_.resume(to);
    host.note_pause(false, pacer_.real_since_start(to));
}

// A click at window point (x, y): the key of the place it hit on the picture.
void SdlBackend::tap(Host& host, int x, int y) {
    int px = 0, py = 0;
    if (!window_->picture_at(x, y, px, py)) return;
    if (const int key = host.tap_key(px, py); key >= 0) type(host, {key});
}

// A key that came while the program was delaying ahead of real time entered
// the queue at the virtual moment that matches its real one.
void SdlBackend::type(Host& host, const std::vector<int>& codes) {
    const double at = pacer_.started() ? pacer_.virtual_at(real_ms(Clock::now())) : host.now_ms();
    if (at < host.now_ms()) {
        host.type_keys_at(codes, at);
    } else {
        host.type_keys(codes);
    }
}

// Shows the frame: of a frame that changed, only the changed areas; an
// unchanged frame is shown again only when the window needs it. A blink of the
// background that lasted no time (the Big Bang's flash) is held for a frame
// first, so that it reaches the screen; the pace stays the program's, as the
// hold ends by the deadline of the clock's next moment. The flash rule picks
// the blinks that are shown (backends/common/flashes.h).
void SdlBackend::present(Host& host, Clock::time_point until) {
    const Host::Frame frame = host.frame();
    const std::vector<std::array<std::uint32_t, 16>> palettes = flashes_.frames(frame);
    for (std::size_t i = 0; i + 1 < palettes.size(); ++i) {
        window_->show({frame.colours, palettes[i], frame.background, {}});
        const auto held = Clock::now() + std::chrono::duration_cast<Clock::duration>(Millis(Pacer::kFrameMs));
        sleep_until(host, std::min(until, held));
    }
    window_->show({frame.colours, palettes.back(), frame.background, {}});
}


// A path as it may be printed: as it is, unless it holds control bytes that
// would reach the terminal, then quoted as the messages quote.
std::string printable_path(const std::string& path) {
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F) return platform::quoted(path, 256);
    }
    return path;
}

// PrintScreen: the picture's path on standard output, for a script that
// collects them; the picture itself the runtime writes (Host::save_screenshot).
void SdlBackend::save_screenshot(Host& host) {
    try {
        const std::string path = host.save_screenshot();
        std::printf("%s\n", printable_path(path).c_str());
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "nebulark: screenshot saved as %s, but its path could not be printed: %s\n",
                         platform::quoted(path, 256).c_str(), std::strerror(errno));
            std::clearerr(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nebulark: screenshot not saved: %s\n", e.what());
    }
}

}  // namespace

}  // namespace nebulark::platform

// The window module's entry point: make_sdl_backend finds it by this name.
extern "C" __attribute__((visibility("default"))) nebulark::platform::Backend* nebulark_window_backend(
    const nebulark::platform::RunOptions* options) {
    return new nebulark::platform::SdlBackend(*options);
}
