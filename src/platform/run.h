// run.h - starting a run: the command line, the key script and the runner.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "backend.h"

namespace nebulark::platform {

// One key of a key script: its codes (one, or 0 and a scan code) and, for a
// timed key `@MS:KEY`, the virtual time at which it is typed.
struct ScriptKey {
    std::vector<int> codes;
    std::optional<double> at_ms;
    std::string token;  // as written, for messages
};

// Thrown by the parsers with a one-line message naming the bad token.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses key-script text: tokens separated by white space; `#` starts a comment
// to the end of the line when `comments` is set (key files).
std::vector<ScriptKey> parse_key_script(std::string_view text, bool comments);
// The codes of one key name or printable character ("Enter", "Up", "q").
std::optional<std::vector<int>> key_codes(std::string_view name);

struct RunOptions {
    bool headless = false;
    std::vector<ScriptKey> keys;
    double dwell_ms = 500;
    std::string snap_dir;      // empty: no snapshots
    std::string trace_file;    // empty: no trace
    bool trace_draw = false;
    double max_time_ms = -1;   // below 0: no limit
    double draw_rate = 2'000'000;  // pixels per second; 0 draws instantly
    int scale = 0;             // window scale factor; 0 picks one from the desktop
    bool fullscreen = false;
    std::string screenshot_dir;  // PrintScreen PNGs; empty: the working directory
};

// Parses the command line. Throws UsageError for a bad option; sets `help` or
// `version` when those were asked for.
struct CommandLine {
    RunOptions options;
    bool help = false;
    bool version = false;
};
CommandLine parse_command_line(int argc, char** argv);
std::string usage_text();

// Runs `program` with a fresh platform state on the given backend and returns
// the exit status (0 by exit(0) or returning, 3 keys ran out, 4 time limit).
// Throws std::runtime_error when a trace or snapshot file cannot be written.
int run(const RunOptions& options, Backend& backend, const std::function<void()>& program);

std::unique_ptr<Backend> make_headless_backend(const RunOptions& options);
// Throws std::runtime_error when no window can be opened.
std::unique_ptr<Backend> make_sdl_backend(const RunOptions& options);

// The whole program: parse argv, pick the backend, run, report errors.
int launch(int argc, char** argv, void (*program)());

}  // namespace nebulark::platform
