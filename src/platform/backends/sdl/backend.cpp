// SPDX-License-Identifier: MIT
// backend.cpp - the window backend: the picture in an SDL window, at the pace of
// the real clock, with the window's keyboard as the key source.
//
// Pace. The shared paced loop (backends/common/paced_loop.h) holds the clock
// to real time and shows the frames; this backend is its surface. The runtime
// calls advance() after every move of the clock (every drawing call), so
// advance() does nothing until the clock has moved past the next millisecond,
// then takes a step of the loop: between frames the window sleeps to the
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

#include "backends/common/key_feeder.h"
#include "backends/common/paced_loop.h"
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
double steady_ms(Clock::time_point t) { return Millis(t.time_since_epoch()).count(); }
Clock::time_point real_moment(double ms) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Millis(ms)));
}

class SdlBackend final : public Backend, private PacedSurface {
public:
    explicit SdlBackend(const RunOptions& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void advance(Host& host) override;
    void wait_input(Host& host, bool blocking) override;
    void end(Host& host, int status) override;

private:
    // The paced loop's surface.
    double real_ms() const override { return steady_ms(Clock::now()); }
    void show(const Host::Frame& frame, const std::array<std::uint32_t, 16>& palette) override;
    void sleep_until(Host& host, double until_ms) override;
    void wait_for_input(double timeout_ms) override;
    void take_input(Host& host) override;
    double idle_wait_ms() const override { return kIdleWaitMs; }
    void wait_while_paused(Host& host) override;
    void show_paused(Host&, bool paused) override { window_->show_paused(paused); }
    void at_frame(Host& host, double) override { pump(host); }
    bool needs_repaint() const override { return window_->needs_repaint(); }
    FlashMode flash_mode() const override { return options_.flashes; }

    void pump(Host& host);
    void handle(Host& host, const SDL_Event& event);
    void type(Host& host, const std::vector<int>& codes);
    void tap(Host& host, int x, int y);
    void save_screenshot(Host& host);

    RunOptions options_;
    std::optional<KeyFeeder> feeder_;
    KeyTranslator keys_;
    std::optional<Window> window_;
    PacedLoop loop_;
    double next_tick_ms_ = 0;      // advance() rests until the clock reaches this
    double next_poll_ms_ = 0;      // a polling kbhit looks at the window again from here
    bool paused_ = false;          // held by a pause, till a key ends it
};

SdlBackend::SdlBackend(const RunOptions& options) : options_(options), loop_(*this, options.flashes) {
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

// Called after every move of the clock, thousands of times per second while
// drawing: two comparisons unless a millisecond has passed.
void SdlBackend::advance(Host& host) {
    if (quit_signalled()) host.finish(0);
    const double now = host.now_ms();
    if (now < next_tick_ms_) return;
    loop_.start(host);
    next_tick_ms_ = std::floor(now) + 1;
    if (feeder_) feeder_->advance(host);
    loop_.step(host);
}

// Sleeps until the real moment `until_ms`, handling the window's events as
// they come; the last stretch below a couple of milliseconds is a plain sleep,
// since SDL's wait counts whole milliseconds.
void SdlBackend::sleep_until(Host& host, double until_ms) {
    const Clock::time_point until = real_moment(until_ms);
    for (;;) {
        const double left = Millis(until - Clock::now()).count();
        if (left <= 0) return;
        if (left < 2) {
            std::this_thread::sleep_until(until);
            return;
        }
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(left - 1, double{kIdleWaitMs})))) pump(host);
        if (quit_signalled()) host.finish(0);
        if (window_->needs_repaint()) loop_.present(host);
    }
}

// SDL's wait counts whole milliseconds: a blink due within one waits a whole one.
void SdlBackend::wait_for_input(double timeout_ms) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(timeout_ms)));
}

void SdlBackend::take_input(Host& host) {
    pump(host);
    if (quit_signalled()) host.finish(0);
}

void SdlBackend::wait_input(Host& host, bool blocking) {
    loop_.start(host);
    // Scripted keys (--keys) come first; the feeder moves the clock on to the
    // moment each is due, and advance() makes that moment real.
    if (feeder_ && (feeder_->untimed_left() || feeder_->timed_left())) {
        if (blocking && (host.frame_dirty() || window_->needs_repaint())) loop_.present(host);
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
    loop_.wait_key(host);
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
                        paused_ = true;
                        loop_.hold(host);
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

// The clock stands while the pause lasts (PacedLoop::hold); the window's
// events go on, and any key but a modifier ends it.
void SdlBackend::wait_while_paused(Host& host) {
    while (paused_) {
        if (SDL_WaitEventTimeout(nullptr, kIdleWaitMs)) pump(host);
        if (quit_signalled()) host.finish(0);
        if (window_->needs_repaint()) loop_.present(host);
    }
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
    const double at = loop_.started() ? loop_.pacer().virtual_at(real_ms()) : host.now_ms();
    if (at < host.now_ms()) {
        host.type_keys_at(codes, at);
    } else {
        host.type_keys(codes);
    }
}

// Shows a frame: of a frame that changed, only the changed areas; an
// unchanged frame is shown again only when the window needs it.
void SdlBackend::show(const Host::Frame& frame, const std::array<std::uint32_t, 16>& palette) {
    window_->show({frame.colours, palette, frame.background, {}});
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
