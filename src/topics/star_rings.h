// SPDX-License-Identifier: MIT
// star_rings.h - what the star screens share: the star panel beside their text
// pages, the white captions and prompt of their full-screen animations, the
// draw-erase ring and the star's filled core.
#pragma once

#include "topics/textpage.h"

namespace nebulark {

// The panel at the right of the star pages. Its small animations are centred
// at panel (100, 150), screen (505, 220); the black hole's stays empty.
inline constexpr Panel kStarPanel = {405, 70, 600, 380};

// White triplex-script text, size 1, at (x, y): the captions of the animations.
// Leaves the drawing colour white.
void white_caption(int x, int y, const char* text);

// "press any key to continue ...   " as a white caption at (10, y), then one
// key read with getch().
void press_any_key(int y);

// Draw-erase rings: for r from `from` to `to` (counting up or down, both ends
// included), circle(x, y, r) in the current colour, a wait of `ms`, the same
// circle in black, and white again. So only the first ring takes the colour
// left by what came before; the ring leaves nothing behind unless it crossed
// something, which it cuts black.
void ring_sweep(int x, int y, int from, int to, int ms);

// A white circle of radius r at (x, y) flood-filled inside with `pattern` in
// `colour`. Leaves the drawing colour white and that fill style.
void star_core(int x, int y, int r, int pattern, int colour);

}  // namespace nebulark
