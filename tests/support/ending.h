// SPDX-License-Identifier: MIT
// ending.h - what the screens that end on the closing wipe leave behind.
//
//   test::run_headless("x", {}, [] { ...; nebulark::aste(); });
//   test::expect_black_screen_and_state();
#pragma once

namespace test {

// The whole final picture black; the viewport the whole screen; background,
// drawing colour and solid fill black (left by the wipe); a thin solid line
// and the 8 by 8 font at size 1 (left by the page).
void expect_black_screen_and_state();

}  // namespace test
