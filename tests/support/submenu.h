// SPDX-License-Identifier: MIT
// submenu.h - runs that start in a sub-menu, and how they read in keys.
//
//   auto run = test::from_submenu(nebulark::stars, "R a x");
//   EXPECT_EQ(test::key_story(run), "stars card R redg a card x card");
#pragma once

#include <string>
#include <vector>

#include "harness.h"

namespace test {

// Starts graphics and runs `menu` with the key script, so that the script's
// first key is the sub-menu's first choice.
Run from_submenu(void (*menu)(), const std::string& keys, const Options& options = {});

// What the sub-menu does between its first key read and the screen it opens:
// its "music" and "clearviewport" events, by kind.
std::vector<std::string> dispatch_steps(const Run& run);

// The run as the keys see it, in one line: the screens entered, "card" for
// each drawing of a sub-menu card, and each key read (a printable key as its
// character, any other code as its number).
std::string key_story(const Run& run);

}  // namespace test
