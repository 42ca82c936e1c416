// The plain pages about stars: the general information, the death of a star
// and the black hole with its empty panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens.h"
#include "support/ending.h"
#include "support/harness.h"
#include "support/layout.h"
#include "support/texts.h"

namespace {

using test::Text;

void start_at_stars() {
    int gd = 0, gm = 0;
    nebulark::initgraph(&gd, &gm, "");
    nebulark::stars();
}

test::Run at_stars(const std::string& keys) { return test::run_headless(keys, {}, start_at_stars); }

// What the sub-menu does between its key read and the screen it opens.
std::vector<std::string> dispatch_steps(const test::Run& run) {
    std::vector<std::string> out;
    bool read = false;
    for (const auto& e : run.events) {
        if (read && e.ev() == "screen") break;
        if (read && (e.ev() == "music" || e.ev() == "clearviewport")) out.push_back(e.ev());
        read = read || e.ev() == "key";
    }
    return out;
}

// The body rows of each page of a screen: its texts in the 8 by 8 font,
// split at the key reads.
std::vector<std::vector<Text>> pages_of(const std::vector<test::Event>& events) {
    std::vector<std::vector<Text>> pages;
    for (const auto& pass : test::texts_by_key(events)) {
        std::vector<Text> rows;
        for (const Text& t : pass)
            if (t.font == 0) rows.push_back(t);
        if (!rows.empty()) pages.push_back(rows);
    }
    return pages;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// How a screen's pages end, in order: "key", "clear", "graphdefaults" and
// "wipe" (the closing wipe's run of 5 ms waits).
std::vector<std::string> steps(const std::vector<test::Event>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e.ev() == "key") out.push_back("key");
        if (e.ev() == "graphdefaults") out.push_back("graphdefaults");
        if (e.ev() == "clearviewport") out.push_back("clear");
        if (e.ev() == "delay" && e.num("ms") == 5 && (out.empty() || out.back() != "wipe")) out.push_back("wipe");
    }
    return out;
}

// ---- The general information ------------------------------------------------------

TEST(GeneralInfo, ThreePagesOfOneTable) {
    const auto run = at_stars("G a a a");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.screens(), (std::vector<std::string>{"stars", "gene"}));
    const auto page = run.during("gene");
    const auto pages = pages_of(page);
    ASSERT_EQ(pages.size(), 3u);

    struct Expected {
        const char* heading;
        std::size_t rows;
        const char* first_row;
    };
    const Expected expected[] = {
        {"GENERAL   INFO  ", 22, "Stars are heavenly bodies like the sun that"},
        {"GENERAL   INFO ", 21, "press any key to continue....."},
        {"GENERAL   INFO", 21, nullptr},
    };
    const auto passes = test::texts_by_key(page);
    for (std::size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const auto& texts = passes[p];
        EXPECT_NE(std::find(texts.begin(), texts.end(), Text{expected[p].heading, 226, 30, 3, 3, 0}), texts.end());
        ASSERT_EQ(pages[p].size(), expected[p].rows);
        if (expected[p].first_row) {
            EXPECT_EQ(pages[p][0].s, expected[p].first_row);
        }
        for (std::size_t i = 0; i < pages[p].size(); ++i) {
            EXPECT_EQ(pages[p][i].x, 130);
            EXPECT_EQ(pages[p][i].y, 75 + 15 * static_cast<int>(i));
            EXPECT_LE(pages[p][i].s.size(), 43u) << pages[p][i].s;
        }
    }

    // Where the quoted rows stand, counted from the first row of the table.
    std::vector<std::string> table;
    for (const auto& p : pages)
        for (const Text& t : p) table.push_back(t.s);
    ASSERT_EQ(table.size(), 64u);  // rows 64 to 66 are on no page
    EXPECT_EQ(table[26], "1. STELLAR DISTANCE  (distance of stars)   ");
    EXPECT_EQ(table[36], "     ONE LIGHT YEAR = 9460000000000 kms    ");
    EXPECT_EQ(table[41], "2. STELLAR MASS  (mass of star)            ");
    EXPECT_EQ(table[54], "          M1 + M2 = r*r*r/T*T");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const bool gap = i == 20 || i == 21 || i == 25 || i == 37 || i == 40 || i >= 59;
        EXPECT_EQ(blank(table[i]), gap) << i;
    }
    // The sentence on stellar mass runs from the last row of page 2 into page 3.
    EXPECT_EQ(table[42].rfind("The mass of the stars", 0), 0u);
    EXPECT_EQ(table[44], "it.");

    EXPECT_EQ(test::layout_faults(run.events), std::vector<std::string>{});
}

// Pages 1 and 2 end with a clear only, page 3 with the wipe and the clear.
TEST(GeneralInfo, PagesEndWithAClearThenTheWipe) {
    EXPECT_EQ(steps(at_stars("G a a a").during("gene")),
              (std::vector<std::string>{"key", "clear", "key", "clear", "key", "wipe", "clear"}));
}

// ---- Death of a star ------------------------------------------------------------

TEST(DeathOfAStar, FourRowsThenTheWipeAlone) {
    const auto run = at_stars("D x");
    EXPECT_EQ(run.screens(), (std::vector<std::string>{"stars", "death"}));
    const auto events = run.during("death");
    const auto passes = test::texts_by_key(events);
    const auto rows = pages_of(events);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 4u);
    EXPECT_EQ(rows[0][0].s, "The stage of evolution of a star lasts, until");
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[0][i].y, 170 + 15 * static_cast<int>(i));
        EXPECT_FALSE(blank(rows[0][i].s));
    }
    EXPECT_NE(std::find(passes[0].begin(), passes[0].end(), Text{"DEATH OF STAR", 226, 30, 3, 3, 0}), passes[0].end());

    // A clear before the frame, none after the wipe.
    EXPECT_EQ(steps(events), (std::vector<std::string>{"clear", "key", "wipe"}));
    EXPECT_EQ(test::layout_faults(run.events), std::vector<std::string>{});
}

// ---- The black hole ----------------------------------------------------------------

TEST(BlackHole, PanelStaysBlackAndEmpty) {
    const auto run = at_stars("B");
    ASSERT_EQ(run.status, 3);
    ASSERT_EQ(run.screens().back(), "black");
    for (int y = 70; y <= 380; ++y)
        for (int x = 405; x <= 600; ++x) ASSERT_EQ(test::pixel(x, y), 0) << x << ", " << y;
    // The light-blue page area all around it.
    for (int y = 70; y <= 380; ++y) {
        EXPECT_EQ(test::pixel(404, y), 9) << y;
        EXPECT_EQ(test::pixel(601, y), 9) << y;
    }
    for (int x = 405; x <= 600; ++x) {
        EXPECT_EQ(test::pixel(x, 69), 9) << x;
        EXPECT_EQ(test::pixel(x, 381), 9) << x;
    }

    const auto rows = pages_of(run.during("black"));
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 20u);
    EXPECT_EQ(rows[0][0].s, "In case, the  original  mass  of  the  star is");
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(rows[0][i].x, 35);
        EXPECT_EQ(rows[0][i].y, 70 + 15 * static_cast<int>(i));
        EXPECT_EQ(blank(rows[0][i].s), i >= 18) << i;
    }
    // Every row ends left of the panel.
    for (const auto& e : run.during("black"))
        if (e.ev() == "text" && e.num("font") == 0 && !e.is_null("box")) {
            EXPECT_LE(e.array("box")[2], 402);
        }
    EXPECT_EQ(test::layout_faults(run.events), std::vector<std::string>{});
}

TEST(BlackHole, WholeScreenAgainBeforeTheWipe) {
    const auto run = at_stars("B x");
    // The panel's clear, then after the key the whole screen, the wipe and the clear.
    EXPECT_EQ(steps(run.during("black")),
              (std::vector<std::string>{"clear", "key", "graphdefaults", "wipe", "clear"}));
}

// ---- Keys and the state left -------------------------------------------------------

// Every key ends a page of these screens and none is handed on: each key here
// would open a screen of the sub-menu if it saw it.
TEST(StarKeys, EveryPageReadsItsKey) {
    struct Case {
        const char* keys;
        const char* screen;
        int page_keys;  // keys the screen reads
    };
    const Case cases[] = {
        {"G d b q", "gene", 3}, {"g D B G", "gene", 3}, {"D g", "death", 1},
        {"d B", "death", 1},     {"B d", "black", 1},    {"b q", "black", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto run = at_stars(c.keys);
        EXPECT_EQ(run.status, 3);  // the sub-menu waits again
        EXPECT_EQ(run.screens(), (std::vector<std::string>{"stars", c.screen}));
        EXPECT_EQ(run.of("key").size(), run.of("type").size());
        EXPECT_EQ(dispatch_steps(run), (std::vector<std::string>{"music", "clearviewport", "music"}));
        // Two cards: before the choice and after the screen.
        EXPECT_EQ(run.texts_with("press highlighted character to access ...").size(), 2u);
        int read = 0;
        for (const auto& e : run.during(c.screen)) read += e.ev() == "key";
        EXPECT_EQ(read, c.page_keys);
    }
}

// Each screen ends on a black screen in the state a wiped page leaves.
TEST(StarKeys, ScreensLeaveABlackScreen) {
    for (void (*screen)() : {nebulark::gene, nebulark::death, nebulark::black}) {
        const auto run = test::run_headless("x x x", {}, [screen] {
            int gd = 0, gm = 0;
            nebulark::initgraph(&gd, &gm, "");
            screen();
        });
        ASSERT_EQ(run.status, 0);
        test::expect_black_screen_and_state();
    }
}

}  // namespace
