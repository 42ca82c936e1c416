// raster_bench.cpp - speed of the raster operations, in pixels per second.
//
// The full-screen flood fill is measured beside a memset clear of the same
// framebuffer: the fill should cost no more than 25 clears.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "internal.h"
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
    pixels_per_second(state, detail::W * detail::H);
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
    pixels_per_second(state, detail::W * detail::H);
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
    pixels_per_second(state, detail::W * detail::H);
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

void BM_FrameToArgb(benchmark::State& state) {
    fresh_screen();
    std::vector<std::uint32_t> out(detail::W * detail::H);
    for (auto _ : state) {
        detail::to_argb(out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    pixels_per_second(state, detail::W * detail::H);
}
BENCHMARK(BM_FrameToArgb);

}  // namespace
