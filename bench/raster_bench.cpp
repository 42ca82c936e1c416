// SPDX-License-Identifier: MIT
// raster_bench.cpp - speed of the raster operations, in pixels per second.
//
// The full-screen flood fill is measured beside a memset clear of the same
// framebuffer: the fill should cost no more than 25 clears.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "draw/framebuffer.h"
#include "draw/state.h"
#include "platform.h"

namespace {

using namespace nebulark;

void fresh_screen() {
    detail::reset_graphics();
    detail::set_draw_rate(0);  // the clock does no work
}

void pixels_per_second(benchmark::State& state, double pixels_per_iteration) {
    state.counters["pixels/s"] = benchmark::Counter(pixels_per_iteration * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_MemsetClear(benchmark::State& state) {
    fresh_screen();
    auto& px = detail::fb().px;
    for (auto _ : state) {
        std::memset(px.data(), static_cast<int>(state.iterations() & 15), px.size());
        benchmark::ClobberMemory();
    }
    pixels_per_second(state, SCREEN_WIDTH * SCREEN_HEIGHT);
}
BENCHMARK(BM_MemsetClear);

// The whole screen from one seed, alternating colours so every pass writes.
void BM_FloodFillFullScreen(benchmark::State& state) {
    fresh_screen();
    int colour = 1;
    for (auto _ : state) {
        setfillstyle(1, colour);
        floodfill(320, 240, 15);
        colour = colour == 1 ? 2 : 1;
        benchmark::ClobberMemory();
    }
    pixels_per_second(state, SCREEN_WIDTH * SCREEN_HEIGHT);
}
BENCHMARK(BM_FloodFillFullScreen);

// The same fill in a pattern, which cannot use memset.
void BM_FloodFillFullScreenPattern(benchmark::State& state) {
    fresh_screen();
    setfillstyle(8, 4);
    for (auto _ : state) {
        floodfill(320, 240, 15);
        benchmark::ClobberMemory();
    }
    pixels_per_second(state, SCREEN_WIDTH * SCREEN_HEIGHT);
}
BENCHMARK(BM_FloodFillFullScreenPattern);

// The line sweep before a menu: 640 thick full-height lines.
void BM_ThickLineSweep(benchmark::State& state) {
    fresh_screen();
    for (auto _ : state) {
        for (int x = 0; x < 640; ++x) {
            setlinestyle(0, 0, 3);
            setcolor(9);
            line(x, 0, x, 480);
        }
        benchmark::ClobberMemory();
    }
    pixels_per_second(state, 640.0 * 480 * 3);
}
BENCHMARK(BM_ThickLineSweep);

void BM_Circles(benchmark::State& state) {
    fresh_screen();
    // One circle of radius 200 writes about 2 * pi * 200 pixels.
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) circle(320, 240, 200);
        benchmark::ClobberMemory();
    }
    pixels_per_second(state, 1000 * 2 * 3.14159265 * 200);
}
BENCHMARK(BM_Circles);

// The quiz's backdrop: growing arcs of a large ellipse in both halves, thin
// (Arg 1) and thick (Arg 3), one sweep of 181 steps per iteration.
void BM_PartialArcs(benchmark::State& state) {
    fresh_screen();
    setlinestyle(0, 0, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (int k = 0; k <= 180; ++k) {
            setcolor(k & 15);
            ellipse(320, 240, 0, k, 300, 230);
            ellipse(320, 240, 180, 180 + k, 300, 230);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PartialArcs)->Arg(1)->Arg(3);

// Slices in a pattern round a full turn, as the pie charts and cut-aways draw them.
void BM_PartialSlices(benchmark::State& state) {
    fresh_screen();
    for (auto _ : state) {
        for (int a = 0; a < 360; a += 15) {
            setfillstyle(1 + a / 15 % 11, a / 15 % 15 + 1);
            sector(320, 240, a, a + 15, 200, 150);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PartialSlices);

// Short thin lines in every direction, as stroked text and diagrams draw them.
void BM_Hairlines(benchmark::State& state) {
    fresh_screen();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const int x = 20 + (i * 37) % 600, y = 20 + (i * 53) % 440;
            line(x, y, x + (i % 21) - 10, y + (i % 17) - 8);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Hairlines);

void BM_FrameToArgb(benchmark::State& state) {
    fresh_screen();
    std::vector<std::uint32_t> out(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (auto _ : state) {
        detail::to_argb(out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    pixels_per_second(state, SCREEN_WIDTH * SCREEN_HEIGHT);
}
BENCHMARK(BM_FrameToArgb);

}  // namespace
