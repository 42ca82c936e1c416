// headless.cpp - the backend without a window, and the key feeder it runs on.
//
// Nothing is shown and nothing sleeps: virtual time runs as fast as the
// machine draws. Keys come only from the key script; when the program waits
// and the script has nothing left, the run ends with status 3.
#include <algorithm>
#include <cmath>

#include "run.h"

namespace nebulark::platform {

namespace {
std::int64_t nanoseconds(double ms) { return std::llround(ms * 1e6); }
}  // namespace

KeyFeeder::KeyFeeder(const std::vector<ScriptKey>& keys, double dwell_ms)
    : dwell_ms_(std::max(0.0, dwell_ms)) {
    for (const ScriptKey& k : keys) {
        if (k.at_ms) {
            const std::int64_t at_ns = nanoseconds(*k.at_ms);
            timed_.push_back({at_ns, static_cast<double>(at_ns) / 1e6, k.codes});
        } else {
            untimed_.push_back(k.codes);
        }
    }
    std::stable_sort(timed_.begin(), timed_.end(),
                     [](const Timed& a, const Timed& b) { return a.at_ns < b.at_ns; });
}

void KeyFeeder::advance(Host& host) {
    while (next_timed_ < timed_.size() && timed_[next_timed_].at_ns <= nanoseconds(host.now_ms())) {
        const Timed& key = timed_[next_timed_++];
        host.type_keys_at(key.codes, key.at_ms);
        poll_since_ms_.reset();
    }
}

KeyFeeder::Wait KeyFeeder::wait(Host& host, bool blocking) {
    const double now = host.now_ms();
    if (blocking) {
        // A blocking getch waits the whole dwell from its own start, whatever
        // polling came before it.
        poll_since_ms_.reset();
        if (untimed_left()) {
            const double due = now + dwell_ms_;
            if (timed_left() && timed_[next_timed_].at_ms < due) {
                host.advance_clock_to(std::max(now, timed_[next_timed_].at_ms));
                advance(host);
                return host.queue_empty() ? Wait::pending : Wait::typed;
            }
            host.advance_clock_to(due);
            advance(host);
            if (!host.queue_empty()) return Wait::typed;
            host.snapshot();
            host.type_keys(untimed_[next_untimed_++]);
            return Wait::typed;
        }
        if (timed_left()) {
            host.advance_clock_to(std::max(now, timed_[next_timed_].at_ms));
            advance(host);
            return host.queue_empty() ? Wait::pending : Wait::typed;
        }
        return Wait::done;
    }

    if (!poll_since_ms_) poll_since_ms_ = now;
    if (now - *poll_since_ms_ < dwell_ms_) return Wait::pending;
    if (untimed_left()) {
        host.snapshot();
        host.type_keys(untimed_[next_untimed_++]);
        poll_since_ms_.reset();
        return Wait::typed;
    }
    return timed_left() ? Wait::pending : Wait::done;
}

namespace {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const RunOptions& options) : keys_(options.keys, options.dwell_ms) {}

    void advance(Host& host) override { keys_.advance(host); }

    void wait_input(Host& host, bool blocking) override {
        if (keys_.wait(host, blocking) == KeyFeeder::Wait::done) host.finish(3);
    }

    void end(Host&, int) override {}

private:
    KeyFeeder keys_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const RunOptions& options) {
    return std::make_unique<HeadlessBackend>(options);
}

}  // namespace nebulark::platform
