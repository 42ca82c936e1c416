// SPDX-License-Identifier: MIT
// Text: a row of stroked text, a row of bitmap text and a row of console cells.
// The counter "pixels_per_second" is pixels written per second of real time;
// the drawing rate is set to one pixel per virtual nanosecond so the clock
// counts the pixels.
#include <benchmark/benchmark.h>

#include <string>

#include "draw/state.h"
#include "platform.h"

namespace nk = nebulark;

namespace {

const char* const kRow = "AN U.F.O. WAS SPOTTED OFF THE COAST OF KANYAKUMARI";

void count_pixels(benchmark::State& state, std::int64_t start_ns) {
    state.counters["pixels_per_second"] =
        benchmark::Counter(static_cast<double>(nk::detail::now_ns() - start_ns), benchmark::Counter::kIsRate);
}

void text_row(benchmark::State& state, int font, int size) {
    nk::detail::reset_all();
    nk::detail::set_draw_rate(1e9);
    nk::settextstyle(font, 0, size);
    const std::int64_t start = nk::detail::now_ns();
    for (auto _ : state) {
        nk::outtextxy(5, 200, kRow);
        benchmark::ClobberMemory();
    }
    count_pixels(state, start);
    nk::detail::reset_all();
}

void BM_StrokedTextRow(benchmark::State& state) { text_row(state, 8, 1); }
BENCHMARK(BM_StrokedTextRow);

void BM_StrokedTextRowLarge(benchmark::State& state) { text_row(state, 7, 4); }
BENCHMARK(BM_StrokedTextRowLarge);

void BM_BitmapTextRow(benchmark::State& state) { text_row(state, 0, 1); }
BENCHMARK(BM_BitmapTextRow);

// A full row of 80 console cells.
void BM_ConsoleRow(benchmark::State& state) {
    nk::detail::reset_all();
    nk::detail::set_draw_rate(1e9);
    const std::string row(80, 'W');
    const std::int64_t start = nk::detail::now_ns();
    for (auto _ : state) {
        nk::gotoxy(1, 1);
        nk::cout << row;
    }
    count_pixels(state, start);
    nk::detail::reset_all();
}
BENCHMARK(BM_ConsoleRow);

}  // namespace
