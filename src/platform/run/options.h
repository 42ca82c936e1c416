// SPDX-License-Identifier: MIT
// options.h - the options of a run and the command line that sets them.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "platform.h"
#include "run/keyscript.h"

namespace nebulark::platform {

// How the window and the page fit the picture to their size: as large as they
// allow with its 4:3 shape kept (`fit`), or by the largest whole factor
// (`integer`).
enum class ScaleMode { fit, integer };

// How the window and the page show the background's blinks: at a safe rate
// (`safe`, backends/common/flashes.h) or as the program draws them.
enum class FlashMode { safe, as_drawn };

struct RunOptions {
    bool headless = false;
    KeyScript keys;
    double dwell_ms = 500;
    std::string snap_dir;      // empty: no snapshots
    std::string trace_file;    // empty: no trace
    bool trace_draw = false;
    double max_time_ms = -1;   // below 0: no limit
    double draw_rate = kDefaultDrawRate;  // pixels per second; 0 draws instantly
    int scale = 0;             // window's starting size in picture sizes; 0 picks one from the desktop
    ScaleMode scale_mode = ScaleMode::fit;  // how the picture fills the window
    bool fullscreen = false;
    FlashMode flashes = FlashMode::safe;
    std::string screenshot_dir;  // PrintScreen PNGs; empty: the working directory
    std::string record_file;   // headless: the run as a clip (core/clip.h); empty: none
    int record_scale = 1;      // the clip's enlargement
    // The words of each screen as they would reach a screen reader, one block
    // per change, as plain text; "-" for standard output, empty for none.
    std::string transcript_file;
    // The backend tells the words of each screen to someone who cannot see
    // it (the page's live region): the run keeps them for Host::take_words.
    bool live_words = false;
    std::span<const ScreenTitle> titles;  // the screens' titles, for the transcript and the page
    std::span<const ScreenDescription> descriptions;  // what the screens' pictures show
    // Receives every trace line (without its newline) as well as, or instead of,
    // the trace file: in-process runs collect their trace this way.
    std::function<void(std::string_view line)> trace_lines;
};

// Parses the command line. Throws UsageError for a bad option; sets `help` or
// `version` when those were asked for. `chapters` are the names --start takes
// (UnknownChapter for another); the help lists them.
struct CommandLine {
    RunOptions options;
    const Chapter* start = nullptr;  // --start: the chapter to run instead of the beginning
    bool help = false;
    bool version = false;
};
CommandLine parse_command_line(int argc, char** argv, std::span<const Chapter> chapters = {});
// --help: the usage line, every option and what it does, and the chapters.
std::string usage_text(std::span<const Chapter> chapters = {});
// The one line after a bad command line's message: the main options, and
// where to find the rest.
std::string short_usage();

// The chapter of that name, or nullptr.
inline const Chapter* find_chapter(std::span<const Chapter> chapters, std::string_view name) {
    for (const Chapter& c : chapters) {
        if (name == c.name) return &c;
    }
    return nullptr;
}
// "theories, galaxy, stars, ...": the names, for a message about one that is none.
inline std::string chapter_names(std::span<const Chapter> chapters) {
    std::string names;
    for (const Chapter& c : chapters) names += (names.empty() ? "" : ", ") + std::string(c.name);
    return names;
}

}  // namespace nebulark::platform
