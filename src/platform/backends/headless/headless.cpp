// SPDX-License-Identifier: MIT
// headless.cpp - the backend without a window.
//
// Nothing is shown and nothing sleeps: virtual time runs as fast as the
// machine draws. Keys come only from the key script; when the program waits
// and the script has nothing left, the run ends with status 3. An interrupt,
// termination or hangup signal ends the run as closing the window does, with
// status 0 and the trace written to its exit event.
#include <csignal>
#include <memory>

#include "run/key_feeder.h"
#include "run/launch.h"

namespace nebulark::platform {

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t g_quit_signal = 0;

// The first quit signal asks the run to end at its next step; a second one,
// should the run be stuck (a trace into a pipe nobody reads), ends the
// process as the signal would have without us.
extern "C" void on_headless_quit_signal(int signal) {
    if (g_quit_signal) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_quit_signal = signal;
}

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const RunOptions& options) : keys_(options.keys, options.dwell_ms, true) {
        g_quit_signal = 0;
        struct sigaction action {};
        action.sa_handler = &on_headless_quit_signal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kQuitSignals); ++i) sigaction(kQuitSignals[i], &action, &previous_[i]);
    }
    ~HeadlessBackend() override {
        for (std::size_t i = 0; i < std::size(kQuitSignals); ++i) sigaction(kQuitSignals[i], &previous_[i], nullptr);
    }
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    void advance(Host& host) override {
        if (g_quit_signal) host.finish(0);
        keys_.advance(host);
    }

    void wait_input(Host& host, bool blocking) override {
        if (g_quit_signal) host.finish(0);
        if (keys_.wait(host, blocking) == KeyFeeder::Wait::done) host.finish(3);
    }

    void end(Host&, int) override { keys_.report_drops(); }

private:
    KeyFeeder keys_;
    struct sigaction previous_[std::size(kQuitSignals)] {};
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const RunOptions& options) {
    return std::make_unique<HeadlessBackend>(options);
}

}  // namespace nebulark::platform
