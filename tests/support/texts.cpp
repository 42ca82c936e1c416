// SPDX-License-Identifier: MIT
// texts.cpp - splitting a run's texts at its key reads.
#include "texts.h"

namespace test {

// Turns text events into comparable values, grouped by key read or cut from a named screen
// onwards. The stream operator lets a failed comparison print a readable text.
std::ostream& operator<<(std::ostream& out, const Text& t) {
    return out << '"' << t.s << "\" at (" << t.x << ", " << t.y << ") font " << t.font << " size "
               << t.size << " colour " << t.colour;
}

Text text_of(const Event& e) {
    return {e.str("s"),
            static_cast<int>(e.num("x")),
            static_cast<int>(e.num("y")),
            static_cast<int>(e.num("font")),
            static_cast<int>(e.num("size")),
            static_cast<int>(e.num("color"))};
}

std::vector<std::vector<Text>> texts_by_key(const std::vector<Event>& events) {
    // The first pass exists before any event, so back() is valid and n key reads give n + 1
    // passes, some possibly empty.
    std::vector<std::vector<Text>> passes(1);
    for (const Event& e : events) {
        if (e.ev() == "key") passes.emplace_back();
        if (e.ev() == "text") passes.back().push_back(text_of(e));
    }
    return passes;
}

std::vector<Event> from_screen(const Run& run, const std::string& name) {
    std::vector<Event> out;
    bool inside = false;
    for (const Event& e : run.events) {
        // Once set, inside stays set: later screens, even of the same name, neither end nor
        // restart the copy. An unmatched name gives an empty result.
        if (!inside && e.ev() == "screen" && e.str("name") == name) inside = true;
        if (inside) out.push_back(e);
    }
    return out;
}

}  // namespace test
