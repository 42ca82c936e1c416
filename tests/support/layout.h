// SPDX-License-Identifier: MIT
// layout.h - checks that drawn texts stay where they can be read.
//
//   auto run = test::run_headless("O A", {}, start_at_menu);
//   EXPECT_EQ(test::layout_faults(run.events), std::vector<std::string>{});
//
// Each fault is one readable line naming the text, its place and its box, so a
// failing EXPECT_EQ shows exactly what sticks out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace test {

// A text's box from the trace: the pixels it draws, in screen coordinates,
// inclusive.
struct Box {
    int left, top, right, bottom;
};

// Inside the 640 x 480 screen.
bool on_screen(const Box& box);

// Clear of the page frame: inside the light-blue octagon (x 30..610, y 10..470,
// corners cut at 45 degrees over 15 pixels), off its 3-pixel red outline, and
// off the banner around "THE NEBULARK" (x 222..408, y 9..29).
bool in_page_area(const Box& box);

// Chooses the texts that must lie in the page area.
using TextFilter = std::function<bool(const Event&)>;

// Every text the frame does not draw itself: all but its banner.
bool page_text(const Event& text);

// "text" events whose box leaves the screen.
std::vector<std::string> off_screen_texts(const std::vector<Event>& events);

// "text" events chosen by `body` whose box leaves the page area.
std::vector<std::string> texts_off_page(const std::vector<Event>& events,
                                        const TextFilter& body = page_text);

// Both checks: every text on the screen, and the texts chosen by `body` in the
// page area. Pass a filter that chooses nothing for screens without the frame.
std::vector<std::string> layout_faults(const std::vector<Event>& events,
                                       const TextFilter& body = page_text);

}  // namespace test
