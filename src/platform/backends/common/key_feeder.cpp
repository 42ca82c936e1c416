// SPDX-License-Identifier: MIT
// key_feeder.cpp - typing a key script into a run: the untimed keys one per
// wait, the timed ones when the clock reaches them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "backends/common/key_feeder.h"
#include "core/clock.h"
#include "core/trace.h"

namespace nebulark::platform {

namespace {
// Feeds scripted keys to the host from two cursors, one over timed keys and one over untimed keys.
// Typing a key moves its cursor on even if the queue refuses it, so a dropped key is counted and
// traced but not retried. Timed keys go in once the clock has reached them, while an untimed key
// needs a wait that lasts the dwell.
double milliseconds(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }
// a + b for times of the clock, stopping at its end.
std::int64_t later(std::int64_t a, std::int64_t b) { return b > INT64_MAX - a ? INT64_MAX : a + b; }
}  // namespace

// The count is read from keys_ after the move, which works because keys_ is declared before
// timed_count_. A negative dwell counts as zero.
KeyFeeder::KeyFeeder(KeyScript keys, double dwell_ms, bool skip_long_polls)
    : keys_(std::move(keys)),
      timed_count_(keys_.timed().size()),
      dwell_ns_(std::max<std::int64_t>(0, clock_ns(dwell_ms))),
      skip_long_polls_(skip_long_polls) {}

void KeyFeeder::type(Host& host, ScriptKey key, const KeyScript::Timed* timed) {
    codes_.assign({key.code});
    // A key with code 0 goes in as two codes, 0 and then its scan code, in one call.
    if (key.code == 0) codes_.push_back(key.scan);
    const bool typed = timed ? host.type_keys_at(codes_, milliseconds(timed->at_ns)) : host.type_keys(codes_);
    if (typed) return;
    ++dropped_;
    if (timed) {
        detail::TraceEvent("drop", milliseconds(timed->at_ns)).ints("codes", codes_.data(), codes_.size()).emit();
    } else {
        detail::TraceEvent("drop").ints("codes", codes_.data(), codes_.size()).emit();
    }
}

void KeyFeeder::report_drops() const {
    if (dropped_ == 0) return;
    std::fprintf(stderr, "nebulark: %zu %s of the key script found the key queue full and %s dropped\n",
                 dropped_, dropped_ == 1 ? "key" : "keys", dropped_ == 1 ? "was" : "were");
}

void KeyFeeder::type_due(Host& host) {
    const auto timed = keys_.timed();
    const std::int64_t now = detail::now_ns();
    while (next_timed_ < timed.size() && timed[next_timed_].at_ns <= now) {
        const KeyScript::Timed& key = timed[next_timed_++];
        type(host, key.key, &key);
        // A timed key ends the polled wait it lands in, so the next poll starts a fresh dwell.
        poll_since_ns_.reset();
    }
}

KeyFeeder::Wait KeyFeeder::wait(Host& host, bool blocking) {
    std::int64_t now = detail::now_ns();
    const auto timed = keys_.timed();
    const auto untimed = keys_.untimed();
    // Moves the clock on to the next timed key and types what is due there.
    auto to_next_timed = [&] {
        detail::advance_to_ns(std::max(now, timed[next_timed_].at_ns));
        advance(host);
        return host.queue_empty() ? Wait::pending : Wait::typed;
    };
    auto type_untimed = [&] {
        host.snapshot();
        type(host, untimed[next_untimed_++]);
        return Wait::typed;
    };
    if (blocking) {
        // A blocking getch waits the whole dwell from its own start, whatever
        // polling came before it.
        poll_since_ns_.reset();
        if (untimed_left()) {
            const std::int64_t due = later(now, dwell_ns_);
            // With a 500 ms dwell from 1000, a timed key at 1400 ends the wait there. One at
            // exactly 1500 is typed by advance() below, and the untimed key stays for a later
            // wait.
            if (timed_left() && timed[next_timed_].at_ns < due) return to_next_timed();
            detail::advance_to_ns(due);
            advance(host);
            if (!host.queue_empty()) return Wait::typed;
            return type_untimed();
        }
        if (timed_left()) return to_next_timed();
        return Wait::done;
    }

    if (!poll_since_ns_) {
        poll_since_ns_ = now;
        polls_ = 0;
    }
    // The first 65536 polls of a wait pass normally; the next one jumps.
    if (skip_long_polls_ && ++polls_ > kPollsBeforeSkip && now - *poll_since_ns_ < dwell_ns_) {
        std::int64_t due = later(*poll_since_ns_, dwell_ns_);
        if (timed_left()) due = std::min(due, timed[next_timed_].at_ns);
        detail::advance_to_ns(std::max(now, due));
        advance(host);
        // An empty poll_since_ns_ means a timed key came due during the jump; returning here keeps
        // the dwell test below from reading an empty optional.
        if (!host.queue_empty() || !poll_since_ns_) return Wait::typed;
        now = detail::now_ns();
    }
    if (now - *poll_since_ns_ < dwell_ns_) return Wait::pending;
    if (untimed_left()) {
        poll_since_ns_.reset();
        return type_untimed();
    }
    return timed_left() ? Wait::pending : Wait::done;
}

}  // namespace nebulark::platform
