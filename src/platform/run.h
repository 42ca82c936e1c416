// run.h - starting a run: the command line, the key script and the runner.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "backend.h"

namespace nebulark::platform {

// One key of a key script: a character's own code, or for a key without one
// (`code` 0) the scan code that follows the 0.
struct ScriptKey {
    std::uint8_t code = 0;
    std::uint8_t scan = 0;

    std::vector<int> codes() const {
        return code != 0 ? std::vector<int>{code} : std::vector<int>{0, scan};
    }
    bool operator==(const ScriptKey&) const = default;
};

// The largest time a timed key may name, and the longest dwell: about 30
// years of virtual time, far beyond any run and well inside the clock.
inline constexpr double kMaxScriptMs = 1e12;
// That range as the messages about a bad time name it.
inline constexpr const char* kScriptMsRange = "milliseconds from 0 to 1000000000000";

// A parsed key script, held compactly: 2 bytes for each untimed key, 16 for
// each timed one. Copies share the keys, so options can be copied freely.
class KeyScript {
public:
    struct Timed {
        std::int64_t at_ns;  // the clock counts whole nanoseconds
        ScriptKey key;
    };

    bool empty() const { return !keys_ || (keys_->untimed.empty() && keys_->timed.empty()); }
    std::size_t size() const { return keys_ ? keys_->untimed.size() + keys_->timed.size() : 0; }
    // Untimed keys in script order; timed keys by time, those of equal time in script order.
    std::span<const ScriptKey> untimed() const;
    std::span<const Timed> timed() const;
    // The memory the keys take.
    std::size_t bytes() const;

private:
    friend class KeyScriptBuilder;
    struct Keys {
        std::vector<ScriptKey> untimed;
        std::vector<Timed> timed;
    };
    std::shared_ptr<const Keys> keys_;
};

// Thrown by the parsers with a one-line message naming the bad token.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses key-script text: tokens separated by white space; `#` starts a comment
// to the end of the line when `comments` is set (key files).
KeyScript parse_key_script(std::string_view text, bool comments);
// The codes of one key name or printable character ("Enter", "Up", "q").
std::optional<std::vector<int>> key_codes(std::string_view name);
// `text` in single quotes, safe to print in a message: bytes other than
// printable ASCII written as \xHH, and cut with "..." after `limit` bytes.
std::string quoted(std::string_view text, std::size_t limit = 40);

// Milliseconds of virtual time as nanoseconds of the clock, to the nearest
// one; what the clock cannot hold stops at its ends (NaN counts as 0).
inline std::int64_t clock_ns(double ms) {
    const double ns = ms * 1e6;
    if (ns >= 9.2e18) return INT64_MAX;
    if (ns <= -9.2e18) return INT64_MIN;
    if (ns != ns) return 0;
    return std::llround(ns);
}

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
    KeyFeeder(KeyScript keys, double dwell_ms);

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

    bool untimed_left() const { return next_untimed_ < keys_.untimed().size(); }
    bool timed_left() const { return next_timed_ < keys_.timed().size(); }

    // Keys that found the key queue full. Each is traced as "drop" when it
    // happens; report_drops() says how many in one line on standard error.
    std::size_t dropped() const { return dropped_; }
    void report_drops() const;

private:
    void type(Host& host, ScriptKey key, const KeyScript::Timed* timed = nullptr);

    KeyScript keys_;
    std::size_t next_untimed_ = 0;
    std::size_t next_timed_ = 0;
    std::int64_t dwell_ns_;
    std::optional<std::int64_t> poll_since_ns_;  // start of the current kbhit wait
    std::size_t dropped_ = 0;
    std::vector<int> codes_;  // the key being typed
};

std::unique_ptr<Backend> make_headless_backend(const RunOptions& options);
// The window backend, loaded on first use unless the program links it in.
// Throws std::runtime_error when no window can be opened.
std::unique_ptr<Backend> make_sdl_backend(const RunOptions& options);

// The application id of the desktop entry, the metainfo and the icons; the
// window's class, so that a dock groups the window with its menu entry.
inline constexpr const char* kApplicationId = "org.nebulark.Nebulark";
// The window's icon: size x size colour numbers, 0 transparent. The executable
// hands it over before the window opens; without it the window has none.
void set_window_icon(const std::uint8_t* colour_numbers, int size);
// What set_window_icon was given (no pixels when it was not called).
struct WindowIcon {
    const std::uint8_t* pixels;
    int size;
};
WindowIcon window_icon();

// The whole program: parse argv, pick the backend, run, report errors.
int launch(int argc, char** argv, void (*program)());

}  // namespace nebulark::platform
