// SPDX-License-Identifier: MIT
#include "support/draw_test.h"

#include <cstddef>

#include "core/clock.h"
#include "draw/framebuffer.h"
#include "draw/state.h"
#include "screen.h"

namespace test {

namespace detail = nebulark::detail;

// Row-major lookup with no bounds check: x equal to SCREEN_WIDTH would read the first pixel of the
// next row.
int px(int x, int y) { return detail::fb().px[static_cast<std::size_t>(y * nebulark::SCREEN_WIDTH + x)]; }

std::set<int> colours_in(int l, int t, int r, int b) {
    std::set<int> seen;
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) seen.insert(px(x, y));
    return seen;
}

int count_colour(int colour) {
    int n = 0;
    for (auto p : detail::fb().px) n += p == colour;
    return n;
}

// One list shared by every test in the process, which is why SetUp empties it.
std::vector<std::string>& DrawTest::trace() {
    static std::vector<std::string> lines;
    return lines;
}

void DrawTest::collect(std::string_view line) { trace().emplace_back(line); }

void DrawTest::SetUp() {
    detail::reset_graphics();
    detail::reset_clock();
    detail::set_draw_rate(0);
    trace().clear();
}

void DrawTest::TearDown() {
    // Detaches the sink and puts back the draw rate that SetUp changed to 0, so neither carries
    // over into later tests.
    detail::set_trace_sink(nullptr, false);
    detail::set_draw_rate(nebulark::platform::kDefaultDrawRate);
}

}  // namespace test
