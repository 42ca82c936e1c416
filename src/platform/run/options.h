// options.h - the options of a run and the command line that sets them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "run/keyscript.h"

namespace nebulark::platform {

struct RunOptions {
    bool headless = false;
    KeyScript keys;
    double dwell_ms = 500;
    std::string snap_dir;      // empty: no snapshots
    std::string trace_file;    // empty: no trace
    bool trace_draw = false;
    double max_time_ms = -1;   // below 0: no limit
    double draw_rate = 2'000'000;  // pixels per second; 0 draws instantly
    int scale = 0;             // window scale factor; 0 picks one from the desktop
    bool fullscreen = false;
    std::string screenshot_dir;  // PrintScreen PNGs; empty: the working directory
    // Receives every trace line (without its newline) as well as, or instead of,
    // the trace file: in-process runs collect their trace this way.
    std::function<void(std::string_view line)> trace_lines;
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

}  // namespace nebulark::platform
