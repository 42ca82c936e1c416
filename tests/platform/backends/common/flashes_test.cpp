// SPDX-License-Identifier: MIT
// flashes_test.cpp - the background's blinks as the window and the page show
// them: as drawn, every blink a frame of its own; at the safe rate, no more
// than three flashes in any second, with the program's clock untouched and
// the screen back in step with the program once the blinking stops.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/common/flashes.h"
#include "backends/common/pacer.h"
#include "draw/state.h"
#include "platform.h"
#include "run/runner.h"

namespace nebulark::platform {
namespace {

TEST(FlashBetween, IsAChangeOfMuchDifferentBrightnessBelowTheBrightest) {
    struct Case {
        int a, b;
        bool flash;
    };
    const Case cases[] = {
        {0, 15, true},   {15, 0, true},   {0, 7, true},     {1, 2, true},   {0, 0, false},
        {0, 8, false},   // black to dark grey, the title's and the quiz's backgrounds
        {0, 1, false},   {4, 8, false},   {14, 15, false},  // yellow and white: both very bright
        {11, 15, false}, {10, 15, true},  {8, 9, false},
    };
    for (const Case& c : cases) EXPECT_EQ(flash_between(c.a, c.b), c.flash) << c.a << " and " << c.b;
}

// Shows frames as the window does: at each frame boundary of virtual time, when
// the picture changed or a blink held back is due, each frame's backgrounds
// through the flash rule. Keeps the "frame" events the rule traces.
class FrameShowingBackend final : public Backend {
public:
    explicit FrameShowingBackend(FlashMode mode) : flashes(mode) {}

    SafeFlashes flashes;
    std::vector<std::uint32_t> last_palette_zero;

    void advance(Host& host) override {
        const double now = host.now_ms();
        if (now < next_frame_ms_) return;
        next_frame_ms_ = (std::floor(now / Pacer::kFrameMs) + 1) * Pacer::kFrameMs;
        if (host.frame_dirty() || now >= flashes.release_ms()) {
            last_palette_zero.push_back(flashes.frames(host.frame()).back()[0]);
        }
    }
    void wait_input(Host&, bool) override {}
    void end(Host&, int) override {}

private:
    double next_frame_ms_ = 0;
};

struct Shown {
    double t;
    int bk;
};

// The "frame" events of a run of `program`, in order.
std::vector<Shown> frames_shown(FlashMode mode, const std::function<void()>& program) {
    FrameShowingBackend backend(mode);
    RunOptions options;
    options.trace_draw = true;
    std::vector<Shown> shown;
    options.trace_lines = [&](std::string_view line) {
        if (line.find("\"ev\":\"frame\"") == std::string_view::npos) return;
        const double t = std::stod(std::string(line.substr(line.find("\"t\":") + 4)));
        const int bk = std::stoi(std::string(line.substr(line.find("\"bk\":") + 5)));
        shown.push_back({t, bk});
    };
    EXPECT_EQ(run(options, backend, program), 0);
    return shown;
}

// The edges of flashes among the frames shown: the moments the shown
// background changed to or from a much brighter colour, and whether to the
// brighter one.
struct Edge {
    double t;
    bool up;
};
std::vector<Edge> edges_of(const std::vector<Shown>& shown) {
    std::vector<Edge> edges;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const int from = shown[i - 1].bk, to = shown[i].bk;
        if (flash_between(from, to)) {
            edges.push_back({shown[i].t, detail::palette_argb(to)[0] > detail::palette_argb(from)[0]});
        }
    }
    return edges;
}

// The most flashes (edges to a brighter colour) that any one second holds.
int most_flashes_in_a_second(const std::vector<Edge>& edges) {
    int most = 0;
    for (const Edge& first : edges) {
        int n = 0;
        for (const Edge& e : edges) n += e.up && e.t >= first.t && e.t <= first.t + 1000;
        most = std::max(most, n);
    }
    return most;
}

// The Big Bang's flash: fifty passes of black for 25 ms and white for no time.
void big_bang_flash() {
    for (int pass = 0; pass < 50; ++pass) {
        setbkcolor(0);
        delay(25);
        setbkcolor(15);
    }
    setbkcolor(0);
    delay(600);
}

// The neutron star's colour run: each of the sixteen colours for 5 ms, then white
// for a while, then black.
void colour_run() {
    for (int c = 0; c <= 15; ++c) {
        setbkcolor(c);
        delay(5);
    }
    delay(300);
    setbkcolor(0);
    delay(600);
}

TEST(SafeFlashes, AsDrawnShowsEveryBlinkAsAFrameOfItsOwnAtItsMoment) {
    const std::vector<Shown> shown = frames_shown(FlashMode::as_drawn, [] {
        for (int pass = 0; pass < 3; ++pass) {
            setbkcolor(0);
            delay(25);
            setbkcolor(15);
        }
        delay(25);
    });
    std::vector<std::string> events;
    for (const Shown& s : shown) events.push_back(std::to_string(static_cast<int>(s.t)) + ":" + std::to_string(s.bk));
    // Frames at the boundaries 0, 16.7, 33.3, ...: each white since the end of
    // a delay comes before the black that followed it.
    EXPECT_EQ(events, (std::vector<std::string>{"0:0", "25:0", "25:15", "50:0", "50:15", "75:0", "100:15"}));

    const std::vector<Edge> flash = edges_of(frames_shown(FlashMode::as_drawn, big_bang_flash));
    EXPECT_GE(most_flashes_in_a_second(flash), 30) << "as drawn, the flash is some forty blinks a second";
}

TEST(SafeFlashes, NoSecondHoldsMoreThanThreeFlashesAndTheScreenEndsInStep) {
    struct Case {
        const char* name;
        void (*program)();
        int least_flashes;  // the safe form still shows that something flashes
    };
    const Case cases[] = {{"the Big Bang's flash", big_bang_flash, 2}, {"the colour run", colour_run, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Shown> shown = frames_shown(FlashMode::safe, c.program);
        const std::vector<Edge> edges = edges_of(shown);
        const int most = most_flashes_in_a_second(edges);
        EXPECT_LE(most, 3);
        EXPECT_GE(most, c.least_flashes);
        for (std::size_t i = 1; i < edges.size(); ++i) {
            EXPECT_GE(edges[i].t - edges[i - 1].t, SafeFlashes::kHoldMs) << "edges at " << edges[i - 1].t << " and " << edges[i].t;
        }
        // Black again within a hold of the program's last change.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().bk, 0);
    }
}

// A change held back shows when it is due, though the picture stays as it is.
TEST(SafeFlashes, AHeldChangeIsDueAfterTheHoldAndThenShows) {
    SafeFlashes flashes;
    EXPECT_EQ(flashes.show(15, 1000), 15);
    EXPECT_TRUE(std::isinf(flashes.release_ms()));
    EXPECT_EQ(flashes.show(0, 1010), 15) << "back to black only after the hold";
    EXPECT_EQ(flashes.release_ms(), 1000 + SafeFlashes::kHoldMs);
    EXPECT_EQ(flashes.show(8, 1100), 15) << "dark grey is as far from white";
    EXPECT_EQ(flashes.show(0, 1250), 0);
    EXPECT_TRUE(std::isinf(flashes.release_ms()));
    // Small steps pass at once, but not a drift that adds up to a flash.
    EXPECT_EQ(flashes.show(8, 1260), 8);
    EXPECT_EQ(flashes.show(4, 1270), 4);
    EXPECT_EQ(flashes.show(5, 1280), 4) << "magenta is near red but far from the black the drift began at";
    // As drawn, everything passes; the mode can change at any time.
    flashes.set_mode(FlashMode::as_drawn);
    EXPECT_EQ(flashes.show(15, 1300), 15);
    EXPECT_EQ(flashes.show(0, 1301), 0);
    EXPECT_TRUE(std::isinf(flashes.release_ms()));
}

}  // namespace
}  // namespace nebulark::platform
