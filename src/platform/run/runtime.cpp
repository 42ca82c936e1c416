// SPDX-License-Identifier: MIT
// runtime.cpp - keys, time, random numbers and the end of a run; the runner.
//
// The runner owns one run at a time: it resets the platform, hands the clock's
// advances to the backend, collects the trace, takes the snapshots and turns
// every way a run can end (exit(), keys run out, the time limit) into the
// status that run() returns.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/clock.h"
#include "core/os.h"
#include "core/quoted.h"
#include "draw/screen_words.h"
#include "draw/state.h"
#include "draw/taps.h"
#include "platform.h"
#include "run/key_queue.h"
#include "run/png.h"
#include "run/runner.h"
#include "run/safe_open.h"

namespace nebulark {

namespace {

// Thrown to unwind from wherever the program is (a drawing call, a delay, a key
// wait) back to run(). Deliberately not a std::exception, so that no handler
// written for ordinary errors can swallow the end of the run.
struct RunEnd {
    int status;
};

// ---- Key queue -------------------------------------------------------------------
struct KeyQueue {
    std::array<int, detail::kKeyQueueCapacity> codes{};
    std::size_t head = 0;  // oldest code
    std::size_t size = 0;

    void clear() { head = size = 0; }
    void push(int code) {
        codes[(head + size) % codes.size()] = code;
        ++size;
    }
    int pop() {
        const int code = codes[head];
        head = (head + 1) % codes.size();
        --size;
        return code;
    }
};

KeyQueue g_keys;
std::uint32_t g_rand_state = 1;

// ---- The trace file -------------------------------------------------------------------
// Lines gather in a buffer and go to the file in whole lines: in large writes
// while the program draws, and at every key wait, so that someone following
// the file (tail -f) sees every event up to the wait. The first write that
// fails ends the writing: a regular file is cut back to its last whole line,
// and the failure waits for the runner to raise it.
//
// A lock guards the buffer and the file, so that the process may be ended
// from another thread (end_process_now) with the trace still whole.
class TraceFile {
public:
    // "-" stands for standard output when `dash_is_stdout`.
    explicit TraceFile(const std::string& path, const char* what = "trace file", bool dash_is_stdout = false)
        : path_(path), what_(what) {
        if (dash_is_stdout && path == "-") {
            fd_ = ::dup(1);
            if (fd_ < 0) throw std::runtime_error(message(std::strerror(errno)));
            buffer_.reserve(kBlock);
            return;
        }
        std::string why;
        fd_ = detail::open_output_file(path, why);
        if (fd_ < 0) throw std::runtime_error(message(why.c_str()));
        struct stat st {};
        regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
        buffer_.reserve(kBlock);
    }
    ~TraceFile() {
        if (fd_ < 0) return;
        flush();
        ::close(fd_);
    }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    void add(std::string_view line) {
        std::lock_guard lock(mutex_);
        if (!failure_.empty()) return;
        buffer_.append(line);
        buffer_ += '\n';
        if (buffer_.size() >= kBlock) write_out();
    }
    // Writes what has gathered; false when this write or an earlier one failed.
    bool flush() {
        std::lock_guard lock(mutex_);
        write_out();
        return failure_.empty();
    }
    // The line, then everything, written from wherever the process is being
    // ended. Gives up on the lock after a while: the thread that holds it may
    // be stuck in a write to a pipe nobody reads.
    void add_last(std::string_view line) {
        std::unique_lock lock(mutex_, std::chrono::milliseconds(200));
        if (!lock.owns_lock() || !failure_.empty()) return;
        buffer_.append(line);
        buffer_ += '\n';
        write_out();
    }
    bool failed() const { return failed_flag_; }
    const std::string& failure() const { return failure_; }
    // Flushes and closes; false when the trace could not be written whole.
    bool close() {
        const bool written = flush();
        const int closed = ::close(std::exchange(fd_, -1));
        if (written && closed != 0) failure_ = message(std::strerror(errno));
        return failure_.empty();
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;

    std::string message(const char* reason) const {
        return std::string("cannot write ") + what_ + " " + platform::quoted(path_, 256) + ": " + reason;
    }

    // The buffer holds whole lines only; what reaches the file of a write cut
    // short is taken back to the last whole line.
    void write_out() {
        std::size_t done = 0;
        while (failure_.empty() && done < buffer_.size()) {
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                failure_ = message(n == 0 ? "nothing was written" : std::strerror(errno));
                failed_flag_ = true;
            }
        }
        if (!failure_.empty() && regular_) {
            const std::size_t last = done == 0 ? std::string::npos : buffer_.rfind('\n', done - 1);
            const std::size_t kept = last == std::string::npos ? 0 : last + 1;
            if (::ftruncate(fd_, static_cast<off_t>(written_ + kept)) == 0) done = kept;
        }
        written_ += done;
        buffer_.clear();
    }

    std::string path_;
    const char* what_;
    int fd_ = -1;
    bool regular_ = false;
    std::string buffer_;
    std::uint64_t written_ = 0;  // bytes the file holds
    std::string failure_;
    std::atomic<bool> failed_flag_{false};  // failure_ is set; read without the lock
    std::timed_mutex mutex_;
};

// ---- The run in progress -----------------------------------------------------------
struct ActiveRun;
ActiveRun* g_run = nullptr;

class RunHost final : public platform::Host {
public:
    explicit RunHost(ActiveRun& run) : run_(run) {}
    double now_ms() const override { return detail::now_ms(); }
    void advance_clock_to(double ms) override { detail::advance_to_ns(platform::clock_ns(ms)); }
    bool queue_empty() const override { return g_keys.size == 0; }
    bool type_keys(const std::vector<int>& codes) override {
        return detail::type_key_codes(codes.data(), codes.size());
    }
    bool type_keys_at(const std::vector<int>& codes, double at_ms) override {
        return detail::type_key_codes(codes.data(), codes.size(), at_ms);
    }
    int tap_key(int x, int y) const override { return detail::tap_key(x, y); }
    bool frame_dirty() const override { return detail::framebuffer().dirty; }
    void snapshot() override;
    Words take_words() override;
    std::string description() const override;
    std::string save_screenshot() override;
    Frame frame() override {
        detail::picture_taken();
        Frame frame{detail::framebuffer().px.data(), detail::palette_argb(), {detail::gs().bkcolour, detail::now_ms()}, {}};
        for (const detail::PassedBackground& b : detail::take_passed_backgrounds()) {
            frame.passed.push_back({b.colour, static_cast<double>(b.since_ns) / 1e6});
        }
        return frame;
    }
    void note_pause(bool paused, double real_ms) override;
    [[noreturn]] void finish(int status) override { throw RunEnd{status}; }

private:
    ActiveRun& run_;
};

struct ActiveRun {
    const platform::RunOptions& options;
    platform::Backend& backend;
    RunHost host{*this};
    TraceFile* trace = nullptr;
    // --transcript: the words as they would reach a screen reader.
    TraceFile* transcript = nullptr;
    std::unique_ptr<detail::ScreenWords> words;
    std::unique_ptr<detail::LiveWords> live;
    std::vector<std::vector<std::string>> told;  // live_words: the blocks the backend has still to take
    std::unique_ptr<detail::PictureFolder> snaps;  // --snap
    std::unique_ptr<detail::PictureFolder> shots;  // PrintScreen's folder, once opened
    int snap_digits = 4;        // every snapshot name of the run has as many
    std::uint64_t snapshots = 0;
    std::int64_t max_ns = -1;  // below 0: no limit
    bool in_hook = false;
    bool clock_ran_out = false;
    std::exception_ptr held;   // an ending raised while drawing, for the next wait
    std::atomic<bool> exit_traced{false};

    ActiveRun(const platform::RunOptions& o, platform::Backend& b) : options(o), backend(b) {}
};

void snapshot(ActiveRun& run) {
    if (!run.snaps) return;
    char name[32];
    std::snprintf(name, sizeof name, "%0*llu.png", run.snap_digits,
                  static_cast<unsigned long long>(++run.snapshots));
    run.snaps->write_screen(name, detail::PictureFolder::Taken::replace_own);
    detail::TraceEvent("snap").path("file", run.snaps->file_path(name)).emit();
}

void RunHost::snapshot() { nebulark::snapshot(run_); }

platform::Host::Words RunHost::take_words() {
    Words words{"", std::exchange(run_.told, {})};
    for (const ScreenTitle& t : run_.options.titles) {
        if (run_.live && run_.live->screen() == t.screen) words.title = t.title;
    }
    return words;
}

std::string RunHost::description() const { return run_.live ? run_.live->description() : std::string(); }

std::string RunHost::save_screenshot() {
    if (!run_.shots) {
        const std::string& dir = run_.options.screenshot_dir;
        run_.shots = std::make_unique<detail::PictureFolder>(dir.empty() ? platform::os::default_screenshot_folder() : dir,
                                                             true, "screenshot folder");
    }
    const auto name_for = [](int n) {
        char name[32];
        std::snprintf(name, sizeof name, "nebulark-%04d.png", n);
        return std::string(name);
    };
    const std::string name = run_.shots->write_screen_new(name_for, 9999);
    if (name.empty()) throw std::runtime_error("no free name left in " + platform::quoted(run_.shots->path(), 256));
    return run_.shots->file_path(name);
}

// Flushed at once, so that someone following the trace sees the pause as it
// begins; a failed write ends the run at its next step, as any other does.
void RunHost::note_pause(bool paused, double real_ms) {
    detail::TraceEvent(paused ? "pause" : "resume").num("real", real_ms).emit();
    if (run_.trace) run_.trace->flush();
}

// A run takes a snapshot before each untimed key and one at its end. Their
// names have four digits (0001.png), or as many as the last one needs, so
// that the names of a run sort in the order they were taken.
int snapshot_digits(const platform::KeyScript& keys) {
    int digits = 1;
    for (std::uint64_t most = keys.untimed().size() + 1; most >= 10; most /= 10) ++digits;
    return std::max(digits, 4);
}

// The text a transcript shows of a drawn text: each byte above 0x7E is the
// character of that number, as the trace writes it, in UTF-8.
std::string utf8(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A block of the transcript: the screen's title, its lines, a blank line.
// With live_words the backend gets each block too, an empty one included.
void write_words(ActiveRun& run, const std::optional<detail::LiveWords::Block>& block) {
    if (block && run.options.live_words) run.told.push_back(block->lines);
    // A screen left blank says nothing: the next block follows.
    if (!block || block->lines.empty() || !run.transcript) return;
    std::string title = block->screen;
    for (const ScreenTitle& t : run.options.titles) {
        if (block->screen == t.screen) title = t.title;
    }
    run.transcript->add("[" + utf8(title) + "]");
    for (const std::string& line : block->lines) run.transcript->add(utf8(line));
    run.transcript->add("");
    if (run.transcript->failed()) throw std::runtime_error(run.transcript->failure());
}

// Called after every advance of the clock, very often while drawing: one
// comparison for the time limit and one call into the backend. What it raises
// during a drawing charge (the end of the run, a file that failed) is held and
// raised when the program next waits: drawing code must be free to charge its
// pixels from a destructor.
void on_advance() {
    ActiveRun* run = g_run;
    if (!run || run->in_hook || run->held) return;
    run->in_hook = true;
    try {
        if (run->max_ns >= 0 && detail::now_ns() > run->max_ns) run->host.finish(4);
        // The clock stops at its end; past it no time passes, and a wait
        // would never reach its dwell.
        if (detail::now_ns() == INT64_MAX) {
            run->clock_ran_out = true;
            run->host.finish(platform::kClockEndStatus);
        }
        if (run->trace && run->trace->failed()) throw std::runtime_error(run->trace->failure());
        if (run->live) write_words(*run, run->live->on_clock(detail::now_ms()));
        run->backend.advance(run->host);
    } catch (...) {
        run->in_hook = false;
        if (!detail::charging_pixels()) throw;
        run->held = std::current_exception();
        return;
    }
    run->in_hook = false;
}

// A wait is where a held ending takes effect.
void raise_held() {
    if (g_run && g_run->held) std::rethrow_exception(std::exchange(g_run->held, nullptr));
}

void write_trace_line(std::string_view line) {
    ActiveRun* run = g_run;
    if (!run) return;
    if (run->trace) run->trace->add(line);
    if (run->options.trace_lines) run->options.trace_lines(line);
}

// At every key wait the trace reaches the file (see TraceFile); a trace that
// could not be written ends the run there.
void flush_trace() {
    if (g_run && g_run->trace && !g_run->trace->flush()) throw std::runtime_error(g_run->trace->failure());
}

}  // namespace

// ---- Platform state shared with the other parts -------------------------------------
namespace detail {

bool type_key_codes(const int* codes, std::size_t count, double at_ms) {
    if (count == 0 || g_keys.size + count > kKeyQueueCapacity) return false;
    for (std::size_t i = 0; i < count; ++i) {
        g_keys.push(codes[i]);
        if (at_ms >= 0) {
            TraceEvent("type", at_ms).num("code", codes[i]).emit();
        } else {
            TraceEvent("type").num("code", codes[i]).emit();
        }
    }
    return true;
}

std::size_t keys_waiting() { return g_keys.size; }

void reset_all() {
    reset_graphics();
    reset_drawing_caches();
    reset_console();
    reset_tap_areas();
    g_rand_state = 1;
    g_keys.clear();
    reset_clock();
    reset_backgrounds();
    set_draw_rate(platform::kDefaultDrawRate);
}

}  // namespace detail

// ---- Keys and time -----------------------------------------------------------------
int getch() {
    raise_held();
    while (g_keys.size == 0) {
        if (!g_run) throw std::logic_error("getch: no key waiting and no run in progress");
        flush_trace();
        if (g_run->live) {
            write_words(*g_run, g_run->live->at_key_wait(detail::now_ms()));
            if (g_run->transcript && !g_run->transcript->flush()) throw std::runtime_error(g_run->transcript->failure());
        }
        g_run->backend.wait_input(g_run->host, true);
    }
    const int code = g_keys.pop();
    detail::TraceEvent("key").num("code", code).emit();
    return code;
}

int kbhit() {
    raise_held();
    detail::advance_ns(detail::kKbhitStepNs);
    if (g_keys.size == 0 && g_run) {
        flush_trace();
        g_run->backend.wait_input(g_run->host, false);
    }
    if (g_keys.size == 0) return 0;
    detail::TraceEvent("kbhit").emit();
    return 1;
}

void delay(int ms) {
    raise_held();
    detail::TraceEvent("delay").num("ms", ms).emit();
    if (auto* listener = detail::drawing_listener(); listener && ms >= detail::kReadingPauseMs) listener->pause();
    if (ms > 0) detail::advance_ns(std::int64_t{ms} * 1'000'000);
}

// ---- Random numbers and the end ----------------------------------------------------
int rand() {
    g_rand_state = g_rand_state * 22695477u + 1u;
    return static_cast<int>((g_rand_state >> 16) & 0x7FFF);
}

// A range of 0 or below has no values to give: the answer is 0, and the
// generator still moves on, as it does for every call.
int random(int n) {
    const std::int64_t r = rand();
    if (n <= 0) return 0;
    return static_cast<int>(r * n / 32768);
}

void exit(int code) {
    if (g_run) throw RunEnd{code};
    std::fflush(nullptr);
    std::exit(code);
}

void trace_screen(const char* name) {
    if (auto* listener = detail::drawing_listener()) listener->screen(name ? name : "");
    detail::TraceEvent("screen").str("name", name ? name : "").emit();
}

void trace_music(int cue) { detail::TraceEvent("music").num("cue", cue).emit(); }

void say(const char* words) {
    if (auto* listener = detail::drawing_listener(); listener && words) listener->said(words);
}

// ---- The runner ----------------------------------------------------------------------
namespace platform {
namespace {

// Leaves the platform with no run: no hook, no sink, no backend. The final
// picture stays in the framebuffer.
void detach(ActiveRun& run) {
    if (run.words) detail::set_drawing_listener(nullptr);
    detail::set_advance_hook(nullptr);
    detail::set_trace_sink(nullptr, false);
    g_run = nullptr;
}

// Plays the program, then ends the run: the last snapshot, the exit event and
// the backend's close. Returns the run's status.
int play(ActiveRun& run, Backend& backend, const std::function<void()>& program) {
    int status = 0;
    try {
        try {
            backend.advance(run.host);  // keys timed at 0 are there before the program starts
            if (program) program();
            raise_held();  // an ending held from the program's last drawing
        } catch (const RunEnd& end) {
            status = end.status;
        }
        // The ending: nothing moves the clock any more.
        detail::set_advance_hook(nullptr);
        try {
            snapshot(run);
            run.exit_traced = true;
            detail::TraceEvent("exit").num("code", status).emit();
            flush_trace();
            backend.end(run.host, status);
        } catch (const RunEnd&) {
        }
    } catch (...) {
        // A file that could not be written, or a fault in the program: the
        // backend still gets to close down before the error goes on.
        detail::set_advance_hook(nullptr);
        try {
            backend.end(run.host, 1);
        } catch (...) {
        }
        detach(run);
        throw;
    }
    detach(run);
    return status;
}

}  // namespace

int run(const RunOptions& options, Backend& backend, const std::function<void()>& program) {
    if (g_run) throw std::logic_error("run: a run is already in progress");
    // The snapshot folder is made (or found) and checked before the run starts,
    // so that a path that cannot hold snapshots fails at once rather than at
    // the first key.
    std::unique_ptr<detail::PictureFolder> snaps;
    if (!options.snap_dir.empty()) snaps = std::make_unique<detail::PictureFolder>(options.snap_dir, true, "snapshot folder");
    std::unique_ptr<TraceFile> trace;
    if (!options.trace_file.empty()) trace = std::make_unique<TraceFile>(options.trace_file);

    std::unique_ptr<TraceFile> transcript;
    if (!options.transcript_file.empty()) transcript = std::make_unique<TraceFile>(options.transcript_file, "transcript", true);

    ActiveRun run(options, backend);
    run.trace = trace.get();
    run.transcript = transcript.get();
    run.snaps = std::move(snaps);
    run.snap_digits = snapshot_digits(options.keys);
    if (options.max_time_ms >= 0) {
        run.max_ns = static_cast<std::int64_t>(std::llround(std::min(options.max_time_ms, 9e12) * 1e6));
    }

    detail::reset_all();
    if (transcript || options.live_words) {
        run.words = std::make_unique<detail::ScreenWords>();
        run.live = std::make_unique<detail::LiveWords>(*run.words, options.descriptions);
        detail::set_drawing_listener(run.words.get());
    }
    detail::set_draw_rate(options.draw_rate);
    g_run = &run;
    detail::set_advance_hook(&on_advance);
    if (run.trace || options.trace_lines) detail::set_trace_sink(&write_trace_line, options.trace_draw);

    const int status = play(run, backend, program);

    if (trace && !trace->close()) throw std::runtime_error(trace->failure());
    if (transcript && !transcript->close()) throw std::runtime_error(transcript->failure());
    if (run.clock_ran_out) {
        std::fprintf(stderr, "nebulark: the virtual clock reached its end, %.3f ms, where no more time can pass\n",
                     static_cast<double>(INT64_MAX) / 1e6);
    }
    return status;
}

void end_process_now(int status) {
    ActiveRun* run = g_run;
    if (run && run->trace && !run->exit_traced.exchange(true)) {
        run->trace->add_last(detail::TraceEvent("exit").num("code", status).finish());
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

}  // namespace platform
}  // namespace nebulark
