// SPDX-License-Identifier: MIT
// chapters.h - where a run may start besides the beginning, and what the page
// calls each screen.
//
// A chapter is a screen that a menu opens, run straight after graphics start
// (`nebulark --start solar`, the page's address ending in #solar): the screen
// gets the drawing state a menu leaves for it, so it shows what it shows when
// opened from its menu, and when it returns the presentation goes on at the
// main menu.
#pragma once

#include <span>

#include "platform.h"

namespace nebulark {

std::span<const Chapter> chapters();
// The page's title for each screen, by the name the screen traces.
std::span<const ScreenTitle> screen_titles();
// What each screen's picture shows, in words (descriptions.cpp).
std::span<const ScreenDescription> screen_descriptions();

}  // namespace nebulark
