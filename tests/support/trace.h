// SPDX-License-Identifier: MIT
// trace.h - looking through a run's trace: drawing calls, finding events,
// counting delays, and replaying the drawing to see the picture after any event.
//
//   auto run = test::run_headless("", test::drawn(), test::on_screen(nebulark::thesup));
//   const auto at = test::find(run.events, [](const test::Event& e) { return test::is_draw(e, "circle"); });
//   const test::Picture before = test::Replay(run.events).to(at);
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/picture.h"

namespace test {

// Options that trace every drawing call, with a time limit and the drawing
// rate when given.
Options drawn(double max_time_ms = -1, double draw_rate = 0);

// A "draw" event of the drawing call `op` (with these arguments).
bool is_draw(const Event& e, const std::string& op);
bool is_draw(const Event& e, const std::string& op, const std::vector<double>& args);

// Index of the first event at or after `from` that `pred` accepts; events.size() if none.
std::size_t find(const std::vector<Event>& events, const std::function<bool(const Event&)>& pred,
                 std::size_t from = 0);

// How many delays of each length the events hold.
std::map<double, int> delays_of(const std::vector<Event>& events);

// Plays the drawing calls of a run traced with trace_draw again on a fresh
// screen, so that a test can look at the picture as it stood after any event,
// also between two drawings where the program does not wait.
class Replay {
public:
    explicit Replay(const std::vector<Event>& events) : events_(events) { fresh_screen(); }

    // A black screen with every drawing state at its start, drawing instantly.
    static void fresh_screen();

    // The picture after events [0, end).
    Picture to(std::size_t end);

private:
    static void apply(const Event& e);
    static void draw(const std::string& op, const std::vector<double>& a);

    const std::vector<Event>& events_;
    std::size_t next_ = 0;
};

}  // namespace test
