// SPDX-License-Identifier: MIT
// picture.h - reading a final picture (test::picture()) back: its pixels, how
// much of an area is lit, and the text of a console row.
#pragma once

#include <string>
#include <vector>

namespace test {

// The colour at (x, y) is element y * 640 + x.
using Picture = std::vector<int>;

int at(const Picture& p, int x, int y);
// Pixels that are not colour 0 inside a rectangle (inclusive).
int lit(const Picture& p, int left, int top, int right, int bottom);
// The text of console row `row` (1..30) as the screen shows it, each 8 x 16
// cell matched against the console font ('?' for a cell it does not hold),
// without its trailing blanks.
std::string console_row(const Picture& p, int row);

}  // namespace test
