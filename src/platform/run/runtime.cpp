// runtime.cpp - keys, time, random numbers and the end of a run; the runner.
//
// The runner owns one run at a time: it resets the platform, hands the clock's
// advances to the backend, collects the trace, takes the snapshots and turns
// every way a run can end (exit(), keys run out, the time limit) into the
// status that run() returns.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>
#include <unistd.h>

#include "draw/state.h"
#include "platform.h"
#include "run/png.h"
#include "run/clock.h"
#include "run/runner.h"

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

// ---- The run in progress -----------------------------------------------------------
struct ActiveRun;
ActiveRun* g_run = nullptr;

class RunHost final : public platform::Host {
public:
    explicit RunHost(ActiveRun& run) : run_(run) {}
    double now_ms() const override { return detail::now_ms(); }
    void advance_clock_to(double ms) override { advance_clock_to_ns(platform::clock_ns(ms)); }
    std::int64_t now_ns() const override { return detail::now_ns(); }
    void advance_clock_to_ns(std::int64_t ns) override {
        if (ns > detail::now_ns()) detail::advance_ns(ns - detail::now_ns());
    }
    bool queue_empty() const override { return g_keys.size == 0; }
    void type_key(int code) override { detail::type_key_codes(&code, 1); }
    bool type_keys(const std::vector<int>& codes) override {
        return detail::type_key_codes(codes.data(), codes.size());
    }
    bool type_keys_at(const std::vector<int>& codes, double at_ms) override {
        return detail::type_key_codes(codes.data(), codes.size(), at_ms);
    }
    bool frame_dirty() const override { return detail::fb().dirty; }
    void frame_argb(std::uint32_t* out) override {
        detail::to_argb(out);
        detail::fb().dirty = false;
    }
    Frame frame() override {
        detail::fb().dirty = false;
        return {detail::fb().px.data(), detail::palette_argb()};
    }
    void snapshot() override;
    [[noreturn]] void finish(int status) override { throw RunEnd{status}; }

private:
    ActiveRun& run_;
};

struct ActiveRun {
    const platform::RunOptions& options;
    platform::Backend& backend;
    RunHost host{*this};
    std::FILE* trace = nullptr;
    int snapshots = 0;
    std::int64_t max_ns = -1;  // below 0: no limit
    bool in_hook = false;
    std::exception_ptr held;   // an ending raised while drawing, for the next wait

    ActiveRun(const platform::RunOptions& o, platform::Backend& b) : options(o), backend(b) {}
};

void RunHost::snapshot() {
    if (run_.options.snap_dir.empty()) return;
    char name[32];
    std::snprintf(name, sizeof name, "%04d.png", ++run_.snapshots);
    const std::string path = (std::filesystem::path(run_.options.snap_dir) / name).string();
    detail::write_png(path);
    detail::TraceEvent("snap").str("file", path).emit();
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
    if (run->trace) {
        std::fwrite(line.data(), 1, line.size(), run->trace);
        std::fputc('\n', run->trace);
    }
    if (run->options.trace_lines) run->options.trace_lines(line);
}

// The trace is written in large blocks while the program draws, and handed to
// the file whenever the program waits for a key: someone following the file
// (tail -f) sees every event up to the wait, and an ending that never returns
// through run() loses nothing that came before its last wait.
void flush_trace() {
    if (g_run && g_run->trace) std::fflush(g_run->trace);
}

// The snapshot directory is made (or found) before the run starts, so that a
// path that cannot hold snapshots fails at once rather than at the first key.
void prepare_snap_dir(const std::string& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        throw std::runtime_error("cannot create snapshot directory " + dir +
                                 (ec ? ": " + ec.message() : std::string(": not a directory")));
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        throw std::runtime_error("cannot write to snapshot directory " + dir + ": " +
                                 std::strerror(errno));
    }
}

std::FILE* open_trace(const std::string& path) {
    if (path.empty()) return nullptr;
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) throw std::runtime_error("cannot write trace file " + path + ": " + std::strerror(errno));
    std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
    return f;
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
    reset_console();
    g_rand_state = 1;
    g_keys.clear();
    reset_clock();
    set_draw_rate(2'000'000);
    fb().dirty = true;
}

}  // namespace detail

// ---- Keys and time -----------------------------------------------------------------
int getch() {
    raise_held();
    while (g_keys.size == 0) {
        if (!g_run) throw std::logic_error("getch: no key waiting and no run in progress");
        flush_trace();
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
    detail::TraceEvent("screen").str("name", name ? name : "").emit();
}

void trace_music(int cue) { detail::TraceEvent("music").num("cue", cue).emit(); }

// ---- The runner ----------------------------------------------------------------------
namespace platform {

int run(const RunOptions& options, Backend& backend, const std::function<void()>& program) {
    if (g_run) throw std::logic_error("run: a run is already in progress");
    prepare_snap_dir(options.snap_dir);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(open_trace(options.trace_file), &std::fclose);

    ActiveRun run(options, backend);
    run.trace = trace.get();
    if (options.max_time_ms >= 0) {
        run.max_ns = static_cast<std::int64_t>(std::llround(std::min(options.max_time_ms, 9e12) * 1e6));
    }

    detail::reset_all();
    detail::set_draw_rate(options.draw_rate);
    g_run = &run;
    detail::set_advance_hook(&on_advance);
    if (run.trace || options.trace_lines) detail::set_trace_sink(&write_trace_line, options.trace_draw);

    // Leaves the platform with no run: no hook, no sink, no backend. The final
    // picture stays in the framebuffer.
    auto detach = [&] {
        detail::set_advance_hook(nullptr);
        detail::set_trace_sink(nullptr, false);
        g_run = nullptr;
    };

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
            run.host.snapshot();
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
        detach();
        throw;
    }
    detach();

    if (trace) {
        const bool failed = std::ferror(trace.get()) != 0;
        const int closed = std::fclose(trace.release());
        if (failed || closed != 0) {
            throw std::runtime_error("cannot write trace file " + options.trace_file + ": " +
                                     std::strerror(errno));
        }
    }
    return status;
}

}  // namespace platform
}  // namespace nebulark
