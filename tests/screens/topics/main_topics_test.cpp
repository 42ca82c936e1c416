// SPDX-License-Identifier: MIT
// The three topics the main menu opens itself: the solar system and its
// table, the galaxy and the Milky Way, planet Earth and its cut-away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/clock.h"
#include "draw/state.h"
#include "screens.h"
#include "support/harness.h"
#include "support/picture.h"
#include "support/texts.h"

namespace {

using nebulark::detail::gs;
using test::Text;

test::Run run_screen(void (*screen)(), const std::string& keys) {
    return test::run_headless(keys, {}, test::on_screen(screen));
}

using test::at;
using test::picture;

// What a whole-screen fill in this pattern and colour shows at each pixel.
std::vector<int> pattern_screen(int pattern, int colour) {
    nebulark::detail::reset_graphics();
    nebulark::setfillstyle(pattern, colour);
    nebulark::floodfill(0, 0, 15);
    return picture();
}

// The delays between each key read and the next, one count per key: what
// each wait's ending costs in paced time.
std::vector<int> delays_after_each_key(const test::Run& run) {
    std::vector<int> counts;
    for (const auto& e : run.events) {
        if (e.ev() == "key") counts.push_back(0);
        else if (e.ev() == "delay" && !counts.empty()) ++counts.back();
    }
    return counts;
}

// The body rows of each page: the 8 by 8 texts between key reads.
std::vector<std::vector<Text>> page_rows(const test::Run& run) {
    std::vector<std::vector<Text>> pages;
    for (const auto& pass : test::texts_by_key(run.events)) {
        std::vector<Text> rows;
        for (const Text& t : pass)
            if (t.font == 0 && t.colour == 0) rows.push_back(t);
        if (!rows.empty()) pages.push_back(rows);
    }
    return pages;
}

// n keys: "x x ... x".
std::string x_keys(std::size_t n) {
    std::string keys;
    for (std::size_t i = 0; i < n; ++i) keys += i ? " x" : "x";
    return keys;
}

struct State {
    int colour, bkcolour, line_style, thickness, fill_pattern, fill_colour, font, size;
    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& out, const State& s) {
    return out << "colour " << s.colour << " bk " << s.bkcolour << " line " << s.line_style << '/' << s.thickness
               << " fill " << s.fill_pattern << '/' << s.fill_colour << " font " << s.font << '/' << s.size;
}

State state_now() {
    const auto& s = gs();
    return {s.colour, s.bkcolour, s.line_style, s.thickness, s.fill_pattern, s.fill_colour, s.font, s.size};
}

struct Screen {
    const char* name;
    void (*routine)();
    std::vector<int> delays;  // after each of its keys, at drawing rate 0
    State leaves;
};

// Each screen reads its keys and no more, ends each wait as its pages say and
// leaves the screen black, the whole screen as the viewport and its drawing
// state for the menu.
TEST(MainTopics, KeysEndingsAndTheStateLeftForTheMenu) {
    const Screen screens[] = {
        {"solar", nebulark::solar, {0, 0}, {15, 0, 1, 1, 9, 4, 2, 5}},
        {"gal", nebulark::gal, {0, 0, 636, 636}, {0, 0, 0, 1, 1, 0, 0, 1}},
        {"plearth", nebulark::plearth, {0, 636, 0}, {15, 0, 0, 1, 1, 9, 7, 1}},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        const std::string keys = x_keys(s.delays.size());
        const auto short_one = run_screen(s.routine, x_keys(s.delays.size() - 1));
        EXPECT_EQ(short_one.status, 3) << "still waiting for its last key";

        const auto run = run_screen(s.routine, keys);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(run.screens(), std::vector<std::string>{s.name});
        EXPECT_EQ(delays_after_each_key(run), s.delays);
        EXPECT_EQ(state_now(), s.leaves);
        const auto& v = gs().view;
        EXPECT_EQ((std::vector<int>{v.left, v.top, v.right, v.bottom}), (std::vector<int>{0, 0, 639, 479}));
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) ASSERT_EQ(test::pixel(x, y), 0) << x << ", " << y;
    }
}

// ---- The solar system ------------------------------------------------------------------

struct Planet {
    const char* name;
    int x, y, r, pattern, colour;
};

const Planet kPlanets[] = {
    {"Jupiter", 70, 65, 30, 2, 2},   {"Saturn", 310, 100, 25, 1, 7},   {"Mercury", 58, 438, 10, 1, 4},
    {"Venus", 110, 395, 15, 1, 6},   {"Earth", 75, 290, 20, 1, 9},     {"Mars", 265, 400, 15, 5, 4},
    {"Uranus", 510, 250, 20, 11, 14}, {"Pluto", 590, 100, 15, 10, 3},  {"Neptune", 613, 340, 12, 9, 4},
};

TEST(Solar, PlanetsInTheirPatternsOverTheOrbits) {
    const auto run = run_screen(nebulark::solar, "");
    ASSERT_EQ(run.status, 3);
    const auto pic = picture();

    // The sun's quarter disc in the corner, white-rimmed.
    EXPECT_EQ(at(pic, 10, 470), 12);
    EXPECT_EQ(at(pic, 0, 440), 15);
    EXPECT_EQ(at(pic, 30, 479), 12);

    for (const Planet& p : kPlanets) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(at(pic, p.x - p.r, p.y), 15);  // the rim
        EXPECT_EQ(at(pic, p.x, p.y + p.r), 15);
        // Around the centre, orbit and all, the tile of its pattern.
        const auto fill = pattern_screen(p.pattern, p.colour);
        for (int y = p.y - 5; y <= p.y + 5; ++y)
            for (int x = p.x - 5; x <= p.x + 5; ++x) ASSERT_EQ(at(pic, x, y), at(fill, x, y)) << x << ", " << y;
    }

    // Up the left edge: the orbits of Mercury to Mars, the ten arcs of the belt
    // (every other row), then Jupiter's orbit; nothing else between them.
    std::vector<int> grey_rows;
    for (int y = 58; y <= 412; ++y)
        if (at(pic, 0, y) == 7) grey_rows.push_back(480 - y);
    EXPECT_EQ(grey_rows, (std::vector<int>{420, 358, 356, 354, 352, 350, 348, 346, 344, 342, 340, 280, 210, 140, 70}));
    // The orbits of 490 and more leave at the top; 700 leaves at the right too.
    EXPECT_EQ(at(pic, 639, 480 - static_cast<int>(std::lround(std::sqrt(700.0 * 700 - 639.0 * 639)))), 7);

    // Saturn's rings either side of the planet.
    for (int x : {270, 265, 350, 355}) EXPECT_EQ(at(pic, x, 100), 7) << x;
    EXPECT_EQ(at(pic, 268, 100), 0);
    EXPECT_EQ(at(pic, 262, 100), 0);
}

TEST(Solar, TableInItsBoxWithDottedRules) {
    const auto run = run_screen(nebulark::solar, "x");
    ASSERT_EQ(run.status, 3);

    const std::vector<Text> expected = {
        {"        MERCURY  VENUS  EARTH  MARS  JUPITER  SATURN  URANUS  NEPTUNE  PLUTO", 12, 30, 2, 5, 15},
        {"DISTANCE    58*    108*   150*   228*   778*   1427*   2870*   4504*    5900* ", 5, 50, 2, 5, 15},
        {"FROM SUN", 5, 65, 2, 5, 15},
        {"TIME TAKEN  88-    225-  365.2-  687-  11.75+   29.5+    84+     165+    248+", 5, 90, 2, 5, 15},
        {"REVELUTION  ", 5, 100, 2, 5, 15},
        {"DIAMETER   4880   12100  12760  6780  142800  120000   50800   48600    6000", 5, 125, 2, 5, 15},
        {"OF PLANET", 5, 135, 2, 5, 15},
        {" IN KM ", 5, 145, 2, 5, 15},
        {"MOONS       00      00     01     02     12      16      05      02       00  ", 5, 180, 2, 5, 15},
        {"TIME TAKEN  58-   243-    24H   24037H  9.5H   10.14H   10.49H  15.48H    6.9H", 5, 200, 2, 5, 15},
        {"ROTATION", 5, 210, 2, 5, 15},
        {"*1000000km   -days   +years  Hhours", 5, 230, 2, 5, 15},
    };
    const auto passes = test::texts_by_key(run.events);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_TRUE(passes[0].empty());
    EXPECT_EQ(passes[1], expected);

    // The solid box.
    for (int x : {0, 320, 639}) {
        EXPECT_EQ(test::pixel(x, 10), 15) << x;
        EXPECT_EQ(test::pixel(x, 250), 15) << x;
    }
    for (int y : {11, 120, 249}) {
        EXPECT_EQ(test::pixel(1, y), 15) << y;
        EXPECT_EQ(test::pixel(639, y), 15) << y;
        EXPECT_EQ(test::pixel(0, y), 0) << y;
    }
    // The rules: two pixels on, two off, from the left edge; clear of the text
    // at both ends of each.
    for (int y : {45, 80, 118, 160, 186, 227}) {
        for (int x : {2, 3, 638}) EXPECT_EQ(test::pixel(x, y), 0) << x << ", " << y;
        for (int x : {0, 4, 5, 636, 637}) EXPECT_EQ(test::pixel(x, y), 15) << x << ", " << y;
    }
    EXPECT_EQ(test::pixel(320, 300), 0);  // nothing below the box
}

// The words of one text as drawn alone: the column spans of its ink, split
// where at least `gap` columns stay blank (a blank is 8 pixels wide at this
// size, the gap inside a word 6 at most, between two 1s).
struct Span {
    int left, right;
    double centre() const { return (left + right) / 2.0; }
};

std::vector<Span> words_of(const test::Event& text, int gap = 7) {
    nebulark::detail::reset_graphics();
    nebulark::settextstyle(static_cast<int>(text.num("font")), 0, static_cast<int>(text.num("size")));
    nebulark::setcolor(15);
    nebulark::outtextxy(static_cast<int>(text.num("x")), static_cast<int>(text.num("y")), text.str("s").c_str());
    const auto pic = picture();
    std::vector<Span> words;
    int blank = gap;
    for (int x = 0; x < 640; ++x) {
        bool ink = false;
        for (int y = 0; y < 480 && !ink; ++y) ink = at(pic, x, y) != 0;
        if (!ink) {
            ++blank;
            continue;
        }
        if (blank >= gap) words.push_back({x, x});
        words.back().right = x;
        blank = 0;
    }
    return words;
}

// The table's columns are aligned by blanks: each value's centre is nearer
// its own planet's name than any other name, in every row of nine values.
TEST(Solar, EveryValueStandsUnderItsPlanet) {
    const auto run = run_screen(nebulark::solar, "x");
    ASSERT_EQ(run.status, 3);
    std::vector<test::Event> table;
    for (const auto& e : test::from_screen(run, "solar"))
        if (e.ev() == "text") table.push_back(e);
    ASSERT_EQ(table.size(), 12u);

    const auto names = words_of(table[0]);
    ASSERT_EQ(names.size(), 9u) << table[0].str("s");
    const char* planets[] = {"MERCURY", "VENUS", "EARTH", "MARS", "JUPITER", "SATURN", "URANUS", "NEPTUNE", "PLUTO"};
    int value_rows = 0;  // distance, revolution, diameter, moons, rotation
    for (std::size_t r = 1; r < table.size(); ++r) {
        const auto words = words_of(table[r]);
        if (words.size() < 9) continue;  // a heading's second line, the legend
        ++value_rows;
        SCOPED_TRACE(table[r].str("s"));
        const std::vector<Span> values(words.end() - 9, words.end());
        for (std::size_t i = 0; i < 9; ++i) {
            std::size_t nearest = 0;
            for (std::size_t j = 1; j < 9; ++j)
                if (std::fabs(values[i].centre() - names[j].centre()) <
                    std::fabs(values[i].centre() - names[nearest].centre()))
                    nearest = j;
            EXPECT_EQ(planets[nearest], std::string(planets[i])) << "value " << i + 1 << " at x " << values[i].centre();
        }
    }
    EXPECT_EQ(value_rows, 5);
}

// The dotted rules and the box pass between the rows: no horizontal line of
// the table runs through the rows of a text's ink.
TEST(Solar, NoRuleCrossesATableText) {
    test::Options traced;
    traced.trace_draw = true;
    const auto run = test::run_headless("x", traced, [] {
        test::start_graphics();
        nebulark::solar();
    });
    ASSERT_EQ(run.status, 3);
    std::vector<int> rules;
    bool table = false;
    for (const auto& e : run.events) {
        table = table || e.ev() == "key";
        if (!table || e.ev() != "draw" || e.str("op") != "line") continue;
        const auto a = e.array("args");
        if (a[1] == a[3]) rules.push_back(static_cast<int>(a[1]));
    }
    EXPECT_EQ(rules, (std::vector<int>{10, 250, 45, 80, 118, 160, 186, 227}));
    for (const auto& e : run.of("text")) {
        const auto box = e.array("box");
        for (int y : rules) EXPECT_FALSE(y >= box[1] && y <= box[3]) << "rule " << y << " through \"" << e.str("s") << '"';
    }
}

// A key typed while the planets are still being drawn waits; the picture is
// finished, the key ends it, and the table waits for a key of its own.
TEST(Solar, KeyTypedDuringThePictureEndsItOnceComplete) {
    test::Options paced;
    paced.draw_rate = nebulark::platform::kDefaultDrawRate;
    const auto run = test::run_headless("@1:x", paced, test::on_screen(nebulark::solar));
    EXPECT_EQ(run.status, 3);
    const auto keys = run.of("key");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_GT(keys[0].t(), 1);
    EXPECT_EQ(test::texts_by_key(run.events).back().size(), 12u);
}

// ---- The galaxy --------------------------------------------------------------------------

struct Row {
    std::size_t index;  // in the whole table
    const char* s;
};

void expect_pages(const std::vector<std::vector<Text>>& pages, const std::vector<std::size_t>& sizes,
                  const std::vector<int>& lefts, int top, const std::vector<Row>& rows) {
    ASSERT_EQ(pages.size(), sizes.size());
    std::vector<Text> all;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p + 1);
        ASSERT_EQ(pages[p].size(), sizes[p]);
        for (std::size_t i = 0; i < pages[p].size(); ++i) {
            const Text& t = pages[p][i];
            EXPECT_EQ(t.x, lefts[p]);
            EXPECT_EQ(t.y, top + 15 * static_cast<int>(i));
            EXPECT_EQ(t.size, 1);
            EXPECT_LE(t.s.size(), 46u) << t.s;
            all.push_back(t);
        }
    }
    for (const Row& r : rows) {
        ASSERT_LT(r.index, all.size());
        EXPECT_EQ(all[r.index].s, r.s) << "row " << r.index;
    }
}

void expect_headings(const test::Run& run, const std::string& heading, std::size_t pages) {
    std::vector<Text> headings;
    for (const auto& pass : test::texts_by_key(run.events))
        for (const Text& t : pass)
            if (t.font == 3) headings.push_back(t);
    EXPECT_EQ(headings, std::vector<Text>(pages, Text{heading, 226, 30, 3, 3, 0}));
}

TEST(Galaxy, ThreePagesFromOneTable) {
    const auto run = run_screen(nebulark::gal, "x x x");
    ASSERT_EQ(run.status, 3);
    expect_headings(run, "   GALAXY", 3);
    expect_pages(page_rows(run), {23, 21, 22}, {130, 130, 130}, 70,
                 {{0, "A galaxy is a vast collection of  billions of"},
                  {8, ""},
                  {9, "CLASSIFICATION OF GALAXIES:"},
                  {14, "1.Spiral galaxy"},
                  {15, "2.Eliptical galaxy"},
                  {16, "3.Irregular galaxy"},
                  {17, ""},
                  {18, "MILKYWAY(our own galaxy)"},
                  {23, ""},
                  {24, "1.Shape and size : Milkyway is a convex lens "},
                  {33, ""},
                  {40, ""},
                  {44, ""},
                  {45, "4.Structure : Milkyway is a spiral gakaxy. The"},
                  {51, ""},
                  {56, ""},
                  {64, ""},
                  {65, ""}});
    // The facts and figures the pages carry.
    std::string prose;
    for (const auto& page : page_rows(run))
        for (const Text& t : page) prose += t.s + " ";
    prose.erase(std::unique(prose.begin(), prose.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                prose.end());
    for (const char* fact : {"hundred billion", "10 lakh", "5000", "1000", "500 light", "27 thousand",
                             "dark nebulae", "clusters", "1200 light years", "150 billion", "1.5%",
                             "3000", "250 km per second", "2200 lakh years"})
        EXPECT_NE(prose.find(fact), std::string::npos) << fact;
    // Continuation rows of the numbered paragraphs begin with one blank.
    const auto pages = page_rows(run);
    EXPECT_EQ(pages[1][2].s.substr(0, 2).find_first_not_of(' '), 1u);
    EXPECT_EQ(pages[2][2].s.substr(0, 2).find_first_not_of(' '), 1u);
}

TEST(Galaxy, MilkyWayDiagram) {
    const auto run = run_screen(nebulark::gal, "x x x");
    ASSERT_EQ(run.status, 3);
    const auto diagram = test::texts_by_key(run.events).back();
    const std::vector<Text> expected = {
        {"MILKY WAY GALAXY", 249, 32, 2, 6, 11},
        {"  SUN", 28, 450, 0, 1, 15},
        {"  GALACTIC CENTER", 228, 450, 0, 1, 15},
        {"27000  LIGHT YEARS", 180, 325, 0, 1, 15},
    };
    EXPECT_EQ(diagram, expected);

    // Three light red frames, one pixel wide, on black.
    for (int x : {2, 7, 11}) EXPECT_EQ(test::pixel(x, 240), 12) << x;
    for (int x : {3, 6, 8, 10, 12}) EXPECT_EQ(test::pixel(x, 240), 0) << x;
    EXPECT_EQ(test::pixel(320, 478), 12);
    EXPECT_EQ(test::pixel(629, 100), 12);

    // The dotted disc edges: two pixels on, two off, from their left ends.
    EXPECT_EQ(test::pixel(50, 220), 15);
    EXPECT_EQ(test::pixel(51, 220), 15);
    EXPECT_EQ(test::pixel(52, 220), 0);
    EXPECT_EQ(test::pixel(53, 220), 0);
    EXPECT_EQ(test::pixel(380, 190), 15);
    // The solid scale bar from the sun's x to past the centre.
    for (int x = 180; x <= 320; ++x) ASSERT_EQ(test::pixel(x, 320), 15) << x;
    EXPECT_EQ(test::pixel(321, 320), 0);

    // The sun, solid; the galactic centre in white lines (rows 0 and 1 of
    // every four), in the diagram and in the legend.
    for (int y = 226; y <= 242; ++y) EXPECT_EQ(test::pixel(180, y), 15) << y;
    EXPECT_EQ(test::pixel(25, 450), 15);
    for (int cx : {315, 225}) {
        const int cy = cx == 315 ? 235 : 450;
        for (int y = cy - 3; y <= cy + 3; ++y)
            EXPECT_EQ(test::pixel(cx, y), (y % 4 < 2) ? 15 : 0) << cx << ", " << y;
    }

    // Every tip and bulge pixel.
    const int tips[][2] = {{47, 223}, {44, 226}, {41, 229}, {40, 232}, {40, 235}, {49, 248}, {47, 246},
                           {45, 244}, {43, 242}, {41, 240}, {586, 223}, {588, 225}, {590, 227}, {592, 229},
                           {593, 232}, {594, 234}, {594, 236}, {586, 247}, {588, 245}, {590, 243}, {592, 241}};
    for (auto [x, y] : tips) EXPECT_EQ(test::pixel(x, y), 15) << x << ", " << y;
    const int bulge[17][8] = {
        {251, 187, 380, 187, 250, 271, 380, 271}, {255, 186, 376, 186, 254, 272, 376, 272},
        {259, 185, 372, 185, 258, 273, 372, 273}, {263, 184, 368, 184, 262, 274, 368, 274},
        {267, 183, 364, 183, 266, 275, 364, 275}, {271, 182, 360, 182, 270, 276, 360, 276},
        {275, 181, 356, 181, 274, 278, 356, 278}, {279, 179, 352, 179, 278, 279, 352, 279},
        {283, 178, 348, 178, 282, 280, 348, 280}, {286, 177, 344, 177, 286, 282, 344, 282},
        {290, 176, 340, 176, 290, 283, 340, 283}, {294, 175, 336, 175, 294, 285, 336, 285},
        {298, 174, 334, 174, 298, 287, 332, 287}, {302, 173, 330, 173, 302, 289, 328, 289},
        {306, 172, 326, 172, 306, 290, 324, 290}, {310, 172, 322, 172, 310, 291, 320, 291},
        {314, 172, 318, 172, 314, 292, 316, 292},
    };
    for (const auto& pair : bulge)
        for (int k = 0; k < 8; k += 2) EXPECT_EQ(test::pixel(pair[k], pair[k + 1]), 15) << pair[k] << ", " << pair[k + 1];
    // Between the bulge's top and bottom, only the centre.
    int white = 0;
    for (int y = 193; y <= 265; ++y)
        for (int x = 260; x <= 370; ++x) white += test::pixel(x, y) == 15;
    EXPECT_GT(white, 0);
    for (int y = 193; y <= 265; ++y)
        for (int x = 260; x <= 300; ++x) ASSERT_EQ(test::pixel(x, y), 0) << x << ", " << y;
}

// ---- Planet Earth ------------------------------------------------------------------------

TEST(PlanetEarth, TwoPagesTheSecondTenPixelsFurtherLeft) {
    const auto run = run_screen(nebulark::plearth, "x x");
    ASSERT_EQ(run.status, 3);
    expect_headings(run, "PLANET EARTH", 2);
    expect_pages(page_rows(run), {20, 16}, {130, 120}, 100,
                 {{0, "The heavenly bodies revoloving around the sun"},
                  {7, ""},
                  {13, ""},
                  {20, "for life just on the surface without allowing"},
                  {26, ""},
                  {35, ""}});
    const auto pages = page_rows(run);
    EXPECT_EQ(pages[0][17].s.rfind("1.Mass:", 0), 0u);
    EXPECT_EQ(pages[1][7].s.rfind("2.Distance:", 0), 0u);
    std::string prose;
    for (const auto& page : pages)
        for (const Text& t : page) prose += t.s;
    // The mass with all its digits runs over two rows.
    EXPECT_NE(prose.find("598" + std::string(22, '0') + " kg"), std::string::npos);
    for (const char* fact : {"5.98*10^24", "6.37*10^6", "5.522*10^3",
                             "1.496 * 10^11", "geocentric", "third planet"})
        EXPECT_NE(prose.find(fact), std::string::npos) << fact;
    // Page 2's wipe leaves the screen black for the drawing, with no clear.
    int keys = 0;
    for (const auto& e : run.events) {
        keys += e.ev() == "key";
        if (keys == 2) {
            EXPECT_NE(e.ev(), "clearviewport");
        }
    }
}

TEST(PlanetEarth, CutAwayLayersInsideTheGlobe) {
    const auto run = run_screen(nebulark::plearth, "x x");
    ASSERT_EQ(run.status, 3);
    struct Point {
        const char* what;
        int x, y, colour;
    };
    const Point points[] = {
        {"surface, left", 150, 240, 9},        {"surface, below", 200, 380, 9},
        {"surface, above right", 480, 120, 9}, {"crust, at the seed", 269, 280, 5},
        {"crust, upper right", 440, 200, 5},   {"crust, left", 240, 150, 5},
        {"crust, bottom right", 440, 260, 5},  {"mantle, left", 300, 200, 4},
        {"mantle, bottom", 380, 260, 4},       {"mantle, upper right", 380, 180, 4},
        {"core, left", 310, 220, 8},           {"core, bottom", 330, 250, 8},
        {"core, upper right", 330, 225, 8},    {"crust's red rim", 461, 240, 4},
        {"globe's rim", 520, 240, 9},
    };
    for (const Point& p : points) EXPECT_EQ(test::pixel(p.x, p.y), p.colour) << p.what;

    // Nothing of a fill outside the globe, between the caption and the legend.
    for (int y = 25; y <= 450; ++y)
        for (int x = 0; x < 640; ++x)
            if (std::hypot(x - 320, y - 240) > 201.5) {
                ASSERT_EQ(test::pixel(x, y), 0) << x << ", " << y;
            }

    // The legend: white-rimmed swatches, white labels.
    const int swatches[][3] = {{24, 465, 5}, {184, 465, 4}, {344, 465, 8}, {474, 465, 9}};
    for (auto [x, y, c] : swatches) EXPECT_EQ(test::pixel(x, y), c) << x;
    for (int x : {10, 40, 150, 190, 320, 360, 450, 490}) EXPECT_EQ(test::pixel(x, 465), 15) << x;

    const std::vector<Text> expected = {
        {"\t      3-D REPRESENTATION OF INTERNAL STRUCTURE OF EARTH", 0, 10, 7, 1, 3},
        {"CRUST", 50, 455, 7, 1, 15},
        {"MANTLE", 200, 455, 7, 1, 15},
        {"CORE", 380, 455, 7, 1, 15},
        {" SURFACE", 490, 455, 7, 1, 15},
    };
    EXPECT_EQ(test::texts_by_key(run.events).back(), expected);
}

}  // namespace
