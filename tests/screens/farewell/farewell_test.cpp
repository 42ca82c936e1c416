// SPDX-License-Identifier: MIT
// The opinion bar, the farewell, and the end of the process after EXIT.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "screens.h"
#include "support/harness.h"
#include "support/layout.h"
#include "support/texts.h"

namespace {

// Four digits standing alone, from 1900 to 2099.
bool has_year(const std::string& s) {
    auto digit = [&](std::size_t i) { return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); };
    for (std::size_t i = 0; i + 4 <= s.size(); ++i) {
        const bool alone = (i == 0 || !digit(i - 1)) && !digit(i + 4);
        const bool century = s.compare(i, 2, "19") == 0 || s.compare(i, 2, "20") == 0;
        if (alone && century && digit(i + 2) && digit(i + 3)) return true;
    }
    return false;
}

const auto start_opinion = test::on_screen(nebulark::exit2);
const auto start_farewell = test::on_screen(nebulark::ti2);

// ---- Opinion bar ----------------------------------------------------------------

TEST(OpinionBar, CardWithFourAnswersAndNoKeyLetters) {
    const auto run = test::run_headless("a b", {}, start_opinion);
    ASSERT_EQ(run.status, 0);
    const auto events = run.during("exit2");

    const std::vector<test::Text> expected = {
        {"OPINION BAR", 180, 50, 7, 5, 3},
        {"OPINION BAR", 185, 55, 7, 5, 0},
        {" HOW DID U LIKE THE SOFTWARE?", 20, 110, 7, 4, 0},
        {"  EXCELLENT", 80, 175, 8, 1, 0},
        {"    GOOD", 80, 225, 8, 1, 0},
        {"   BORING", 80, 275, 8, 1, 0},
        {"    WORST", 80, 325, 8, 1, 0},
        {"press the first character to access...", 45, 445, 7, 1, 0},
    };
    std::vector<test::Text> texts;
    for (const auto& e : events)
        if (e.ev() == "text" && test::page_text(e)) texts.push_back(test::text_of(e));
    EXPECT_EQ(texts, expected) << "only the card's own texts, no key letters";

    // The first answer's box on the picture the key wait saw: black rim, light
    // blue inside, connectors out to x 20 and 320.
    const auto snapshot = test::run_headless("", {}, start_opinion);
    ASSERT_EQ(snapshot.status, 3);
    EXPECT_EQ(test::pixel(150, 180), 0);
    EXPECT_EQ(test::pixel(150, 200), 0);
    EXPECT_EQ(test::pixel(225, 186), 9);
    EXPECT_EQ(test::pixel(35, 190), 0);
    EXPECT_EQ(test::pixel(300, 190), 0);
}

// Any key leads on to the farewell; a two-code key ends the opinion bar with
// its first code and the farewell with its second.
TEST(OpinionBar, EveryKeyLeadsToTheFarewell) {
    struct Case {
        const char* keys;
        int opinion_code, farewell_code;
    };
    const Case cases[] = {
        {"E x", 'E', 'x'},  {"1 2", '1', '2'},  {"Esc Enter", 27, 13},
        {"Space q", ' ', 'q'}, {"Up", 0, 72},   {"F12", 0, 134},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto run = test::run_headless(c.keys, {}, start_opinion);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.screens(), (std::vector<std::string>{"exit2", "ti2"}));
        const auto keys = run.of("key");
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].num("code"), c.opinion_code);
        EXPECT_EQ(keys[1].num("code"), c.farewell_code);

        int keys_in_opinion = 0;
        for (const auto& e : run.during("exit2")) keys_in_opinion += e.ev() == "key";
        EXPECT_EQ(keys_in_opinion, 1);
    }
}

// ---- Farewell -------------------------------------------------------------------

TEST(Farewell, CircleThenTrailWithTheirWaits) {
    const auto run = test::run_headless("x", {}, start_farewell);
    ASSERT_EQ(run.status, 0);
    // The circle's 361 waits come before the sound cue, the trail's 670 after.
    double circle = 0, trail = 0;
    int circle_steps = 0, trail_steps = 0;
    bool cue = false;
    for (const auto& e : run.during("ti2")) {
        if (e.ev() == "key") break;
        if (e.ev() == "music") {
            EXPECT_EQ(e.num("cue"), 2);
            cue = true;
        }
        if (e.ev() != "delay") continue;
        EXPECT_EQ(e.num("ms"), 5);
        (cue ? trail : circle) += e.num("ms");
        ++(cue ? trail_steps : circle_steps);
    }
    EXPECT_TRUE(cue);
    EXPECT_EQ(circle_steps, 361);
    EXPECT_EQ(circle, 361 * 5);
    EXPECT_EQ(trail_steps, 670);
    EXPECT_EQ(trail, 670 * 5);
}

TEST(Farewell, TextsAndTheLightMagentaPrompt) {
    const auto run = test::run_headless("x", {}, start_farewell);
    const test::Text table[] = {
        {"C", 310, 110, 3, 5, 15},
        {"       thanks a lot......for accesing this software", 0, 220, 7, 3, 15},
        {"                please do visit again.", 0, 260, 7, 3, 15},
        {"              press any key to log off", 0, 360, 7, 3, 13},
    };
    for (const auto& want : table) {
        const auto e = run.first_text(want.s);
        ASSERT_TRUE(e.has_value()) << want;
        EXPECT_EQ(test::text_of(*e), want);
    }

    // The notice of ownership: one line in the bold font at (30, 155), with a year.
    int notices = 0;
    for (const auto& e : run.during("ti2")) {
        if (e.ev() != "text" || e.num("x") != 30 || e.num("y") != 155) continue;
        ++notices;
        EXPECT_EQ(e.num("font"), 10);
        EXPECT_EQ(e.num("size"), 1);
        EXPECT_EQ(e.num("color"), 15);
        EXPECT_TRUE(has_year(e.str("s"))) << e.str("s");
        EXPECT_EQ(e.str("s").find('\n'), std::string::npos);
        // It stands left of the circle (x 295..345) rather than across its rim.
        const auto box = e.array("box");
        ASSERT_EQ(box.size(), 4u);
        EXPECT_LT(box[2], 295);
    }
    EXPECT_EQ(notices, 1);
}

// The circle is traced counter-clockwise from three o'clock: after 120 of its
// degrees the top is drawn and the left and bottom are not; at the end the
// whole ring is white on the dark grey and the trail's bands stand round it.
TEST(Farewell, CircledCAndTrailOnTheDarkGrey) {
    test::Options part_way_opts;
    part_way_opts.max_time_ms = 120 * 5 + 2;
    test::run_headless("", part_way_opts, start_farewell);
    struct Probe {
        int x, y, colour;
    };
    const Probe part_way[] = {{345, 140, 15}, {320, 115, 15}, {295, 140, 0}, {320, 165, 0}};
    for (const auto& p : part_way) EXPECT_EQ(test::pixel(p.x, p.y), p.colour) << p.x << "," << p.y;

    const auto run = test::run_headless("", {}, start_farewell);
    ASSERT_EQ(run.status, 3);
    const Probe done[] = {{345, 140, 15}, {320, 115, 15}, {295, 140, 15}, {320, 165, 15},
                          {320, 30, 13},  {320, 450, 13}, {20, 300, 13},  {620, 300, 13}};
    for (const auto& p : done) EXPECT_EQ(test::pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    const auto bk = run.of("bkcolor");
    ASSERT_FALSE(bk.empty());
    EXPECT_EQ(bk.back().num("color"), 8);
}

// ---- The end of the process -------------------------------------------------------

// The whole run: title, introduction, opening and loading, the main menu, EXIT,
// the opinion bar and the farewell; the farewell's key ends the process with
// status 0 and nothing is drawn after it.
TEST(Exit, WholeRunEndsWithStatusZeroAfterTheLastKey) {
    test::Options with_draw_calls;
    with_draw_calls.trace_draw = true;
    const auto run = test::run_headless("Space Space e a b", with_draw_calls, nebulark::main);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screens(),
              (std::vector<std::string>{"ti1", "intro", "open", "kj", "menu", "exit2", "ti2"}));

    const auto exits = run.of("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].num("code"), 0);

    std::size_t last_key = 0;
    for (std::size_t i = 0; i < run.events.size(); ++i)
        if (run.events[i].ev() == "key") last_key = i;
    for (std::size_t i = last_key + 1; i < run.events.size(); ++i) {
        const auto& ev = run.events[i].ev();
        EXPECT_TRUE(ev != "draw" && ev != "text" && ev != "console" && ev != "clearviewport" && ev != "bkcolor")
            << "drawn after the last key: " << ev;
    }
}

TEST(Layout, OpinionBarInThePageAreaFarewellOnTheScreen) {
    const auto run = test::run_headless("a b", {}, start_opinion);
    EXPECT_EQ(test::layout_faults(run.during("exit2")), std::vector<std::string>{});
    EXPECT_EQ(test::off_screen_texts(run.during("ti2")), std::vector<std::string>{});
}

}  // namespace
