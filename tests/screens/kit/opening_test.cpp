// SPDX-License-Identifier: MIT
// The run sequence up to the main menu, the introduction page, the opening
// caption and the loading bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens.h"
#include "support/harness.h"
#include "support/layout.h"
#include "support/texts.h"

namespace {

const auto start_intro = test::on_screen(nebulark::intro);
const auto start_loading = test::on_screen([] {
    nebulark::open();
    nebulark::kj();
});

std::vector<double> delays_in(const std::vector<test::Event>& events) {
    std::vector<double> out;
    for (const auto& e : events)
        if (e.ev() == "delay") out.push_back(e.num("ms"));
    return out;
}

std::size_t index_of(const std::vector<std::string>& v, const std::string& s) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] == s) return i;
    return v.size();
}

// ---- Run sequence ---------------------------------------------------------------

TEST(RunSequence, TitleIntroductionOpeningLoadingThenMenu) {
    const auto run = test::run_headless("Space Space", {}, nebulark::main);
    EXPECT_EQ(run.status, 3);  // waiting in the main menu
    const auto screens = run.screens();
    ASSERT_GE(screens.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(screens.begin(), screens.begin() + 5),
              (std::vector<std::string>{"ti1", "intro", "open", "kj", "menu"}));

    // music(2) comes after the title's key and before the introduction.
    const auto title = run.during("ti1");
    bool cue_after_key = false, seen_key = false;
    for (const auto& e : title) {
        if (e.ev() == "key") seen_key = true;
        if (e.ev() == "music" && seen_key) cue_after_key = e.num("cue") == 2;
    }
    EXPECT_TRUE(cue_after_key);

    // The introduction is cleared away before the opening caption.
    const auto intro = run.during("intro");
    bool cleared_after_key = false;
    seen_key = false;
    for (const auto& e : intro) {
        if (e.ev() == "key") seen_key = true;
        if (e.ev() == "clearviewport" && seen_key) cleared_after_key = true;
    }
    EXPECT_TRUE(cleared_after_key);
}

// ---- Introduction ---------------------------------------------------------------

TEST(Intro, HeadingAndSixteenRowsSixtyMillisecondsApart) {
    const auto run = test::run_headless("Space", {}, start_intro);
    ASSERT_EQ(run.status, 0);

    const auto heading = run.first_text("                 INTRODUCTION");
    ASSERT_TRUE(heading.has_value());
    EXPECT_EQ(heading->num("x"), 15);
    EXPECT_EQ(heading->num("y"), 40);
    EXPECT_EQ(heading->num("font"), 4);
    EXPECT_EQ(heading->num("size"), 3);
    EXPECT_EQ(heading->num("color"), 0);

    // Each row is followed by its 60 ms wait before the next one appears.
    const auto events = run.during("intro");
    std::vector<test::Event> rows;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        if (e.ev() != "text" || e.num("font") != 2) continue;
        rows.push_back(e);
        ASSERT_LT(i + 1, events.size());
        EXPECT_EQ(events[i + 1].ev(), "delay");
        if (events[i + 1].ev() == "delay") {
            EXPECT_EQ(events[i + 1].num("ms"), 60);
        }
    }
    ASSERT_EQ(rows.size(), 16u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].str("s"));
        EXPECT_EQ(rows[i].num("x"), 130);
        EXPECT_EQ(rows[i].num("y"), 100 + 15 * static_cast<double>(i));
        EXPECT_EQ(rows[i].num("size"), 5);
        EXPECT_EQ(rows[i].num("color"), 0);
        EXPECT_LE(rows[i].str("s").size(), 48u);
        EXPECT_FALSE(rows[i].str("s").empty());
    }
    EXPECT_EQ(rows[0].str("s"), "The vast surrounding   space is  called unierse");
    EXPECT_EQ(rows[14].str("s"), "            THE GREAT NEBULARK");
    EXPECT_EQ(rows[15].str("s"), "press any key...");
    EXPECT_EQ(rows[15].num("y"), 325);
    EXPECT_EQ(delays_in(events), std::vector<double>(16, 60));
}

// Whatever the key, the introduction takes exactly one code and returns; a key
// typed while the rows appear is taken as soon as the last row has waited.
TEST(Intro, AnyKeyEndsIt) {
    const double dwell = 500;
    struct Case {
        const char* keys;
        int code;
        double taken_at;
    };
    const Case cases[] = {
        {"a", 'a', 960 + dwell},   {"Esc", 27, 960 + dwell}, {"Enter", 13, 960 + dwell},
        {"7", '7', 960 + dwell},   {"F1", 0, 960 + dwell},   {"@200:z", 'z', 960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        test::Options opts;
        opts.dwell_ms = dwell;
        const auto run = test::run_headless(c.keys, opts, start_intro);
        EXPECT_EQ(run.status, 0);
        const auto keys = run.of("key");
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].num("code"), c.code);
        EXPECT_EQ(keys[0].t(), c.taken_at);
    }
}

// ---- Opening caption and loading bar ----------------------------------------------

TEST(Loading, CaptionInTheSimplexFont) {
    const auto run = test::run_headless("", {}, start_loading);
    const test::Text table[] = {{"  OPENING ", 170, 200, 6, 7, 15}, {"HOME PAGE ", 95, 240, 6, 9, 15}};
    for (const auto& want : table) {
        const auto e = run.first_text(want.s);
        ASSERT_TRUE(e.has_value()) << want;
        EXPECT_EQ(test::text_of(*e), want);
    }
}

TEST(Loading, WaitsAreOneHundredAndOneStepsThenTheHold) {
    const auto run = test::run_headless("", {}, start_loading);
    ASSERT_EQ(run.status, 0);
    auto want = std::vector<double>(101, 40);
    want.push_back(800);
    EXPECT_EQ(delays_in(run.during("kj")), want);

    // The reading 100 is the last thing written; the hold follows it.
    const auto events = run.during("kj");
    ASSERT_FALSE(events.empty());
    std::size_t last_console = 0, last_delay = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].ev() == "console") last_console = i;
        if (events[i].ev() == "delay") last_delay = i;
    }
    EXPECT_LT(last_console, last_delay);
    EXPECT_EQ(events[last_delay].num("ms"), 800);
}

// The counter goes through the text cursor: every reading from 0 to 100 is
// written from gotoxy(65, 23), and lands at row 26 from column 59.
TEST(Loading, CounterShowsEveryReadingAtRow26Column59) {
    const auto run = test::run_headless("", {}, start_loading);
    const auto events = run.during("kj");

    std::vector<std::string> writes;  // the console text of each step
    std::vector<test::Event> cursor;  // the last console event of each step
    for (const auto& e : events) {
        if (e.ev() == "gotoxy") {
            EXPECT_EQ(e.num("col"), 65);
            EXPECT_EQ(e.num("row"), 23);
            writes.emplace_back();
        } else if (e.ev() == "console") {
            ASSERT_FALSE(writes.empty()) << "console text before gotoxy";
            writes.back() += e.str("s");
            if (cursor.size() < writes.size()) cursor.push_back(e);
            else cursor.back() = e;
        }
    }
    ASSERT_EQ(writes.size(), 101u);
    ASSERT_EQ(cursor.size(), 101u);
    for (int n = 0; n <= 100; ++n) {
        SCOPED_TRACE(n);
        const std::string number = std::to_string(n);
        EXPECT_EQ(writes[static_cast<std::size_t>(n)], "\n\n\n\t\t\t\t\t\t\t  " + number + " % Complete");
        EXPECT_EQ(cursor[static_cast<std::size_t>(n)].num("row"), 26);
        EXPECT_EQ(cursor[static_cast<std::size_t>(n)].num("col"), 59 + number.size() + 11);
    }

    // On the screen: the cell at column 58 (x 456..463) is blank and the "1"
    // of "100" fills the cell from pixel (464, 400).
    int before = 0, first_digit = 0;
    for (int y = 400; y < 416; ++y) {
        for (int x = 456; x < 464; ++x) before += test::pixel(x, y) != 0;
        for (int x = 464; x < 472; ++x) first_digit += test::pixel(x, y) != 0;
    }
    EXPECT_EQ(before, 0);
    EXPECT_GT(first_digit, 0);
}

TEST(Loading, BarIsMagentaInsideAndGrowsLightBlue) {
    // Half-way: light blue up to the growing edge, magenta beyond it, and the
    // white outline still standing where the growth has not reached.
    test::Options halfway_opts;
    halfway_opts.max_time_ms = 2000;
    test::run_headless("", halfway_opts, start_loading);
    struct Probe {
        int x, y, colour;
    };
    const Probe halfway[] = {
        {20, 365, 9},  {100, 365, 9}, {300, 365, 9}, {100, 350, 9}, {100, 380, 9},
        {400, 365, 5}, {600, 375, 5}, {400, 350, 15}, {400, 380, 15}, {622, 365, 15},
    };
    for (const auto& p : halfway) EXPECT_EQ(test::pixel(p.x, p.y), p.colour) << p.x << "," << p.y;

    // At 100 the whole bar, outline included, is light blue.
    test::run_headless("", {}, start_loading);
    int other = 0;
    for (int y = 350; y <= 380; ++y)
        for (int x = 20; x <= 622; ++x) other += test::pixel(x, y) != 9;
    EXPECT_EQ(other, 0);
}

// Keys typed during the loading bar stay waiting; the main menu takes the
// first as its choice as soon as it has been drawn.
TEST(Loading, KeyTypedDuringLoadingOpensItsMenuItem) {
    const auto probe = test::run_headless("Space Space", {}, nebulark::main);
    double kj_start = -1;
    for (const auto& e : probe.of("screen"))
        if (e.str("name") == "kj") kj_start = e.t();
    ASSERT_GE(kj_start, 0);

    const double typed_at = kj_start + 1000;
    const auto run = test::run_headless("Space Space @" + std::to_string(static_cast<long>(typed_at)) + ":O", {},
                                        nebulark::main);
    const auto screens = run.screens();
    const auto menu = index_of(screens, "menu");
    ASSERT_LT(menu + 1, screens.size());
    EXPECT_EQ(screens[menu + 1], "other");

    const auto keys = run.during("menu");
    bool took_o = false;
    for (const auto& e : keys)
        if (e.ev() == "key") {
            took_o = e.num("code") == 'O';
            break;
        }
    EXPECT_TRUE(took_o);
    for (const auto& e : run.of("type"))
        if (e.num("code") == 'O') {
            EXPECT_EQ(e.t(), typed_at);
        }
}

TEST(Layout, IntroductionInThePageAreaCaptionOnTheScreen) {
    const auto intro = test::run_headless("Space", {}, start_intro);
    EXPECT_EQ(test::layout_faults(intro.during("intro")), std::vector<std::string>{});
    const auto loading = test::run_headless("", {}, start_loading);
    EXPECT_EQ(test::off_screen_texts(loading.events), std::vector<std::string>{});
}

}  // namespace
