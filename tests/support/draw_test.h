// SPDX-License-Identifier: MIT
// draw_test.h - a fresh drawing state for each test of the drawing operations
// (black screen, default state, clock at 0, instant drawing), and what those
// tests read back: pixels, the colours of an area, counts and the trace.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace test {

int px(int x, int y);  // the colour number at a screen position
// Colour numbers present in a screen rectangle (inclusive).
std::set<int> colours_in(int l, int t, int r, int b);
int count_colour(int colour);  // pixels of that colour on the whole screen

class DrawTest : public ::testing::Test {
public:
    // Trace lines collected once a test hands collect to set_trace_sink.
    static std::vector<std::string>& trace();
    static void collect(std::string_view line);

protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace test
