// run.h - starting a run: the command line, the key script and the runner.
#pragma once

#include <cstdint>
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

// Runs `program` with a fresh platform state on the given backend and returns
// the exit status (0 by exit(0) or returning, 3 keys ran out, 4 time limit).
// Throws std::runtime_error when a trace or snapshot file cannot be written.
int run(const RunOptions& options, Backend& backend, const std::function<void()>& program);

// Types the keys of a key script. Untimed keys go in order, one per wait: a
// key is typed when the queue is empty and the program has waited `dwell_ms`
// (from the start of a blocking getch, or from the first kbhit that found
// nothing). Timed keys are typed when the clock reaches their time, whatever
// the program does. A backend calls advance() from its own advance() and wait()
// from wait_input(). Any backend may use it; the headless one is built on it.
class KeyFeeder {
public:
    KeyFeeder(const std::vector<ScriptKey>& keys, double dwell_ms);

    // Types the timed keys whose time the clock has reached.
    void advance(Host& host);

    enum class Wait {
        typed,     // a key is in the queue now
        pending,   // nothing yet: the dwell runs, or a timed key is still to come
        done,      // the script has nothing left to type (for polling: and the dwell has passed)
    };
    // The program waits with an empty queue. Blocking: moves the clock on to the
    // moment the next scripted key is due and types it (before an untimed key,
    // the --snap snapshot is taken). Polling: types the next untimed key once
    // the wait has lasted the dwell; time passes by the program's own polling.
    Wait wait(Host& host, bool blocking);

    bool untimed_left() const { return next_untimed_ < untimed_.size(); }
    bool timed_left() const { return next_timed_ < timed_.size(); }

private:
    // The clock counts whole nanoseconds, so a key's time is taken to the
    // nearest one and compared there: a time between two nanoseconds would
    // otherwise never be reached by moving the clock on to it.
    struct Timed {
        std::int64_t at_ns;
        double at_ms;  // at_ns in milliseconds
        std::vector<int> codes;
    };
    std::vector<std::vector<int>> untimed_;
    std::vector<Timed> timed_;  // by time; keys of equal time in script order
    std::size_t next_untimed_ = 0;
    std::size_t next_timed_ = 0;
    double dwell_ms_;
    std::optional<double> poll_since_ms_;  // start of the current kbhit wait
};

std::unique_ptr<Backend> make_headless_backend(const RunOptions& options);
// Throws std::runtime_error when no window can be opened.
std::unique_ptr<Backend> make_sdl_backend(const RunOptions& options);

// The application id of the desktop entry, the metainfo and the icons; the
// window's class, so that a dock groups the window with its menu entry.
inline constexpr const char* kApplicationId = "org.nebulark.Nebulark";
// The window's icon: size x size colour numbers, 0 transparent. The executable
// hands it over before the window opens; without it the window has none.
void set_window_icon(const std::uint8_t* colour_numbers, int size);

// The whole program: parse argv, pick the backend, run, report errors.
int launch(int argc, char** argv, void (*program)());

}  // namespace nebulark::platform
