// SPDX-License-Identifier: MIT
// Headless runs: how much virtual time passes per second of real time.
// The counter "virtual_per_real" is virtual seconds per real second; the goal
// is 1000 or more for every screen at the default drawing rate.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <iterator>

#include "draw/state.h"
#include "platform.h"
#include "run/launch.h"
#include "run/runner.h"
#include "screens.h"

namespace nk = nebulark;
namespace platform = nebulark::platform;

namespace {

void run_headless(benchmark::State& state, const char* keys, const std::function<void()>& program,
                  double draw_rate = nk::platform::kDefaultDrawRate) {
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

void start_graphics() {
    int gd = 0, gm = 0;
    nk::initgraph(&gd, &gm, "");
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
    start_graphics();
    nk::solar();
    nk::gal();
    nk::plearth();
}

static void BM_HeadlessMainTopics(benchmark::State& state) {
    run_headless(state, "x x x x x x x x x", main_topics);
}
BENCHMARK(BM_HeadlessMainTopics)->Unit(benchmark::kMillisecond)->UseRealTime();

// The comets (one key, then the two laps) and the constellations (seven keys,
// the star map redrawn pass after pass while it waits for its key).
void other_residents() {
    start_graphics();
    nk::comet();
    nk::conste();
}

static void BM_HeadlessOtherResidents(benchmark::State& state) {
    run_headless(state, "x x x x x x x x", other_residents);
}
BENCHMARK(BM_HeadlessOtherResidents)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every built screen on its own, headless, with keys enough to see it through:
// virtual seconds per real second at the default drawing rate (Arg 1) and
// with drawing instant (Arg 0, where only delays and kbhit steps pass time).
struct ScreenRun {
    const char* name;
    void (*screen)();
    const char* keys;
};

const ScreenRun kScreens[] = {
    {"title", nk::ti1, "Space"},
    {"intro", nk::intro, "Space"},
    {"opening", [] { nk::open(); nk::kj(); }, ""},
    {"other", nk::other, "M Space A Space Q"},
    {"stars", nk::stars, "Q"},
    {"theories", nk::iother, "Q"},
    {"aste", nk::aste, "Space"},
    {"mete", nk::mete, "Space"},
    {"solar", nk::solar, "x x"},
    {"galaxy", nk::gal, "x x x x"},
    {"earth", nk::plearth, "x x x"},
    {"comet", nk::comet, "x"},
    {"constellations", nk::conste, "x x x x x x x"},
    {"film", nk::thesup, "x"},
    {"quiz", nk::quiz, "a a a a a a a a a a Space"},
    {"farewell", [] { nk::exit2(); nk::ti2(); }, "Space Space"},
};

void BM_Screen(benchmark::State& state, const ScreenRun& s) {
    run_headless(state, s.keys, s.screen, state.range(0) ? nk::platform::kDefaultDrawRate : 0);
}

[[maybe_unused]] const bool kScreensRegistered = [] {
    for (const ScreenRun& s : kScreens) {
        benchmark::RegisterBenchmark((std::string("BM_Screen/") + s.name).c_str(), BM_Screen, s)
            ->Arg(1)
            ->Arg(0)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

// The whole presentation through every screen: the main menu's topics, the
// other residents, the theories, the stars, the film, the quiz and the
// farewell, at the default drawing rate (Arg 1) and with drawing instant (Arg 0).
constexpr const char* kTour =
    "Space Space T x x G x x x x P x x x O M Space A Space C x x x x x x x T x Q "
    "C B Space P p S s Q S G a a a S a b D d R a W a N a x B b Q H x "
    "Q a a a a a a a a a a Space E Space Space";

static void BM_HeadlessTour(benchmark::State& state) {
    run_headless(state, kTour, nk::main, state.range(0) ? nk::platform::kDefaultDrawRate : 0);
}
BENCHMARK(BM_HeadlessTour)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The presentation itself, from its start to the first key the main menu waits for.
static void BM_HeadlessPresentation(benchmark::State& state) { run_headless(state, "", nk::main); }
BENCHMARK(BM_HeadlessPresentation)->Unit(benchmark::kMillisecond)->UseRealTime();

// The story film whole, then scene by scene (the last up to the credits' key);
// each should keep 1000 times real time or more.
static void BM_HeadlessFilm(benchmark::State& state) { run_headless(state, "", nk::thesup); }
BENCHMARK(BM_HeadlessFilm)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_HeadlessFilmScene(benchmark::State& state, void (*scene)()) { run_headless(state, "", scene); }
BENCHMARK_CAPTURE(BM_HeadlessFilmScene, thesu1, nk::thesu1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HeadlessFilmScene, thesu3, nk::thesu3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HeadlessFilmScene, thesu2, nk::thesu2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HeadlessFilmScene, thesu4, nk::thesu4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HeadlessFilmScene, thesu5, nk::thesu5)->Unit(benchmark::kMillisecond)->UseRealTime();
// Every item of the theories and the stars sub-menus, through the sub-menus:
// each theory page and the Big Bang up to its prompt, then the general
// information, the birth, the death, the red giant, the white dwarf, the
// neutron star with the supernova, and the black hole.
static void theories_and_stars() {
    start_graphics();
    nk::iother();
    nk::stars();
}

static void BM_HeadlessTheoriesAndStars(benchmark::State& state) {
    run_headless(state, "B Space P p S s Q G a a a S a b D d R a W a N a x B b Q", theories_and_stars);
}
BENCHMARK(BM_HeadlessTheoriesAndStars)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stages of a star alone: the birth, the red giant, the white dwarf, the
// neutron star and the supernova, each page ended by a key.
static void BM_HeadlessStarStages(benchmark::State& state) {
    run_headless(state, "S a b x R a x W a x N a x Q", [] {
        start_graphics();
        nk::stars();
    });
}
BENCHMARK(BM_HeadlessStarStages)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each item alone, from its sub-menu's first key to the card drawn again.
struct Item {
    const char* name;
    void (*menu)();
    const char* keys;
};
const Item kItems[] = {
    {"theory1", nk::iother, "B Space Q"}, {"theory2", nk::iother, "P p Q"},  {"theory3", nk::iother, "S s Q"},
    {"gene", nk::stars, "G a a a Q"},     {"birth1", nk::stars, "S a b Q"},  {"death", nk::stars, "D d Q"},
    {"redg", nk::stars, "R a Q"},         {"white", nk::stars, "W a Q"},     {"neutr", nk::stars, "N a x Q"},
    {"black", nk::stars, "B b Q"},
};

static void BM_HeadlessItem(benchmark::State& state) {
    const Item& item = kItems[state.range(0)];
    state.SetLabel(item.name);
    run_headless(state, item.keys, [&item] {
        start_graphics();
        item.menu();
    });
}
BENCHMARK(BM_HeadlessItem)->DenseRange(0, std::size(kItems) - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The supernova alone: its shock waves and its discs have no delay and are
// paced by their drawing.
static void BM_HeadlessSupernova(benchmark::State& state) { run_headless(state, "", nk::supern); }
BENCHMARK(BM_HeadlessSupernova)->Unit(benchmark::kMillisecond)->UseRealTime();

// The supernova's burst of discs alone: some 3300 circles of radius up to 394,
// every one drawn, paced by the drawing alone.
static void BM_HeadlessSup2(benchmark::State& state) {
    run_headless(state, "", [] {
        nk::setbkcolor(15);
        nk::sup2();
    });
}
BENCHMARK(BM_HeadlessSup2)->Unit(benchmark::kMillisecond)->UseRealTime();
