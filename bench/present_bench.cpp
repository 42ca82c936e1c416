// SPDX-License-Identifier: MIT
// present_bench.cpp - keeping a window's picture up to date without a display:
// the comparison with the last frame and the scaling of what changed, for a
// frame that changed as a whole and for one that changed in a small area.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/state.h"
#include "backends/sdl/present.h"

namespace {

namespace platform = nebulark::platform;
namespace detail = nebulark::detail;

// A window at a scale factor, its picture brought up to date once with the
// whole frame; each frame() after that presents what changed in `colours`.
struct Window {
    explicit Window(int scale)
        : surface(static_cast<std::size_t>(640 * scale) * (480 * scale)),
          target{surface.data(), 640 * scale, 480 * scale, 640 * scale},
          colours(nebulark::SCREEN_WIDTH * nebulark::SCREEN_HEIGHT),
          palette(detail::palette_argb()) {
        picture.update(target, colours.data(), palette, true);
    }
    std::size_t frame() { return picture.update(target, colours.data(), palette, false).size(); }

    std::vector<std::uint32_t> surface;
    platform::Drawable target;
    std::vector<std::uint8_t> colours;
    std::array<std::uint32_t, 16> palette;
    platform::WindowPicture picture;
};

// Arg: the window's scale factor. Each frame fills the whole picture with
// another colour.
void BM_WindowPictureWholeChange(benchmark::State& state) {
    Window window(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        std::memset(window.colours.data(), ++frame % 2 ? 14 : 1, window.colours.size());
        benchmark::DoNotOptimize(window.frame());
    }
}
BENCHMARK(BM_WindowPictureWholeChange)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// A 40 x 40 square moving across the picture, as a flying letter does, at scale 2.
void BM_WindowPictureSmallChange(benchmark::State& state) {
    Window window(2);
    auto& colours = window.colours;
    int x = 0;
    for (auto _ : state) {
        for (int y = 200; y < 240; ++y) std::memset(&colours[static_cast<std::size_t>(y * 640 + x)], 0, 40);
        x = (x + 7) % 600;
        for (int y = 200; y < 240; ++y) std::memset(&colours[static_cast<std::size_t>(y * 640 + x)], 15, 40);
        benchmark::DoNotOptimize(window.frame());
    }
}
BENCHMARK(BM_WindowPictureSmallChange)->Unit(benchmark::kMicrosecond);

}  // namespace
