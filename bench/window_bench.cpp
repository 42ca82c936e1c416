// window_bench.cpp - the window backend measured in a real window: how well the
// pace holds, what a program blocked in getch costs, and what one frame costs
// with each renderer. Needs a display; tools/measure_window.sh runs these under
// Xvfb. Without a display they are skipped.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "internal.h"
#include "platform.h"
#include "run.h"
#include "screens.h"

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
// backend picks by itself; 1: software forced; 2: accelerated forced.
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
            2'000'000);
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
