// present_bench.cpp - keeping a window's picture up to date without a display:
// the comparison with the last frame and the scaling of what changed, for a
// frame that changed as a whole and for one that changed in a small area.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "internal.h"
#include "present.h"

namespace {

namespace platform = nebulark::platform;
namespace detail = nebulark::detail;

// Arg: the window's scale factor. Each frame fills the whole picture with
// another colour.
void BM_WindowPictureWholeChange(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    std::vector<std::uint32_t> surface(static_cast<std::size_t>(640 * scale) * (480 * scale));
    const platform::Drawable target{surface.data(), 640 * scale, 480 * scale, 640 * scale};
    std::vector<std::uint8_t> colours(detail::W * detail::H);
    const auto palette = detail::palette_argb();
    platform::WindowPicture picture;
    picture.update(target, colours.data(), palette, true);
    int frame = 0;
    for (auto _ : state) {
        std::memset(colours.data(), ++frame % 2 ? 14 : 1, colours.size());
        benchmark::DoNotOptimize(picture.update(target, colours.data(), palette, false).size());
    }
}
BENCHMARK(BM_WindowPictureWholeChange)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// A 40 x 40 square moving across the picture, as a flying letter does, at scale 2.
void BM_WindowPictureSmallChange(benchmark::State& state) {
    std::vector<std::uint32_t> surface(1280 * 960);
    const platform::Drawable target{surface.data(), 1280, 960, 1280};
    std::vector<std::uint8_t> colours(detail::W * detail::H);
    const auto palette = detail::palette_argb();
    platform::WindowPicture picture;
    picture.update(target, colours.data(), palette, true);
    int x = 0;
    for (auto _ : state) {
        for (int y = 200; y < 240; ++y) std::memset(&colours[static_cast<std::size_t>(y * 640 + x)], 0, 40);
        x = (x + 7) % 600;
        for (int y = 200; y < 240; ++y) std::memset(&colours[static_cast<std::size_t>(y * 640 + x)], 15, 40);
        benchmark::DoNotOptimize(picture.update(target, colours.data(), palette, false).size());
    }
}
BENCHMARK(BM_WindowPictureSmallChange)->Unit(benchmark::kMicrosecond);

}  // namespace
