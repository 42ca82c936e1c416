// Headless runs: how much virtual time passes per second of real time.
// The counter "virtual_per_real" is virtual seconds per real second (goal: 500
// or more), at the default drawing rate.
#include <benchmark/benchmark.h>

#include <functional>

#include "internal.h"
#include "platform.h"
#include "run.h"
#include "screens.h"

namespace nk = nebulark;
namespace platform = nebulark::platform;

namespace {

void run_headless(benchmark::State& state, const char* keys, const std::function<void()>& program,
                  double draw_rate = 2'000'000) {
    platform::RunOptions options;
    options.headless = true;
    options.keys = platform::parse_key_script(keys, false);
    options.draw_rate = draw_rate;
    double virtual_ms = 0;
    for (auto _ : state) {
        auto backend = platform::make_headless_backend(options);
        platform::run(options, *backend, program);
        virtual_ms += nk::detail::now_ms();
    }
    state.counters["virtual_per_real"] = benchmark::Counter(virtual_ms / 1000, benchmark::Counter::kIsRate);
}

// The closing wipe's pattern: a growing outline, a fill seeded inside it and a
// 5 ms delay, 636 times. Paced mostly by its delays.
void wipe() {
    nk::setcolor(15);
    nk::setfillstyle(1, 9);
    nk::floodfill(320, 240, 4);
    for (int s = 5; s <= 640; ++s) {
        const int d = s - 155;
        nk::setcolor(0);
        nk::rectangle(0, 0, s, d);
        nk::setfillstyle(1, 0);
        nk::floodfill(s - 5, d - 5, 0);
        nk::delay(5);
    }
}

// The line sweep: 640 thick lines, no delay. Paced by its drawing alone.
void sweep() {
    for (int x = 0; x < 640; ++x) {
        nk::setlinestyle(0, 0, 3);
        nk::setcolor(9);
        nk::line(x, 0, x, 480);
    }
}

// A pulse of rings polled by kbhit until a timed key comes, as the star panels do.
void pulse() {
    nk::setviewport(405, 70, 600, 380, 1);
    while (!nk::kbhit()) {
        for (int r = 55; r >= 25; --r) {
            nk::setcolor(15);
            nk::circle(100, 150, r);
            nk::delay(25);
            nk::setcolor(0);
            nk::circle(100, 150, r);
        }
    }
    nk::getch();
}

}  // namespace

static void BM_HeadlessWipe(benchmark::State& state) { run_headless(state, "", wipe); }
BENCHMARK(BM_HeadlessWipe)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_HeadlessSweep(benchmark::State& state) { run_headless(state, "", sweep); }
BENCHMARK(BM_HeadlessSweep)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_HeadlessPulse(benchmark::State& state) { run_headless(state, "@20000:q", pulse); }
BENCHMARK(BM_HeadlessPulse)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three topics the main menu opens itself, one after the other: the
// solar system (two keys), the galaxy (four) and planet Earth (three).
void main_topics() {
    int gd = 0, gm = 0;
    nk::initgraph(&gd, &gm, "");
    nk::solar();
    nk::gal();
    nk::plearth();
}

static void BM_HeadlessMainTopics(benchmark::State& state) {
    run_headless(state, "x x x x x x x x x", main_topics);
}
BENCHMARK(BM_HeadlessMainTopics)->Unit(benchmark::kMillisecond)->UseRealTime();

// The presentation itself, from its start to the first key the main menu waits for.
static void BM_HeadlessPresentation(benchmark::State& state) { run_headless(state, "", nk::main); }
BENCHMARK(BM_HeadlessPresentation)->Unit(benchmark::kMillisecond)->UseRealTime();
