// SPDX-License-Identifier: MIT
// window_bench.cpp - the window backend measured in a real window: how well the
// pace holds (a wipe's rhythm, the whole story film), what a program blocked in
// getch costs, what one frame costs with each renderer, and the frames of the
// title animation shown the whole-frame way and the changed-areas way. Needs a
// display; tools/measure_window.sh runs these under Xvfb. Without a display
// they are skipped.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "draw/framebuffer.h"
#include "draw/state.h"
#include "platform.h"
#include "backends/sdl/present.h"
#include "backends/common/pacer.h"
#include "run/launch.h"
#include "run/runner.h"
#include "screens.h"
#include "backends/sdl/surface.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace platform = nebulark::platform;
namespace detail = nebulark::detail;

double seconds_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Processor time of the whole process (every thread), in seconds.
double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return secs(usage.ru_utime) + secs(usage.ru_stime);
}

bool have_display(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    state.SkipWithError("no display (tools/measure_window.sh runs these under Xvfb)");
    return false;
}

// Runs `program` in a window with instant drawing unless `draw_rate` says otherwise.
int run_in_window(const std::function<void()>& program, double draw_rate = 0) {
    platform::RunOptions options;
    options.draw_rate = draw_rate;
    options.scale = 2;
    auto backend = platform::make_sdl_backend(options);
    return platform::run(options, *backend, program);
}

void fill_screen(int colour) {
    std::memset(detail::fb().px.data(), colour, detail::fb().px.size());
    detail::mark_dirty();
}

// The closing wipe's rhythm: 636 steps of a little drawing and delay(5). The
// real duration should match the virtual one to within a frame.
void BM_WindowPacedDelays(benchmark::State& state) {
    if (!have_display(state)) return;
    const double draw_rate = static_cast<double>(state.range(0));
    for (auto _ : state) {
        double real_s = 0, virtual_s = 0;
        run_in_window(
            [&] {
                fill_screen(9);
                nebulark::delay(100);  // the window is up and the clock in step
                const auto start = Clock::now();
                const double v0 = detail::now_ms();
                for (int s = 5; s <= 640; ++s) {
                    const int d = s - 155;
                    for (int y = 0; y <= std::min(d, 479); ++y) detail::fb().px[y * 640 + std::min(s, 639)] = 0;
                    for (int x = 0; d >= 0 && d < 480 && x <= std::min(s, 639); ++x) detail::fb().px[d * 640 + x] = 0;
                    detail::charge_pixels(static_cast<std::uint64_t>(std::max(0, d) + s));
                    nebulark::delay(5);
                }
                real_s = seconds_between(start, Clock::now());
                virtual_s = (detail::now_ms() - v0) / 1000;
            },
            draw_rate);
        state.SetIterationTime(real_s);
        state.counters["real_s"] = real_s;
        state.counters["virtual_s"] = virtual_s;
        state.counters["error_ms"] = (real_s - virtual_s) * 1000;
        std::printf("paced delay(5) x 636, draw rate %.0f: real %.4f s, virtual %.4f s, error %+.1f ms\n",
                    draw_rate, real_s, virtual_s, (real_s - virtual_s) * 1000);
    }
}
BENCHMARK(BM_WindowPacedDelays)->Arg(0)->Arg(2'000'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The story film in the window at the default drawing rate, up to the
// credits' key (typed at the start, it waits there): its real duration against
// its virtual one.
void BM_WindowFilm(benchmark::State& state) {
    if (!have_display(state)) return;
    for (auto _ : state) {
        double real_s = 0, virtual_s = 0;
        platform::RunOptions options;
        options.scale = 2;
        options.keys = platform::parse_key_script("@1:x", false);
        auto backend = platform::make_sdl_backend(options);
        platform::run(options, *backend, [&] {
            nebulark::delay(100);  // the window is up and the clock in step
            const auto start = Clock::now();
            const double v0 = detail::now_ms();
            nebulark::thesup();
            real_s = seconds_between(start, Clock::now());
            virtual_s = (detail::now_ms() - v0) / 1000;
        });
        state.SetIterationTime(real_s);
        state.counters["real_s"] = real_s;
        state.counters["virtual_s"] = virtual_s;
        state.counters["error_percent"] = 100 * (real_s - virtual_s) / virtual_s;
        std::printf("story film: real %.3f s, virtual %.3f s, error %+.3f%%\n", real_s, virtual_s,
                    100 * (real_s - virtual_s) / virtual_s);
    }
}
BENCHMARK(BM_WindowFilm)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr double kIdleSeconds = 2;

// A program blocked in getch for two seconds; another thread ends the run with
// a quit event, as closing the window would.
void BM_WindowIdleGetch(benchmark::State& state) {
    if (!have_display(state)) return;
    for (auto _ : state) {
        double cpu = 0, wall = 0;
        std::thread closer;
        run_in_window([&] {
            fill_screen(1);
            nebulark::delay(50);
            closer = std::thread([&] {
                // Measured from here, as the program goes into getch, to just
                // before the quit: only the blocked wait.
                const auto start = Clock::now();
                const double cpu_start = cpu_seconds();
                std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
                cpu = cpu_seconds() - cpu_start;
                wall = seconds_between(start, Clock::now());
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            });
            nebulark::getch();
        });
        closer.join();
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100 * cpu / wall;
        std::printf("blocked in getch for %.2f s: %.2f ms of processor time (%.3f%% of a core)\n", wall,
                    cpu * 1000, 100 * cpu / wall);
    }
}
BENCHMARK(BM_WindowIdleGetch)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A loop that polls kbhit and draws nothing: paced by the clock's kbhit step,
// it sleeps between polls instead of spinning.
void BM_WindowKbhitLoop(benchmark::State& state) {
    if (!have_display(state)) return;
    for (auto _ : state) {
        double cpu = 0, wall = 0, virtual_s = 0;
        run_in_window([&] {
            fill_screen(2);
            nebulark::delay(50);
            const double cpu_start = cpu_seconds();
            const auto start = Clock::now();
            const double v0 = detail::now_ms();
            while (seconds_between(start, Clock::now()) < kIdleSeconds) nebulark::kbhit();
            cpu = cpu_seconds() - cpu_start;
            wall = seconds_between(start, Clock::now());
            virtual_s = (detail::now_ms() - v0) / 1000;
        });
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100 * cpu / wall;
        state.counters["virtual_s"] = virtual_s;
        std::printf("kbhit loop for %.2f s (%.2f s virtual): %.1f%% of a core\n", wall, virtual_s,
                    100 * cpu / wall);
    }
}
BENCHMARK(BM_WindowKbhitLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The cost of showing one frame: the whole picture changes before every frame
// at 60 frames per second; the processor time per frame covers the colour
// conversion, the scaled copy and the present. Arg 0: the renderer the
// backend picks by itself; 1: software (into the window surface) forced; 2:
// accelerated forced.
void BM_WindowFrame(benchmark::State& state) {
    if (!have_display(state)) return;
    static const char* const kChoice[] = {nullptr, "software", "accelerated"};
    const char* choice = kChoice[state.range(0)];
    if (choice) {
        setenv("NEBULARK_RENDERER", choice, 1);
    } else {
        unsetenv("NEBULARK_RENDERER");
    }
    constexpr int kFrames = 240;
    for (auto _ : state) {
        double cpu = 0, wall = 0;
        run_in_window([&] {
            fill_screen(1);
            nebulark::delay(100);
            const double cpu_start = cpu_seconds();
            const auto start = Clock::now();
            for (int i = 0; i < kFrames; ++i) {
                fill_screen(i % 2 ? 14 : 1);
                nebulark::delay(i % 3 == 2 ? 16 : 17);  // 60 frames per second on average
            }
            cpu = cpu_seconds() - cpu_start;
            wall = seconds_between(start, Clock::now());
        });
        state.SetIterationTime(cpu / kFrames);
        state.counters["frame_ms_cpu"] = cpu * 1000 / kFrames;
        state.counters["cpu_percent_at_60fps"] = 100 * cpu / wall;
        std::printf("renderer %s: %.3f ms of processor time per frame, %.1f%% of a core at 60 frames/s\n",
                    choice ? choice : "(own choice)", cpu * 1000 / kFrames, 100 * cpu / wall);
    }
    unsetenv("NEBULARK_RENDERER");
}
BENCHMARK(BM_WindowFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Whole frames against changed areas ---------------------------------------------

struct Shot {
    std::vector<std::uint8_t> colours;
    std::array<std::uint32_t, 16> palette;
};

// Keeps every frame the window would show (at most 60 per second of virtual
// time, only when the picture changed) until the program first waits for a key.
class FrameRecorder final : public platform::Backend {
public:
    std::vector<Shot> shots;

    void advance(platform::Host& host) override {
        if (!pacer_.frame_due(host.now_ms()) || !host.frame_dirty()) return;
        const platform::Host::Frame frame = host.frame();
        shots.push_back({{frame.colours, frame.colours + nebulark::SCREEN_WIDTH * nebulark::SCREEN_HEIGHT}, frame.palette});
    }
    void wait_input(platform::Host& host, bool) override { host.finish(0); }
    void end(platform::Host&, int) override {}

private:
    platform::Pacer pacer_;  // the window's frame boundaries, from virtual time 0
};

// The frames of the title animation at the default drawing rate: letters
// flying in, the subtitle written, the border trail running round.
std::vector<Shot> title_frames() {
    FrameRecorder recorder;
    platform::RunOptions options;
    platform::run(options, recorder, [] { nebulark::ti1(); });
    return recorder.shots;
}

// The whole picture changing from one frame to the next.
std::vector<Shot> whole_changes() {
    std::vector<Shot> shots;
    for (int i = 0; i < 120; ++i) {
        shots.push_back({std::vector<std::uint8_t>(nebulark::SCREEN_WIDTH * nebulark::SCREEN_HEIGHT,
                                                   static_cast<std::uint8_t>(i % 2 ? 14 : 1)),
                         detail::palette_argb()});
    }
    return shots;
}

// The window as it was shown before: every frame converted whole, copied into
// SDL's software renderer, scaled by it and sent whole.
class WholeFrameWindow {
public:
    explicit WholeFrameWindow(SDL_Window* window)
        : renderer_(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)),
          texture_(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, nebulark::SCREEN_WIDTH,
                                     nebulark::SCREEN_HEIGHT)) {}
    ~WholeFrameWindow() {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }
    WholeFrameWindow(const WholeFrameWindow&) = delete;
    WholeFrameWindow& operator=(const WholeFrameWindow&) = delete;

    void show(const Shot& shot) {
        for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = shot.palette[shot.colours[i] & 15];
        SDL_UpdateTexture(texture_, nullptr, pixels_.data(), nebulark::SCREEN_WIDTH * 4);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const platform::Rect place = platform::picture_rect(w, h, platform::ScaleMode::integer);
        const SDL_Rect dst{place.x, place.y, place.w, place.h};
        if (dst.x > 0 || dst.y > 0) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(nebulark::SCREEN_WIDTH * nebulark::SCREEN_HEIGHT);
};

// The window sizes the frames are shown in: scale 2, where both ways of
// fitting give the same picture, and two where the picture is filtered.
struct WindowSize {
    int w, h;
};
constexpr WindowSize kWindowSizes[] = {{1280, 960}, {1366, 768}, {1920, 1080}};

// Processor time per frame, in milliseconds, of showing `shots` three times
// over in a fresh window of `size` the one way or the other (the whole-frame
// way at whole factors only).
double cpu_ms_per_frame(const std::vector<Shot>& shots, bool changed_areas, WindowSize size,
                        platform::ScaleMode mode) {
    SDL_Window* window = SDL_CreateWindow("THE NEBULARK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                                          size.h, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window) return -1;
    SDL_PumpEvents();
    constexpr int kRounds = 3;
    double cpu = 0;
    if (changed_areas) {
        platform::SurfacePicture picture(window, mode);
        const double start = cpu_seconds();
        for (int round = 0; round < kRounds; ++round) {
            for (const Shot& shot : shots) {
                picture.show(shot.colours.data(), shot.palette, false);
                SDL_PumpEvents();
            }
        }
        cpu = cpu_seconds() - start;
    } else {
        WholeFrameWindow whole(window);
        const double start = cpu_seconds();
        for (int round = 0; round < kRounds; ++round) {
            for (const Shot& shot : shots) {
                whole.show(shot);
                SDL_PumpEvents();
            }
        }
        cpu = cpu_seconds() - start;
    }
    SDL_DestroyWindow(window);
    return cpu * 1000 / (kRounds * static_cast<double>(shots.size()));
}

// The same frames shown both ways in one run, in turns: arg 0 the title
// animation, 1 the whole picture changing every frame; the second arg picks
// the window size. The changed areas are shown fitted (the default) and at
// whole factors.
void BM_WindowShowChangedAreas(benchmark::State& state) {
    if (!have_display(state)) return;
    const bool title = state.range(0) == 0;
    const WindowSize size = kWindowSizes[state.range(1)];
    const std::vector<Shot> shots = title ? title_frames() : whole_changes();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        double whole = 0, fitted = 0, integer = 0;
        constexpr int kTurns = 3;
        for (int turn = 0; turn < kTurns; ++turn) {
            whole += cpu_ms_per_frame(shots, false, size, platform::ScaleMode::integer) / kTurns;
            fitted += cpu_ms_per_frame(shots, true, size, platform::ScaleMode::fit) / kTurns;
            integer += cpu_ms_per_frame(shots, true, size, platform::ScaleMode::integer) / kTurns;
        }
        state.SetIterationTime(fitted / 1000);
        state.counters["frames"] = static_cast<double>(shots.size());
        state.counters["whole_frame_ms_cpu"] = whole;
        state.counters["changed_areas_ms_cpu"] = fitted;
        state.counters["changed_areas_integer_ms_cpu"] = integer;
        const platform::Rect fit = platform::picture_rect(size.w, size.h, platform::ScaleMode::fit);
        std::printf("%s, %zu frames, window %dx%d: whole frames at a whole factor %.3f ms; changed areas "
                    "fitted to %dx%d %.3f ms, at a whole factor %.3f ms of processor time per frame\n",
                    title ? "title animation" : "whole picture changing", shots.size(), size.w, size.h, whole,
                    fit.w, fit.h, fitted, integer);
    }
    SDL_Quit();
}
BENCHMARK(BM_WindowShowChangedAreas)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The supernova at the default drawing rate, and its discs alone. Its shock
// waves and its discs have no delay: in the window their pace is that of the
// drawing-rate model. The shock waves take what is left of the whole once the
// discs and the 5580 ms of delays (the blinking words, the flash) are taken off.
void BM_WindowSupernova(benchmark::State& state) {
    if (!have_display(state)) return;
    constexpr double kDelaysS = 5.58;
    for (auto _ : state) {
        double whole_real = 0, whole_virtual = 0, discs_real = 0, discs_virtual = 0;
        const auto timed = [](void (*screen)(), double& real_s, double& virtual_s) {
            const auto start = Clock::now();
            const double v0 = detail::now_ms();
            screen();
            real_s = seconds_between(start, Clock::now());
            virtual_s = (detail::now_ms() - v0) / 1000;
        };
        run_in_window(
            [&] {
                nebulark::delay(100);  // the window is up and the clock in step
                timed(nebulark::supern, whole_real, whole_virtual);
                nebulark::setbkcolor(15);
                timed(nebulark::sup2, discs_real, discs_virtual);
            },
            platform::kDefaultDrawRate);
        const double shock_real = whole_real - discs_real - kDelaysS;
        const double shock_virtual = whole_virtual - discs_virtual - kDelaysS;
        state.SetIterationTime(whole_real);
        state.counters["shock_real_s"] = shock_real;
        state.counters["shock_virtual_s"] = shock_virtual;
        state.counters["discs_real_s"] = discs_real;
        std::printf("supernova: real %.3f s, virtual %.3f s; shock waves real %.3f s, virtual %.3f s; "
                    "discs real %.3f s, virtual %.3f s\n",
                    whole_real, whole_virtual, shock_real, shock_virtual, discs_real, discs_virtual);
    }
}
BENCHMARK(BM_WindowSupernova)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
