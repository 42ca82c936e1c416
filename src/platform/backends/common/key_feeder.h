// SPDX-License-Identifier: MIT
// key_feeder.h - typing a key script into a run, for any backend (the
// headless one and the window with --keys).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "run/backend.h"

namespace nebulark::platform {

// Types the keys of a key script. Untimed keys go in order, one per wait: a
// key is typed when the queue is empty and the program has waited `dwell_ms`
// (from the start of a blocking getch, or from the first kbhit that found
// nothing). Timed keys are typed when the clock reaches their time, whatever
// the program does. A backend calls advance() from its own advance() and wait()
// from wait_input(). Any backend may use it; the headless one is built on it.
class KeyFeeder {
public:
    // `skip_long_polls` (headless, where nothing but the program's own polling
    // moves the clock): a polled wait that has polled kPollsBeforeSkip times
    // moves the clock on to the moment its dwell ends (or the next timed key
    // falls due), as a blocking wait does at once, so that a dwell of any
    // length ends in bounded real time.
    KeyFeeder(KeyScript keys, double dwell_ms, bool skip_long_polls = false);

    // Far more polls than any wait of the default dwell makes (a poll moves
    // the clock at least 1 ms), few enough to take a second or so.
    static constexpr std::uint32_t kPollsBeforeSkip = 1u << 16;

    // Types the timed keys whose time the clock has reached. Called after
    // every move of the clock: without timed keys left, one comparison.
    void advance(Host& host) {
        if (next_timed_ < timed_count_) type_due(host);
    }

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
    void type_due(Host& host);
    void type(Host& host, ScriptKey key, const KeyScript::Timed* timed = nullptr);

    KeyScript keys_;
    std::size_t timed_count_;  // keys_.timed().size()
    std::size_t next_untimed_ = 0;
    std::size_t next_timed_ = 0;
    std::int64_t dwell_ns_;
    std::optional<std::int64_t> poll_since_ns_;  // start of the current kbhit wait
    std::uint32_t polls_ = 0;  // polls of the current kbhit wait
    bool skip_long_polls_;
    std::size_t dropped_ = 0;
    std::vector<int> codes_;  // the key being typed
};

}  // namespace nebulark::platform
