// SPDX-License-Identifier: MIT
// The comets screen: its text page, the path of Halley's comet, its timing
// and the keys it leaves to the sub-menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draw/state.h"
#include "screens.h"
#include "support/harness.h"
#include "support/layout.h"
#include "support/texts.h"

namespace {

using nebulark::detail::gs;
using test::Text;

constexpr const char* kCaption = "PATH FOLLOWED BY HALEYS COMET AROUND THE SUN";

using test::start_at_menu;

const auto comet_alone = test::on_screen(nebulark::comet);

// What must stay on the screen after the animation: the sun, its label and
// the caption on black.
void scene_alone() {
    test::start_graphics();
    nebulark::setcolor(15);
    nebulark::circle(255, 245, 12);
    nebulark::outtextxy(250, 260, "SUN");
    nebulark::settextstyle(3, 0, 3);
    nebulark::outtextxy(25, 20, kCaption);
}

using test::picture;

// The events after the first key read in `events`.
std::vector<test::Event> after_first_key(const std::vector<test::Event>& events) {
    const auto key = std::find_if(events.begin(), events.end(), [](const test::Event& e) { return e.ev() == "key"; });
    return key == events.end() ? std::vector<test::Event>{} : std::vector<test::Event>(key + 1, events.end());
}

test::Options drawn() {
    test::Options options;
    options.trace_draw = true;
    return options;
}

test::Options stopped_at(double ms) {
    test::Options options;
    options.max_time_ms = ms;
    return options;
}

double delay_sum(const std::vector<test::Event>& events) {
    double ms = 0;
    for (const auto& e : events)
        if (e.ev() == "delay") ms += e.num("ms");
    return ms;
}

TEST(Comet, TextPageRowsAndHeading) {
    const auto run = test::run_headless("O T", {}, start_at_menu);
    ASSERT_EQ(run.status, 3);  // waiting on the page
    const auto events = run.during("comet");
    // Not cleared first: the sub-menu has done that.
    ASSERT_FALSE(events.empty());
    for (const auto& e : events) {
        if (e.ev() == "text") break;
        EXPECT_NE(e.ev(), "clearviewport");
    }
    const auto texts = test::texts_by_key(events).front();
    ASSERT_EQ(texts.size(), 2u + 1 + 16);  // the banner twice, the heading, the rows
    EXPECT_EQ(texts[2], (Text{"    COMETS", 226, 30, 3, 3, 0}));
    EXPECT_EQ(texts[3].s, "Comets : The small pieces of rock-like mate-");
    for (int i = 0; i < 16; ++i) {
        const Text& row = texts[3 + static_cast<std::size_t>(i)];
        SCOPED_TRACE(row.s);
        EXPECT_EQ((std::vector<int>{row.x, row.y, row.font, row.size, row.colour}),
                  (std::vector<int>{130, 100 + 15 * i, 0, 1, 0}));
        EXPECT_LE(row.s.size(), 49u);
        EXPECT_NE(row.s.find_first_not_of(' '), std::string::npos);
    }
    EXPECT_NE(texts.back().s.find("elliptical orbits"), std::string::npos);
    EXPECT_EQ(test::layout_faults(events), std::vector<std::string>{});
}

// One place of the comet as the trace shows it: the draw calls between a
// colour change and the next one.
struct Step {
    int colour;
    std::vector<std::vector<double>> shapes;  // op name's first letter, then its arguments
    std::vector<double> delays;
};

std::vector<Step> animation_steps(const std::vector<test::Event>& events) {
    std::vector<Step> steps;
    bool caption_seen = false;
    for (const auto& e : events) {
        if (e.ev() == "text" && e.str("s") == kCaption) caption_seen = true;
        if (!caption_seen) continue;
        if (e.ev() == "draw" && e.str("op") == "setcolor") steps.push_back({static_cast<int>(e.array("args")[0]), {}, {}});
        if (steps.empty()) continue;
        if (e.ev() == "draw" && (e.str("op") == "circle" || e.str("op") == "line")) {
            auto shape = e.array("args");
            shape.insert(shape.begin(), e.str("op") == "circle" ? 'c' : 'l');
            steps.back().shapes.push_back(shape);
        }
        if (e.ev() == "delay") steps.back().delays.push_back(e.num("ms"));
    }
    return steps;
}

TEST(Comet, TwoLapsOfSixPlacesWithATailExceptAtTheFarEnd) {
    const auto run = test::run_headless("x", drawn(), comet_alone);
    ASSERT_EQ(run.status, 0);  // returns by itself
    const auto steps = animation_steps(run.events);
    ASSERT_EQ(steps.size(), 24u);  // shown and erased, 6 places, 2 laps

    const std::vector<std::vector<double>> heads = {{507, 245}, {400, 200}, {300, 202},
                                                    {200, 245}, {300, 288}, {400, 290}};
    for (std::size_t i = 0; i < steps.size(); i += 2) {
        const Step& shown = steps[i];
        const Step& erased = steps[i + 1];
        const std::size_t place = (i / 2) % 6;
        SCOPED_TRACE(testing::Message() << "place " << place + 1 << " lap " << i / 12 + 1);
        EXPECT_EQ(shown.colour, 15);
        EXPECT_EQ(erased.colour, 0);
        ASSERT_FALSE(shown.shapes.empty());
        EXPECT_EQ(shown.shapes[0], (std::vector<double>{'c', heads[place][0], heads[place][1], 8}));
        const auto lines = std::count_if(shown.shapes.begin(), shown.shapes.end(),
                                         [](const auto& s) { return s[0] == 'l'; });
        EXPECT_EQ(lines, place == 0 ? 0 : 2);
        EXPECT_EQ(shown.delays, (std::vector<double>{500, 500}));
        EXPECT_EQ(erased.shapes, shown.shapes);  // the same figure again, in black
        EXPECT_TRUE(erased.delays.empty());      // the next place follows at once
    }
}

TEST(Comet, WaitsAfterThePageAreTheWipeAndTwelveSeconds) {
    const auto run = test::run_headless("O T x", {}, start_at_menu);
    EXPECT_EQ(run.status, 3);  // back in the sub-menu, waiting
    EXPECT_EQ(run.screens(), (std::vector<std::string>{"menu", "other", "comet"}));
    const auto comet = run.during("comet");
    const auto after = after_first_key(comet);
    // 636 steps of 5 ms for the wipe, 24 waits of 500 ms for the comet.
    EXPECT_EQ(delay_sum(after), 636 * 5 + 12000);
    // With drawing instant, the sub-menu's card follows the page's key by
    // exactly those waits: its first label is drawn again then.
    const auto key = std::find_if(comet.begin(), comet.end(), [](const test::Event& e) { return e.ev() == "key"; });
    const auto label = std::find_if(after.begin(), after.end(),
                                    [](const test::Event& e) { return e.ev() == "text" && e.str("s") == "CONSTELATIONS"; });
    ASSERT_NE(label, after.end());
    EXPECT_EQ(label->t() - key->t(), 636 * 5 + 12000);
}

// A key typed during the laps neither stops nor shortens them; the sub-menu
// reads it when the comet returns. A two-code key gives both its codes there.
TEST(Comet, KeyTypedDuringTheAnimationWaitsForTheSubMenu) {
    const auto plain = test::run_headless("O T x", {}, start_at_menu);
    const auto page_key = plain.during("comet");
    const auto key = std::find_if(page_key.begin(), page_key.end(), [](const test::Event& e) { return e.ev() == "key"; });
    ASSERT_NE(key, page_key.end());
    const double page_end = key->t();
    const double mid = page_end + 636 * 5 + 5500;
    const double done = page_end + 636 * 5 + 12000;

    struct Case {
        const char* key;
        const char* opens;
        std::vector<double> codes;
    };
    for (const Case& c : {Case{"a", "aste", {'a'}}, Case{"Right", "mete", {0, 77}}}) {
        SCOPED_TRACE(c.key);
        const auto run = test::run_headless("O T x @" + std::to_string(static_cast<int>(mid)) + ":" + c.key, {},
                                            start_at_menu);
        EXPECT_EQ(run.screens(), (std::vector<std::string>{"menu", "other", "comet", c.opens}));
        const auto comet = run.during("comet");
        const auto after = after_first_key(comet);
        EXPECT_EQ(delay_sum(after), 636 * 5 + 12000);
        std::vector<double> codes;
        for (const auto& e : after) {
            if (e.ev() != "key") continue;
            codes.push_back(e.num("code"));
            EXPECT_GE(e.t(), done);  // read only once the comet has returned
        }
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(Comet, ErasingLeavesTheSunLabelAndCaptionAlone) {
    test::run_headless("", {}, scene_alone);
    const auto scene = picture();

    // The comet's run ends where it returns: only the scene is left.
    const auto done = test::run_headless("x", {}, comet_alone);
    ASSERT_EQ(done.status, 0);
    EXPECT_TRUE(picture() == scene);
    EXPECT_EQ(test::layout_faults(done.events, [](const test::Event&) { return false; }), std::vector<std::string>{});

    // Stopped while a place is shown: what differs from the scene is the comet,
    // its head within 8 pixels of its centre, its tail beyond that.
    const auto key_at = after_first_key(done.events).front().t();
    const double start = key_at + 636 * 5;
    struct Case {
        int place;
        int cx, cy;
        bool tail;
        int tip_x, tip_y;  // where the tail lines meet
    };
    for (const Case& c : {Case{1, 507, 245, false, 0, 0}, Case{3, 300, 202, true, 320, 174},
                          Case{4, 200, 245, true, 175, 245}, Case{6, 400, 290, true, 403, 310}}) {
        SCOPED_TRACE(c.place);
        const double at = start + 1000.0 * (c.place - 1) + 700;
        const auto run = test::run_headless("x", stopped_at(at), comet_alone);
        ASSERT_EQ(run.status, 4);
        int head = 0, tail = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int now = test::pixel(x, y);
                const int before = scene[static_cast<std::size_t>(y * 640 + x)];
                if (now == before) continue;
                ASSERT_EQ(now, 15) << x << "," << y;
                ASSERT_EQ(before, 0) << x << "," << y << ": the comet covers the scene";
                (std::hypot(x - c.cx, y - c.cy) <= 8.5 ? head : tail) += 1;
            }
        EXPECT_GT(head, 40);
        EXPECT_EQ(tail > 0, c.tail);
        if (c.tail) {
            EXPECT_EQ(test::pixel(c.tip_x, c.tip_y), 15);
        }
    }
}

TEST(Comet, LeavesItsDrawingState) {
    const auto run = test::run_headless("x", {}, comet_alone);
    ASSERT_EQ(run.status, 0);
    const auto& s = gs();
    EXPECT_EQ((std::vector<int>{s.view.left, s.view.top, s.view.right, s.view.bottom}),
              (std::vector<int>{0, 0, 639, 479}));
    EXPECT_EQ(s.colour, 0);
    EXPECT_EQ(s.fill_pattern, 1);
    EXPECT_EQ(s.fill_colour, 0);
    EXPECT_EQ(s.line_style, 0);
    EXPECT_EQ(s.thickness, 1);
    EXPECT_EQ(s.font, 3);
    EXPECT_EQ(s.size, 3);
}

}  // namespace
