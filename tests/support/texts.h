// SPDX-License-Identifier: MIT
// texts.h - the texts of a run as plain values, split at the key reads.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "harness.h"

namespace test {

// What a "text" event says about a text: where, in which font and colour.
struct Text {
    std::string s;
    int x, y;
    int font, size, colour;
    bool operator==(const Text&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Text& text);

Text text_of(const Event& e);

// The texts drawn between one key read ("key" event) and the next: pass 0 runs
// from the start of `events` to the first key read, and the last pass from the
// last key read to the end.
std::vector<std::vector<Text>> texts_by_key(const std::vector<Event>& events);

// The events from the first "screen" event named `name` to the end of the run,
// across any screens it calls.
std::vector<Event> from_screen(const Run& run, const std::string& name);

}  // namespace test
