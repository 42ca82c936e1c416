// SPDX-License-Identifier: MIT
// paced_loop_test.cpp - the window's and the page's present-and-wait loop with
// no display: a fake surface with a real clock of its own, which only moves
// when the loop sleeps or waits, and a fake host. Each case lists the
// program's moves of the clock and what the loop did: the frames shown (what
// colour 0 showed, at which real moment), the sleeps, the key waits, the
// pause's moments and the keys typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/common/paced_loop.h"
#include "core/palette.h"

namespace nebulark::platform {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

std::string at(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", ms);
    return text;
}

// A run's side: the clock, the picture (changed or not, and what colour 0
// shows), the key queue. Moving the clock steps the loop, as the runtime
// calls the backend after every move.
class FakeHost final : public Host {
public:
    explicit FakeHost(std::vector<std::string>& log) : log_(log) {}

    PacedLoop* loop = nullptr;
    double now = 0;
    bool dirty = false;
    int background = 0;
    std::vector<Background> passed;
    int queued = 0;

    double now_ms() const override { return now; }
    void advance_clock_to(double ms) override {
        now = std::max(now, ms);
        if (loop) loop->step(*this);
    }
    bool queue_empty() const override { return queued == 0; }
    bool type_keys(const std::vector<int>&) override {
        log_.push_back("type @" + at(now));
        ++queued;
        return true;
    }
    bool type_keys_at(const std::vector<int>& codes, double) override { return type_keys(codes); }
    int tap_key(int, int) const override { return -1; }
    bool frame_dirty() const override { return dirty; }
    Frame frame() override {
        dirty = false;
        Frame frame{pixels_.data(), detail::palette_argb(background), {background, now}, passed};
        passed.clear();
        return frame;
    }
    void snapshot() override {}
    std::string save_screenshot() override { return {}; }
    Words take_words() override { return {}; }
    std::string description() const override { return {}; }
    void note_pause(bool paused, double real_ms) override { log_.push_back((paused ? "pause @" : "resume @") + at(real_ms)); }
    [[noreturn]] void finish(int) override { throw std::logic_error("the loop ended the run"); }

private:
    std::vector<std::string>& log_;
    std::array<std::uint8_t, 1> pixels_{};
};

// The backend's side. Real time starts at 1000 and moves only in sleeps and
// waits (or by `real` set between moves: a machine that stalled). A key comes
// at the real moment `key_at`; a pause is asked for at `pause_from` and ends
// at `pause_to`.
class FakeSurface final : public PacedSurface {
public:
    explicit FakeSurface(std::vector<std::string>& log) : log_(log) {}

    double real = 1000;
    double key_at = kNever;
    double pause_from = kNever, pause_to = kNever;
    bool repaint = false;
    bool skip = false;
    FlashMode mode = FlashMode::safe;

    double real_ms() const override { return real; }
    void show(const Host::Frame&, const std::array<std::uint32_t, 16>& palette) override {
        int colour = 0;
        while (colour < 15 && detail::palette_argb(colour)[0] != palette[0]) ++colour;
        log_.push_back("show " + std::to_string(colour) + " @" + at(real));
        repaint = false;
    }
    void sleep_until(Host&, double until_ms) override {
        log_.push_back("sleep @" + at(until_ms));
        real = std::max(real, until_ms);
    }
    void wait_for_input(double timeout_ms) override {
        log_.push_back("wait " + at(timeout_ms) + " @" + at(real));
        real = std::min({real + timeout_ms, std::max(real, key_at), std::max(real, pause_from)});
    }
    void take_input(Host& host) override {
        if (real < key_at) return;
        key_at = kNever;
        host.type_keys({'k'});
    }
    double idle_wait_ms() const override { return 500; }
    bool pause_asked() const override { return real >= pause_from; }
    void wait_while_paused(Host&) override {
        real = std::max(real, pause_to);
        pause_from = kNever;
    }
    void show_paused(Host&, bool) override {}
    bool needs_repaint() const override { return repaint; }
    bool skip_frame(double, double, double) const override { return skip; }
    FlashMode flash_mode() const override { return mode; }

private:
    std::vector<std::string>& log_;
};

// A move of the program's clock to `t`, with what it drew by then.
struct Move {
    double t;
    int background = -1;  // what colour 0 shows from now on; -1 as before
    bool dirty = false;   // the picture changed
    std::vector<Host::Background> passed = {};
    double real = 0;      // real time jumps here first (a stalled machine)
    bool repaint = false;
    bool skip = false;
};

struct Fixture {
    std::vector<std::string> log;
    FakeHost host{log};
    FakeSurface surface{log};
    PacedLoop loop{surface, FlashMode::safe};

    explicit Fixture(FlashMode mode) {
        surface.mode = mode;
        host.loop = &loop;
    }
    void play(const std::vector<Move>& moves) {
        for (const Move& m : moves) {
            if (m.real > 0) surface.real = m.real;
            if (m.background >= 0) host.background = m.background;
            host.dirty = host.dirty || m.dirty;  // changed until shown
            host.passed = m.passed;
            surface.repaint = m.repaint;
            surface.skip = m.skip;
            host.advance_clock_to(m.t);
        }
    }
};

using Log = std::vector<std::string>;

// Real time is 1000 + the clock in all cases once the pacer started at 0, but
// for the lag let go; frame boundaries fall every 16.67 ms of the clock.
TEST(PacedLoop, ShowsAChangedFrameAtEachFrameBoundaryAndSleepsToTheClocksMoment) {
    struct Case {
        const char* name;
        FlashMode mode;
        std::vector<Move> moves;
        Log expected;
    };
    const Case cases[] = {
        {"a frame due and changed is shown before the sleep",
         FlashMode::safe,
         {{.t = 0, .dirty = true}, {.t = 20, .dirty = true}},
         {"show 0 @1000", "sleep @1000", "show 0 @1000", "sleep @1020"}},
        {"an unchanged frame is not shown",
         FlashMode::safe,
         {{.t = 0}, {.t = 20}},
         {"sleep @1000", "sleep @1020"}},
        {"a change between frame boundaries shows at the next one",
         FlashMode::safe,
         {{.t = 0}, {.t = 5, .dirty = true}, {.t = 10, .dirty = true}, {.t = 17}},
         {"sleep @1000", "sleep @1005", "sleep @1010", "show 0 @1010", "sleep @1017"}},
        {"an unchanged frame that the window needs again is shown",
         FlashMode::safe,
         {{.t = 0}, {.t = 20, .repaint = true}},
         {"sleep @1000", "show 0 @1000", "sleep @1020"}},
        {"a frame the backend skips is not shown, the pace kept",
         FlashMode::safe,
         {{.t = 0}, {.t = 20, .dirty = true, .skip = true}, {.t = 40, .dirty = true}},
         {"sleep @1000", "sleep @1020", "show 0 @1020", "sleep @1040"}},
        {"a background that came and went stays up for a frame before the frame itself",
         FlashMode::as_drawn,
         {{.t = 0}, {.t = 30, .background = 0, .dirty = true, .passed = {{15, 20}}}},
         {"sleep @1000", "show 15 @1000", "sleep @1016.67", "show 0 @1016.67", "sleep @1030"}},
        {"... but no longer than till the clock's next moment",
         FlashMode::as_drawn,
         {{.t = 0}, {.t = 5}, {.t = 20, .background = 0, .dirty = true, .passed = {{15, 19}}}},
         {"sleep @1000", "sleep @1005", "show 15 @1005", "sleep @1020", "show 0 @1020", "sleep @1020"}},
        {"a held-back blink shows at its moment between frames, not before",
         FlashMode::safe,
         // White at 28; black at 40 is held back till 28 + 250.
         {{.t = 0}, {.t = 28, .background = 15, .dirty = true}, {.t = 40, .background = 0, .dirty = true},
          {.t = 270}, {.t = 280}},
         {"sleep @1000", "show 15 @1000", "sleep @1028", "show 15 @1028", "sleep @1040", "sleep @1270",
          "sleep @1278", "show 0 @1278", "sleep @1280"}},
        {"a held-back blink due at a frame boundary shows with the frame",
         FlashMode::safe,
         {{.t = 0}, {.t = 28, .background = 15, .dirty = true}, {.t = 40, .background = 0, .dirty = true},
          {.t = 300}},
         {"sleep @1000", "show 15 @1000", "sleep @1028", "show 15 @1028", "sleep @1040", "show 0 @1040",
          "sleep @1300"}},
        {"real time more than 100 ms behind lets the lag go",
         FlashMode::safe,
         {{.t = 0}, {.t = 20, .dirty = true, .real = 1500}, {.t = 40}},
         {"sleep @1000", "show 0 @1500", "sleep @1500", "sleep @1520"}},
        {"real time less than 100 ms behind is made up",
         FlashMode::safe,
         {{.t = 0}, {.t = 20, .real = 1090}, {.t = 40}},
         {"sleep @1000", "sleep @1020", "sleep @1040"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.mode);
        f.play(c.moves);
        EXPECT_EQ(f.log, c.expected);
    }
}

// The program waits for a key at clock 100 (real 1100).
TEST(PacedLoop, AKeyWaitFollowsRealTimeShowsHeldBackBlinksAndHoldsWhilePaused) {
    struct Case {
        const char* name;
        std::vector<Move> before;  // the moves up to the wait
        double key_at;             // the real moment the key comes
        double pause_from = kNever, pause_to = kNever;
        Log expected;              // from the start of the wait
        double now_after;          // the clock when the wait ends
    };
    const Case cases[] = {
        {"the clock follows real time and the key is typed at its moment",
         {{.t = 0}, {.t = 100}},
         1800,
         kNever,
         kNever,
         {"wait 500 @1100", "wait 500 @1600", "type @800"},
         800},
        {"the wait shows the picture first, changed or needed again",
         {{.t = 0}, {.t = 100, .dirty = true, .skip = true}},
         1200,
         kNever,
         kNever,
         {"show 0 @1100", "wait 500 @1100", "type @200"},
         200},
        {"a held-back blink wakes the wait at its moment",
         {{.t = 0}, {.t = 28, .background = 15, .dirty = true}, {.t = 40, .background = 0, .dirty = true}, {.t = 100}},
         1400,
         kNever,
         kNever,
         {"wait 178 @1100", "show 0 @1278", "wait 500 @1278", "type @400"},
         400},
        {"a pause holds the clock: the key after it comes at the moment it would have without it",
         {{.t = 0}, {.t = 100}},
         4400,
         1300,
         4300,
         {"wait 500 @1100", "pause @300", "resume @3300", "wait 500 @4300", "type @400"},
         400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(FlashMode::safe);
        f.play(c.before);
        f.log.clear();
        f.surface.key_at = c.key_at;
        f.surface.pause_from = c.pause_from;
        f.surface.pause_to = c.pause_to;
        f.surface.skip = false;
        f.loop.wait_key(f.host);
        EXPECT_EQ(f.log, c.expected);
        EXPECT_EQ(f.host.now, c.now_after);
        EXPECT_FALSE(f.loop.waiting());
        // The next frame boundary is the one after the wait's end.
        EXPECT_GT(f.loop.next_frame_ms(), c.now_after);
        EXPECT_LE(f.loop.next_frame_ms(), c.now_after + Pacer::kFrameMs + 1e-9);
    }
}

// A pause asked for while the program delays holds at the end of the step; the
// clock's later moments are as far from real time as the pause lasted.
TEST(PacedLoop, APauseInADelayHoldsAfterTheSleepAndMovesEveryLaterMoment) {
    Fixture f(FlashMode::safe);
    f.play({{.t = 0}, {.t = 20}});
    f.surface.pause_from = 1030;  // while it sleeps from 1020 to 1050
    f.surface.pause_to = 3000;
    f.play({{.t = 50}, {.t = 70, .dirty = true}});
    EXPECT_EQ(f.log, (Log{"sleep @1000", "sleep @1020", "sleep @1050", "pause @50", "resume @2000", "show 0 @3000",
                          "sleep @3020"}));
}

}  // namespace
}  // namespace nebulark::platform
