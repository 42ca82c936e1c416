// SPDX-License-Identifier: MIT
// harness.h - headless runs inside a test process, and their trace.
//
//   auto run = test::run_headless("O A Space Q", {.draw_rate = 0});
//   EXPECT_EQ(run.status, 3);                     // keys ran out while waiting
//   auto heading = run.texts_with("ASTEROIDS");   // text events whose s contains it
//   EXPECT_EQ(test::pixel(320, 240), 9);          // the final picture
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace test {

// One field of a trace event: a number, a string, a bool, null, or an array of numbers.
using Value = std::variant<std::nullptr_t, double, bool, std::string, std::vector<double>>;

struct Event {
    std::map<std::string, Value> fields;
    double t() const;                  // virtual milliseconds
    const std::string& ev() const;
    double num(const std::string& key) const;        // throws when missing or not a number
    const std::string& str(const std::string& key) const;
    std::vector<double> array(const std::string& key) const;  // empty for null
    bool has(const std::string& key) const;
    bool is_null(const std::string& key) const;
};

// Parses one trace line; throws std::runtime_error on malformed input.
Event parse_event(const std::string& line);

struct Options {
    double dwell_ms = 500;
    double draw_rate = 0;        // instant drawing unless a test asks for the pace
    double max_time_ms = -1;
    bool trace_draw = false;
    std::string snap_dir;        // empty: no snapshots
};

struct Run {
    int status = -1;
    std::vector<Event> events;
    std::vector<std::string> lines;  // the trace as written, one JSON object per line

    std::vector<Event> of(const std::string& ev) const;            // events of one kind, in order
    std::vector<Event> texts_with(const std::string& needle) const;  // "text" events whose s contains needle
    std::optional<Event> first_text(const std::string& s) const;   // first "text" event with exactly s
    std::vector<std::string> screens() const;                      // names of the "screen" events, in order
    // Events between the first "screen" event named `name` and the next "screen" event.
    std::vector<Event> during(const std::string& name, int occurrence = 0) const;
};

// Runs `program` (the whole presentation by default) headless with the given
// key script and returns its status and trace. The final picture stays in the
// framebuffer for pixel() until the next run.
Run run_headless(const std::string& keys, const Options& options = {},
                 const std::function<void()>& program = {});

int pixel(int x, int y);  // colour number of the final picture at a screen position; -1 off the screen

// The whole final picture, row by row: the colour at (x, y) is element y * 640 + x.
std::vector<int> picture();

// Starts graphics, as the presentation does before its first screen.
void start_graphics();

// A program for run_headless that starts graphics, as the presentation does,
// and opens on `screen`.
std::function<void()> on_screen(void (*screen)());

// Starts graphics and opens the main menu: a program for run_headless whose
// first key picks a topic.
void start_at_menu();

}  // namespace test
