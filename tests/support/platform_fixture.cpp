// SPDX-License-Identifier: MIT
#include "support/platform_fixture.h"

#include "draw/state.h"

namespace test {

namespace {
// Gathers trace lines in one list shared by all tests; SetUp empties it after the reset and before
// attaching the sink, so each test starts without earlier lines.
std::vector<std::string> g_lines;
void collect(std::string_view line) { g_lines.emplace_back(line); }
}  // namespace

std::vector<std::string>& PlatformTest::trace() { return g_lines; }

void PlatformTest::SetUp() {
    nebulark::detail::reset_all();
    nebulark::detail::set_draw_rate(0);
    g_lines.clear();
    nebulark::detail::set_trace_sink(collect, false);
}

void PlatformTest::TearDown() {
    // Detached before the reset, so nothing the reset traces reaches g_lines.
    nebulark::detail::set_trace_sink(nullptr, false);
    nebulark::detail::reset_all();
}

}  // namespace test
