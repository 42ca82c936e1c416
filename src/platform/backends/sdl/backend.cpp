// backend.cpp - the window backend: the picture in an SDL window, at the pace of
// the real clock, with the window's keyboard as the key source.
//
// Pace. The clock is held to real time by the shared pacer (run/pacer.h). The
// runtime calls advance() after every move of the clock (every drawing call),
// so advance() does nothing until the clock has moved past the next
// millisecond; frames are shown at most at 60 per second of virtual time, and
// only when the picture changed.
//
// Frames go through an accelerated renderer's texture or straight into the
// window's surface (renderer.h); closing the window, Ctrl+Q, SIGINT and SIGTERM
// end the run with status 0 wherever the program is (system.h).
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/keys.h"
#include "backends/sdl/present.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/surface.h"
#include "backends/sdl/system.h"
#include "run/key_feeder.h"
#include "run/launch.h"
#include "run/pacer.h"
#include "run/png.h"
#include "run/usage.h"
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

std::string sdl_error(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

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
    void open_window();
    void set_icon();  // set_window_icon's picture, when there is one
    void close_window();
    void start_clock(Host& host);
    void sleep_until(Host& host, Clock::time_point until);
    void pump(Host& host);
    void handle(Host& host, const SDL_Event& event);
    void type(Host& host, const std::vector<int>& codes);
    void present(Host& host);
    bool present_with_renderer(const Host::Frame& frame);
    void save_screenshot();

    RunOptions options_;
    std::optional<KeyFeeder> feeder_;
    KeyTranslator keys_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::optional<SurfacePicture> surface_;  // without a renderer: the window's own surface
    std::string renderer_name_;
    // With a renderer: the picture in 32 bits, kept up to date area by area
    // and copied into the texture where it changed.
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(SCREEN_WIDTH * SCREEN_HEIGHT);
    WindowPicture texture_picture_;
    bool texture_lost_ = true;     // the texture must be filled again as a whole
    bool repaint_ = true;          // the window needs the last frame again (exposed, resized)
    Pacer pacer_;
    double next_tick_ms_ = 0;      // advance() rests until the clock reaches this
    double next_poll_ms_ = 0;      // a polling kbhit looks at the window again from here
};

SdlBackend::SdlBackend(const RunOptions& options) : options_(options) {
    if (!options_.keys.empty()) feeder_.emplace(options_.keys, options_.dwell_ms);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The window's class (X11) and app id (Wayland) name the desktop entry.
    setenv("SDL_VIDEO_X11_WMCLASS", kApplicationId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kApplicationId, 0);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    install_x_error_handler();
    // Wayland cannot be reached without a runtime directory, and probing it
    // anyway prints a stray line of its own before our message.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("XDG_RUNTIME_DIR")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    }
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
        open_window();
    } catch (...) {
        close_window();
        SDL_Quit();
        throw;
    }
    install_x_connection_handler();
    install_signal_handlers();
    SDL_StartTextInput();
}

SdlBackend::~SdlBackend() {
    restore_signal_handlers();
    close_window();
    stop_watchdog();
    SDL_Quit();
}

void SdlBackend::open_window() {
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int scale = options_.scale > 0 ? options_.scale : desktop_scale(usable);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    auto create = [&] {
        window_ = SDL_CreateWindow("THE NEBULARK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, flags);
        if (!window_) throw std::runtime_error(sdl_error("cannot create the window"));
    };
    create();

    const char* forced = std::getenv("NEBULARK_RENDERER");
    const std::string choice = forced ? forced : "";
    const bool sdl_decides = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (choice == "accelerated" || sdl_decides || (choice != "software" && !lacks_gpu_device())) {
        renderer_ = SDL_CreateRenderer(window_, -1, sdl_decides ? 0 : SDL_RENDERER_ACCELERATED);
        if (renderer_ && choice != "accelerated" && !sdl_decides) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(renderer_, &info);
            if (is_gl_renderer(info) && is_software_gl(gl_renderer_name())) {
                // A GL context leaves its mark on the window; the software
                // renderer gets a fresh one.
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
                SDL_DestroyWindow(window_);
                window_ = nullptr;
                create();
            }
        }
    }
    if (!renderer_ && SurfacePicture::available(window_)) {
        surface_.emplace(window_);
        renderer_name_ = std::string("software, into the window surface (") + SDL_GetCurrentVideoDriver() + ")";
    } else {
        // A window without a surface of its own gets whatever renderer SDL has.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) throw std::runtime_error(sdl_error("cannot create a renderer"));
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        renderer_name_ = info.name;
        if (is_gl_renderer(info)) renderer_name_ += " (" + gl_renderer_name() + ")";
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH,
                                     SCREEN_HEIGHT);
        if (!texture_) throw std::runtime_error(sdl_error("cannot create the picture texture"));
    }
    if (std::getenv("NEBULARK_SHOW_RENDERER")) std::fprintf(stderr, "nebulark: renderer %s\n", renderer_name_.c_str());

    SDL_SetWindowMinimumSize(window_, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    set_icon();
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void SdlBackend::set_icon() {
    const WindowIcon given = window_icon();
    if (!given.argb) return;
    const int size = given.size;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;  // the window simply has no icon
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
        std::copy_n(given.argb + y * size, size, row);
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlBackend::close_window() {
    surface_.reset();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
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
        if (host.frame_dirty() || repaint_) present(host);
    }
    sleep_until(host, due);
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
        if (repaint_) present(host);
    }
}

void SdlBackend::wait_input(Host& host, bool blocking) {
    start_clock(host);
    // Scripted keys (--keys) come first; the feeder moves the clock on to the
    // moment each is due, and advance() makes that moment real.
    if (feeder_ && (feeder_->untimed_left() || feeder_->timed_left())) {
        if (blocking && (host.frame_dirty() || repaint_)) present(host);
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
    if (host.frame_dirty() || repaint_) present(host);
    while (host.queue_empty()) {
        const bool event = SDL_WaitEventTimeout(nullptr, kIdleWaitMs) != 0;
        // The clock follows real time while the program waits, so that the
        // key that ends the wait is typed at the moment it came.
        const double now_real = pacer_.virtual_at(real_ms(Clock::now()));
        if (now_real > host.now_ms()) host.advance_clock_to(now_real);
        if (event) pump(host);
        if (quit_signalled()) host.finish(0);
        if (repaint_) present(host);
    }
}

void SdlBackend::end(Host&, int) {
    if (feeder_) feeder_->report_drops();
    expect_late_x_errors();
    restore_signal_handlers();
    close_window();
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
                case SDL_WINDOWEVENT_SHOWN: repaint_ = true; break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            repaint_ = true;
            texture_lost_ = true;
            break;
        case SDL_KEYDOWN: {
            const KeyOutcome out = keys_.key_down(event.key.keysym, event.key.repeat != 0);
            switch (out.action) {
                case WindowAction::quit: host.finish(0); break;
                case WindowAction::toggle_fullscreen: {
                    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    repaint_ = true;
                    break;
                }
                case WindowAction::screenshot: save_screenshot(); break;
                case WindowAction::none: break;
            }
            if (!out.codes.empty()) type(host, out.codes);
            break;
        }
        case SDL_KEYUP: keys_.key_up(event.key.keysym); break;
        case SDL_TEXTINPUT:
            for (int code : keys_.text(event.text.text)) type(host, {code});
            break;
        default: break;
    }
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
// unchanged frame is shown again only when the window needs it (repaint_).
void SdlBackend::present(Host& host) {
    const Host::Frame frame = host.frame();
    const bool shown = surface_ ? surface_->show(frame.colours, frame.palette, repaint_) : present_with_renderer(frame);
    if (shown) repaint_ = false;
}

// A renderer draws the whole window every time; the texture, though, is
// brought up to date only where the picture changed. False when the window
// has no size to draw into at the moment.
bool SdlBackend::present_with_renderer(const Host::Frame& frame) {
    const Drawable picture{pixels_.data(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH};
    for (const Rect& r : texture_picture_.update(picture, frame.colours, frame.palette, texture_lost_)) {
        const SDL_Rect area{r.x, r.y, r.w, r.h};
        SDL_UpdateTexture(texture_, &area, &pixels_[static_cast<std::size_t>(r.y * SCREEN_WIDTH + r.x)],
                          SCREEN_WIDTH * 4);
        repaint_ = true;
    }
    texture_lost_ = false;
    if (!repaint_) return true;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    const Rect place = picture_rect(w, h);
    const SDL_Rect dst{place.x, place.y, place.w, place.h};
    if (dst.x > 0 || dst.y > 0) {  // black bars
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    return true;
}

// A path as it may be printed: as it is, unless it holds control bytes that
// would reach the terminal, then quoted as the messages quote.
std::string printable_path(const std::string& path) {
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F) return platform::quoted(path, 256);
    }
    return path;
}

// PrintScreen: the picture as the program drew it, 640 x 480, under the first
// free nebulark-NNNN.png of the screenshot folder, never over another file:
// windows sharing the folder each get names of their own.
void SdlBackend::save_screenshot() {
    const std::string dir = options_.screenshot_dir.empty() ? "." : options_.screenshot_dir;
    try {
        detail::PictureFolder folder(dir, true, "screenshot folder");
        const std::string name = folder.write_screen_new(
            [](int n) {
                char name[32];
                std::snprintf(name, sizeof name, "nebulark-%04d.png", n);
                return std::string(name);
            },
            9999);
        if (name.empty()) {
            std::fprintf(stderr, "nebulark: no free screenshot name left in %s\n", platform::quoted(dir, 256).c_str());
            return;
        }
        std::printf("%s\n", printable_path(folder.file_path(name)).c_str());
        std::fflush(stdout);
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
