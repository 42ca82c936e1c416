// SPDX-License-Identifier: MIT
// The screens of the stars sub-menu: the general information, the death of a
// star and the black hole, and the stages of a star (the birth, the red giant,
// the white dwarf, the neutron star and the supernova). Their pages, their
// waits, who reads which key, and the pictures at their key waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "draw/state.h"
#include "screens.h"
#include "support/ending.h"
#include "support/harness.h"
#include "support/layout.h"
#include "support/submenu.h"
#include "support/texts.h"

namespace {

using nebulark::detail::gs;
using test::Text;

test::Run at_stars(const std::string& keys, test::Options options = {}) {
    return test::from_submenu(nebulark::stars, keys, options);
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

// A place in a run: "screen:NAME", "text:S" (the first text exactly S), or an
// event kind ("key", "kbhit"). Searched from `from` on; the run's end if absent.
std::size_t find(const test::Run& run, const std::string& mark, std::size_t from = 0) {
    for (std::size_t i = from; i < run.events.size(); ++i) {
        const auto& e = run.events[i];
        if (mark.starts_with("screen:")) {
            if (e.ev() == "screen" && e.str("name") == mark.substr(7)) return i;
        } else if (mark.starts_with("text:")) {
            if (e.ev() == "text" && e.str("s") == mark.substr(5)) return i;
        } else if (e.ev() == mark) {
            return i;
        }
    }
    return run.events.size();
}

// The delays between two events, by length: {ms: how many}.
std::map<int, int> delays(const test::Run& run, std::size_t from, std::size_t to) {
    std::map<int, int> out;
    for (std::size_t i = from; i < to; ++i)
        if (run.events[i].ev() == "delay") ++out[static_cast<int>(run.events[i].num("ms"))];
    return out;
}

int total_ms(const std::map<int, int>& waits) {
    return std::accumulate(waits.begin(), waits.end(), 0,
                           [](int sum, const auto& w) { return sum + w.first * w.second; });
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

// ---- The stages of a star: waits ---------------------------------------------------------------------------

struct Waits {
    const char* what;
    const char* keys;   // from the stars sub-menu
    const char* from;   // where the stretch begins and ends (see find)
    const char* to;
    std::map<int, int> expected;
    bool timed_alone;   // the stretch takes exactly its delays: no key polls in it
};

// The birth's caption and the prompt that ends each full-screen animation.
constexpr const char* kBorn = "text:STAR IS BORN WITH INNER ILLUMINATED CORE OF HYDROGEN ";
constexpr const char* kPrompt = "text:press any key to continue ...   ";

const Waits kWaits[] = {
    {"the cloud", "S", "screen:birth1", kBorn, {{35, 308}, {500, 1}}, true},
    {"the birth's rings", "S", kBorn, kPrompt, {{15, 107}}, true},
    {"the birth's pulse", "S a b", "text:BIRTH OF STAR", "kbhit", {{15, 99}, {5, 1}}, false},
    {"the red giant", "R", "screen:redg", kPrompt, {{50, 1}, {15, 121}}, true},
    {"the giant's pulse", "R a b", "text: RED GIANT STAR", "kbhit", {{45, 26}}, false},
    {"the white dwarf", "W", "screen:white", kPrompt, {{50, 1}, {15, 101}, {20, 1}}, true},
    {"the dwarf's glow", "W a b", "text:WHITE DWARF STAR", "kbhit", {{15, 51}, {50, 1}, {20, 1}}, false},
    {"the neutron star", "N", "screen:neutr", kPrompt, {{50, 1}, {15, 121}, {20, 1}, {25, 31}}, true},
    {"the supernova", "N a", "screen:supern", "text: NEUTRON STAR", {{500, 9}, {1000, 1}, {5, 16}}, true},
    {"the core's pulse", "N a b", "text: NEUTRON STAR", "kbhit", {{25, 31}}, false},
};

// With instant drawing each animation takes exactly its delays; each panel
// animation runs one pass before the key the dwell types.
TEST(StarStages, WaitsAddUpAsEachAnimationStates) {
    for (const Waits& w : kWaits) {
        SCOPED_TRACE(w.what);
        const auto run = at_stars(w.keys);
        // The sub-menu's card, before its key, shows some of the same texts.
        const std::size_t from = find(run, w.from, find(run, "key"));
        const std::size_t to = find(run, w.to, from + 1);
        ASSERT_LT(to, run.events.size());
        const auto waits = delays(run, from, to);
        EXPECT_EQ(waits, w.expected);
        if (w.timed_alone) {
            EXPECT_EQ(run.events[to].t() - run.events[from].t(), total_ms(waits));
        }
    }
}

// The shock waves have no delay of their own; their cues mark the way in.
TEST(StarStages, SupernovaCuesItsShockWavesAndItsFlash) {
    const auto run = at_stars("N a");
    const std::size_t from = find(run, "screen:supern");
    const std::size_t to = find(run, "text: NEUTRON STAR", from);
    std::vector<std::string> steps;
    for (std::size_t i = from; i < to; ++i) {
        const auto& e = run.events[i];
        std::string step;
        if (e.ev() == "music") step = "music " + std::to_string(static_cast<int>(e.num("cue")));
        else if (e.ev() == "bkcolor") step = "bk " + std::to_string(static_cast<int>(e.num("color")));
        else if (e.ev() == "delay" && e.num("ms") == 5) step = "5 ms";
        if (!step.empty()) steps.push_back(step);
    }
    std::vector<std::string> expected(120, "music 4");  // 12 radii inwards, 10 passes
    for (int c = 0; c <= 15; ++c) {
        expected.push_back("bk " + std::to_string(c));
        expected.push_back("5 ms");
        expected.push_back("music 1");
    }
    expected.push_back("bk 0");
    EXPECT_EQ(steps, expected);
}

// ---- Pictures at the key waits ---------------------------------------------------------

double distance(int x, int y, int cx, int cy) { return std::hypot(x - cx, y - cy); }

// Colour numbers of the final picture within [inner, outer) of a centre.
std::map<int, int> colours_in_ring(int cx, int cy, double inner, double outer) {
    std::map<int, int> out;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const double d = distance(x, y, cx, cy);
            if (d >= inner && d < outer) ++out[test::pixel(x, y)];
        }
    return out;
}

// The one colour number within [inner, outer) of a centre; -1 if there are more.
int only_colour(int cx, int cy, double inner, double outer) {
    const auto colours = colours_in_ring(cx, cy, inner, outer);
    return colours.size() == 1 ? colours.begin()->first : -1;
}

// The fill pattern of lines: rows 0, 1, 4 and 5 of every 8 in the colour.
int lines_at(int y, int colour) { return y % 4 < 2 ? colour : 0; }

TEST(StarStages, TheBirthLeavesAWhiteCoreInsideItsOutline) {
    ASSERT_EQ(at_stars("S").status, 3);  // waiting after the prompt
    EXPECT_EQ(only_colour(320, 240, 0, 34), 15);
    EXPECT_EQ(only_colour(320, 240, 37, 68), 0);
    EXPECT_EQ(test::pixel(390, 240), 15);  // the outline of radius 70
    EXPECT_EQ(test::pixel(320, 170), 15);
}

TEST(StarStages, TheRedGiantIsADiscOfCirclesRoundALinedCore) {
    ASSERT_EQ(at_stars("R").status, 3);
    // Red circles with black between them, nothing else.
    const auto disc = colours_in_ring(320, 240, 37, 204);
    EXPECT_EQ(disc.size(), 2u);
    EXPECT_GT(disc.at(4), 0);
    EXPECT_GT(disc.at(0), 0) << "the disc is made of circles; some pixels stay black";
    // Outside it the screen stays black, the captions apart.
    for (int y = 30; y < 450; ++y)
        for (int x = 0; x < 640; ++x)
            if (distance(x, y, 320, 240) > 207) {
                ASSERT_EQ(test::pixel(x, y), 0) << x << ", " << y;
            }
    // The core: white lines on black, no red inside it, a white outline.
    for (int y = 206; y <= 274; ++y)
        for (int x = 287; x <= 355; ++x)
            if (distance(x, y, 321, 240) < 34) {
                ASSERT_EQ(test::pixel(x, y), lines_at(y, 15)) << x << ", " << y;
            }
    EXPECT_EQ(test::pixel(356, 240), 15);
    EXPECT_EQ(test::pixel(321, 205), 15);
}

TEST(StarStages, TheWhiteDwarfKeepsItsCoreAndLosesItsRings) {
    ASSERT_EQ(at_stars("W").status, 3);
    EXPECT_EQ(only_colour(321, 240, 0, 35), 15);
    EXPECT_EQ(only_colour(320, 240, 38, 200), 0);
}

TEST(StarStages, TheNeutronStarShrinksToALightRedLinedCore) {
    ASSERT_EQ(at_stars("N").status, 3);
    for (int y = 216; y <= 264; ++y)
        for (int x = 297; x <= 345; ++x)
            if (distance(x, y, 321, 240) < 24) {
                ASSERT_EQ(test::pixel(x, y), lines_at(y, 12)) << x << ", " << y;
            }
    for (const auto& [x, y] : {std::pair{346, 240}, {296, 240}, {321, 215}, {321, 265}})
        EXPECT_EQ(test::pixel(x, y), 15) << x << ", " << y;
    // The first outline of radius 55 and every drifting layer are gone.
    EXPECT_EQ(only_colour(320, 240, 28, 210), 0);
}

// The burst of discs drawn on the screen the flash leaves: everything black,
// colour 0 showing white.
TEST(StarStages, TheLastDiscIsYellowWithWhiteCorners) {
    const auto run = test::run_headless("", {}, [] {
        test::start_graphics();
        nebulark::setbkcolor(15);
        nebulark::sup2();
    });
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(gs().bkcolour, 15);
    EXPECT_EQ(gs().colour, 14);
    // The yellow disc reaches radius 394: the edges' middles are inside, the
    // corners (some 400 pixels out) outside, in colour 0.
    for (const auto& [x, y] : {std::pair{320, 240}, {0, 240}, {639, 240}, {320, 0}, {320, 479}})
        EXPECT_EQ(test::pixel(x, y), 14) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}})
        EXPECT_EQ(test::pixel(x, y), 0) << x << ", " << y;
    EXPECT_EQ(only_colour(320, 240, 395, 1000), 0);
    EXPECT_GT(colours_in_ring(320, 240, 0, 393)[14], 0);
}

// In the supernova the discs come while colour 0 shows white: after the
// flash's last step and before the clear that ends it, colour by colour, each
// disc a circle of every radius from 0 to the disc's edge.
TEST(StarStages, TheDiscsBurstWhileColourZeroShowsWhite) {
    test::Options options;
    options.trace_draw = true;
    const auto run = at_stars("N a", options);
    std::size_t i = find(run, "screen:supern");
    while (i < run.events.size() && !(run.events[i].ev() == "bkcolor" && run.events[i].num("color") == 15)) ++i;
    ASSERT_LT(i, run.events.size());

    std::vector<int> edges(15, -1);  // the largest radius drawn in each colour
    int colour = -1, circles = 0;
    for (++i; i < run.events.size() && run.events[i].ev() != "clearviewport"; ++i) {
        const auto& e = run.events[i];
        if (e.ev() == "bkcolor") FAIL() << "the background changed during the discs";
        if (e.ev() != "draw") continue;
        const auto args = e.array("args");
        if (e.str("op") == "setcolor") colour = static_cast<int>(args[0]);
        if (e.str("op") != "circle") continue;
        ASSERT_GE(colour, 0);
        ASSERT_LE(colour, 14);
        EXPECT_EQ(args[2], edges[colour] + 1) << "colour " << colour;  // each radius in turn
        EXPECT_EQ((std::vector<double>{args[0], args[1]}), (std::vector<double>{320, 240}));
        edges[colour] = static_cast<int>(args[2]);
        ++circles;
    }
    for (int c = 0; c <= 14; ++c) EXPECT_EQ(edges[c], 44 + 25 * c) << "colour " << c;
    EXPECT_EQ(circles, 15 * 45 + 25 * 105);
    // Then the clear, and the background black again.
    ASSERT_LT(i + 1, run.events.size());
    EXPECT_EQ(run.events[i + 1].ev(), "bkcolor");
    EXPECT_EQ(run.events[i + 1].num("color"), 0);
}

// ---- The cloud -----------------------------------------------------------------------

TEST(StarStages, TheCloudEndsWhereItsMoleculesMeet) {
    test::Options options;
    options.trace_draw = true;
    const auto run = at_stars("S", options);
    const std::size_t from = find(run, "screen:birth1");
    const std::size_t to = find(run, "text:STAR IS BORN WITH INNER ILLUMINATED CORE OF HYDROGEN ", from);
    std::vector<std::vector<double>> circles;
    std::vector<std::size_t> captions_after;  // circles drawn before each caption
    for (std::size_t i = from; i < to; ++i) {
        const auto& e = run.events[i];
        if (e.ev() == "draw" && e.str("op") == "circle") circles.push_back(e.array("args"));
        if (e.ev() == "text") captions_after.push_back(circles.size());
    }
    ASSERT_EQ(circles.size(), 308u * 36);  // each frame draws the 18 rings and erases them
    // The first caption in frame 25, the second in frame 265.
    EXPECT_EQ(captions_after, (std::vector<std::size_t>{24 * 36, 264 * 36}));

    const std::vector<std::vector<double>> last_frame = {
        {340, 235, 5}, {320, 235, 5}, {340, 244, 5}, {320, 244, 5}, {300, 245, 5}, {315, 255, 5},
        {330, 265, 5}, {345, 255, 5}, {360, 245, 5}, {323, 248, 5}, {323, 260, 5}, {327, 248, 5},
        {327, 260, 5}, {300, 234, 5}, {315, 224, 5}, {330, 214, 5}, {345, 224, 5}, {360, 234, 5},
    };
    const std::vector<std::vector<double>> drawn(circles.end() - 36, circles.end() - 18);
    const std::vector<std::vector<double>> erased(circles.end() - 18, circles.end());
    EXPECT_EQ(drawn, last_frame);
    EXPECT_EQ(erased, last_frame);
}

// ---- Text pages ------------------------------------------------------------------------

struct PageCase {
    const char* keys;     // from the stars sub-menu to the page's wait
    const char* heading;
    const char* first_row;
    std::size_t rows;
    std::size_t text_rows;  // rows from the first on that hold text; the rest are empty
};

const PageCase kPages[] = {
    {"S a", "BIRTH OF STAR", "A star is formed from a cloud of dust and gas", 22, 22},
    {"S a b", "BIRTH OF STAR", "As this temperature is attained,the fusion of", 5, 4},
    {"R a", " RED GIANT STAR", "Initially the stars contain a lot of hydrogen.", 24, 20},
    {"W a", "WHITE DWARF STAR", "The  core of the star  tends  to  die as white", 12, 12},
    {"N a", " NEUTRON STAR", "The  core  of  the  star tends to finish up as", 14, 13},
};

TEST(StarStages, PagesStandBesideTheStarPanel) {
    for (const PageCase& p : kPages) {
        SCOPED_TRACE(p.keys);
        const auto run = at_stars(p.keys);
        std::size_t heading = run.events.size();
        for (std::size_t i = 0; i < run.events.size(); ++i)
            if (run.events[i].ev() == "text" && run.events[i].str("s") == p.heading) heading = i;
        ASSERT_LT(heading, run.events.size());
        EXPECT_EQ(test::text_of(run.events[heading]), (test::Text{p.heading, 226, 30, 3, 3, 0}));

        std::vector<test::Event> page(run.events.begin() + static_cast<long>(heading), run.events.end());
        std::vector<test::Text> rows;
        for (const auto& e : page) {
            if (e.ev() == "kbhit" || e.ev() == "key") break;
            if (e.ev() == "text" && e.num("font") == 0) rows.push_back(test::text_of(e));
        }
        ASSERT_EQ(rows.size(), p.rows);
        EXPECT_EQ(rows.front().s, p.first_row);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].x, 35);
            EXPECT_EQ(rows[i].y, 70 + 15 * static_cast<int>(i));
            EXPECT_LE(rows[i].s.size(), 46u);
            EXPECT_EQ(rows[i].s.empty(), i >= p.text_rows) << "row " << i;
        }
        // Headings and rows in the page area, the rows left of the panel.
        const auto on_page = [](const test::Event& e) { return e.num("font") == 0 || e.num("font") == 3; };
        EXPECT_EQ(test::layout_faults(page, on_page), std::vector<std::string>{});
        for (const auto& e : page)
            if (e.ev() == "text" && e.num("font") == 0 && !e.is_null("box")) {
                EXPECT_LT(e.array("box")[2], 405) << e.str("s");
            }
    }
}

// Every text of the animations stays on the screen.
TEST(StarStages, AnimationTextsStayOnTheScreen) {
    const auto run = at_stars("S a b x R a x W a x N a x");
    EXPECT_EQ(run.screens(), (std::vector<std::string>{"stars", "birth1", "redg", "white", "neutr", "supern"}));
    EXPECT_EQ(test::off_screen_texts(run.events), std::vector<std::string>{});
}

// ---- Keys of every screen ----------------------------------------------------------------------------

struct KeyCase {
    const char* keys;
    const char* story;  // see test::key_story
};

// The plain pages and the neutron star's page read their keys and hand none
// on; page B of the birth and the pages of the red giant and the white dwarf
// leave theirs for the sub-menu, which takes it as its next choice.
const KeyCase kKeyCases[] = {
    {"G d b q", "stars card G gene d b q card"},
    {"g D B G", "stars card g gene D B G card"},
    {"D g", "stars card D death g card"},
    {"d B", "stars card d death B card"},
    {"B d", "stars card B black d card"},
    {"b q", "stars card b black q card"},
    {"S a b S", "stars card S birth1 a b card S birth1"},
    {"S a b x", "stars card S birth1 a b card x card"},
    {"s a b w", "stars card s birth1 a b card w white"},
    {"R a R", "stars card R redg a card R redg"},
    {"R a x", "stars card R redg a card x card"},
    {"W a W", "stars card W white a card W white"},
    {"W a n", "stars card W white a card n neutr"},
    {"N a N", "stars card N neutr a supern N card"},
    {"N a x", "stars card N neutr a supern x card"},
    // A two-code key ends the page with its first code; the second (77, M)
    // is the sub-menu's next choice, which it does not list.
    {"N a Right", "stars card N neutr a supern 0 card M card"},
    {"R a Right", "stars card R redg a card 0 card M card"},
};

TEST(StarKeys, WhichKeyEachPageReadsAndWhichItLeaves) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.keys);
        const auto run = at_stars(c.keys);
        EXPECT_EQ(run.status, 3);  // the sub-menu waits again
        EXPECT_EQ(test::key_story(run), c.story);
        // Every item cues twice around its clear but the neutron star, once.
        const bool neutron = c.keys[0] == 'N' || c.keys[0] == 'n';
        std::vector<std::string> cues = {"music", "clearviewport", "music"};
        if (neutron) cues.pop_back();
        EXPECT_EQ(test::dispatch_steps(run), cues);
    }
}

struct EarlyKey {
    const char* keys;   // one key timed inside an animation that reads none
    const char* screen;
    const char* story;
    const char* read_at;  // the text after which the key is read without a wait
};

// A key typed while an animation runs stays waiting: the next key read takes
// it at once, and the animation is not cut short.
TEST(StarKeys, AKeyTypedDuringAnAnimationIsTakenByTheNextRead) {
    const EarlyKey cases[] = {
        {"S @3000:k", "screen:birth1", "stars card S birth1 k", "press any key to continue ...   "},
        {"S @11500:k", "screen:birth1", "stars card S birth1 k", "press any key to continue ...   "},
        {"R @1000:k", "screen:redg", "stars card R redg k", "press any key to continue ...   "},
        {"W @1000:k", "screen:white", "stars card W white k", "press any key to continue ...   "},
        {"N @1000:k", "screen:neutr", "stars card N neutr k supern", "press any key to continue ...   "},
        // Typed during the supernova: the page's pulse never starts and the
        // page reads the key straight away.
        {"N a @6000:k", "screen:supern", "stars card N neutr a supern k card", " NEUTRON STAR"},
    };
    for (const EarlyKey& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto run = at_stars(c.keys);
        EXPECT_EQ(test::key_story(run), c.story);
        const std::size_t screen = find(run, c.screen);
        const std::size_t typed = find(run, "type", screen);
        const std::size_t at = find(run, std::string("text:") + c.read_at, screen);
        const std::size_t read = find(run, "key", at);
        ASSERT_LT(read, run.events.size());
        EXPECT_LT(typed, at) << "typed after the animation";
        EXPECT_EQ(run.events[read].num("code"), 'k');
        EXPECT_TRUE(delays(run, at, read).empty());
    }
    // The cloud and the birth keep their length.
    const auto run = at_stars("S @3000:k");
    EXPECT_EQ(delays(run, find(run, "screen:birth1"), find(run, "key", find(run, "screen:birth1"))),
              (std::map<int, int>{{35, 308}, {500, 1}, {15, 107}}));
}

// ---- The state left ----------------------------------------------------------------

// Each screen ends on a black screen in the state a wiped page leaves.
TEST(StarScreens, EachReturnsOnABlackScreen) {
    for (void (*screen)() : {nebulark::gene, nebulark::birth1, nebulark::death, nebulark::redg, nebulark::white,
                             nebulark::neutr, nebulark::black}) {
        const auto run = test::run_headless("a b c", {}, [screen] {
            test::start_graphics();
            nebulark::setcolor(0);  // as the sub-menu leaves it
            screen();
        });
        ASSERT_EQ(run.status, 0);
        SCOPED_TRACE(run.screens().front());
        test::expect_black_screen_and_state();
    }
}

}  // namespace
