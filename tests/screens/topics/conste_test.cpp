// SPDX-License-Identifier: MIT
// The constellations screen: its six pages with their sky panels, the random
// star field, the discs of the constellations and the star map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "draw/state.h"
#include "screens.h"
#include "support/ending.h"
#include "support/harness.h"
#include "support/layout.h"
#include "support/texts.h"
#include "support/trace.h"

namespace {

using nebulark::detail::gs;
using test::Text;

using test::start_at_menu;

const auto conste_alone = test::on_screen(nebulark::conste);
using test::drawn;

constexpr int kSkyLeft = 385, kSkyTop = 70, kSkyRight = 600, kSkyBottom = 380;

// The key reads of a run, as codes.
std::vector<double> codes(const std::vector<test::Event>& events) {
    std::vector<double> out;
    for (const auto& e : events)
        if (e.ev() == "key") out.push_back(e.num("code"));
    return out;
}

// The events between key read k - 1 and key read k (k = 0: up to the first).
std::vector<test::Event> before_key(const std::vector<test::Event>& events, int k) {
    std::vector<test::Event> out;
    int keys = 0;
    for (const auto& e : events) {
        if (e.ev() == "key" && keys++ == k) break;
        if (keys == k) out.push_back(e);
    }
    return out;
}

// putpixel calls of the draw trace, as (x, y, colour).
std::vector<std::vector<double>> putpixels(const std::vector<test::Event>& events) {
    std::vector<std::vector<double>> out;
    for (const auto& e : events)
        if (e.ev() == "draw" && e.str("op") == "putpixel") out.push_back(e.array("args"));
    return out;
}

// ---- The pages ---------------------------------------------------------------------

struct Row {
    int index;  // within the page
    const char* s;
};

struct Page {
    const char* heading;
    std::size_t rows;
    std::vector<Row> exact;         // rows quoted letter for letter
    std::vector<int> empty, blank;  // rows that hold "" or " "
};

const Page kPages[] = {
    {"CONSTELLATIONS",
     22,
     {{0, "The  stars   which appear in  the"},
      {13, "1. URSA MAJOR    (saptarishi)"},
      {14, "2. URSA MINOR    (laghu saptarishi)"},
      {15, "3. ORION         (vyadha)"},
      {16, "4. SCORPIO       (vrishchika)"},
      {17, "5. PLEIDES       (kruttika)"},
      {19, "press any key to continue.."}},
     {18, 20, 21},
     {4, 12}},
    {"  URSA  MAJOR", 14, {{0, "The  indian  name of  ursa   major "}}, {}, {12, 13}},
    {"  URSA  MINOR", 13, {{1, "The  ursa minor constellation is also"}}, {}, {0, 12}},
    {"     ORION", 8, {{0, "The arrangement of stars in the  orion"}}, {7}, {6}},
    {"    SCORPIO", 6, {{1, "Scorpio constellation closely resembles"}}, {0}, {5}},
    {"    PLIEDES", 11, {{2, "The pliedes constellation does not have"}}, {0, 1}, {10}},
};

// Texts of the screen by key: page 0, the star map (nothing), then pages 1 to 5.
std::vector<Text> page_texts(const std::vector<std::vector<Text>>& passes, std::size_t page) {
    return passes[page == 0 ? 0 : page + 1];
}

TEST(Constellations, EveryPageHasItsRowsInPlace) {
    const auto run = test::run_headless("O C 1 2 3 4 5 6 7", {}, start_at_menu);
    EXPECT_EQ(run.status, 3);  // back in the sub-menu
    EXPECT_EQ(run.screens(), (std::vector<std::string>{"menu", "other", "conste"}));
    const auto screen = run.during("conste");
    const auto passes = test::texts_by_key(screen);
    ASSERT_GE(passes.size(), 8u);
    EXPECT_TRUE(passes[1].empty());  // the star map draws no text

    for (std::size_t p = 0; p < std::size(kPages); ++p) {
        const Page& page = kPages[p];
        SCOPED_TRACE(page.heading);
        const auto texts = page_texts(passes, p);
        ASSERT_EQ(texts.size(), 3 + page.rows);  // the banner twice, the heading, the rows
        EXPECT_EQ(texts[2], (Text{page.heading, 226, 30, 3, 3, 0}));
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < page.rows; ++i) {
            const Text& row = texts[3 + i];
            EXPECT_EQ((std::vector<int>{row.x, row.y, row.font, row.size, row.colour}),
                      (std::vector<int>{35, 70 + 15 * static_cast<int>(i), 0, 1, 0}));
            EXPECT_LE(row.s.size(), 40u);
            rows.push_back(row.s);
        }
        for (const Row& r : page.exact) EXPECT_EQ(rows[static_cast<std::size_t>(r.index)], r.s);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int index = static_cast<int>(i);
            const bool empty = std::count(page.empty.begin(), page.empty.end(), index) > 0;
            const bool blank = std::count(page.blank.begin(), page.blank.end(), index) > 0;
            if (empty) {
                EXPECT_EQ(rows[i], "") << "row " << i;
            } else if (blank) {
                EXPECT_EQ(rows[i], " ") << "row " << i;
            } else {
                EXPECT_NE(rows[i].find_first_not_of(' '), std::string::npos) << "row " << i;
            }
        }
    }
    EXPECT_EQ(page_texts(passes, 0)[3 + 19].y, 355);

    // Every text inside the page area, and every row clear of the sky panel.
    EXPECT_EQ(test::layout_faults(screen), std::vector<std::string>{});
    for (const auto& e : screen) {
        if (e.ev() != "text" || e.num("font") != 0 || e.is_null("box")) continue;
        EXPECT_LT(e.array("box")[2], kSkyLeft) << e.str("s");
    }
}

// ---- The star field ----------------------------------------------------------------

// The generator starts at 1 in a fresh run, so the introduction's field begins
// with these pixels (panel coordinates); the Ursa Major page's field goes on
// from the 1002 numbers the introduction drew.
TEST(Constellations, StarFieldFollowsTheGenerator) {
    const auto run = test::run_headless("x x", drawn(), conste_alone);
    ASSERT_EQ(run.status, 3);  // waiting on the Ursa Major page
    const auto intro = putpixels(before_key(run.events, 0));
    ASSERT_EQ(intro.size(), 501u);
    const std::vector<std::vector<double>> first = {{0, 8, 15}, {1, 16, 15}, {12, 17, 15}, {11, 23, 15}};
    EXPECT_EQ(std::vector<std::vector<double>>(intro.begin(), intro.begin() + 4), first);

    const auto ursa = putpixels(before_key(run.events, 2));
    ASSERT_EQ(ursa.size(), 501u);
    EXPECT_EQ(ursa[0], (std::vector<double>{40, 12, 15}));
    EXPECT_EQ(ursa[1], (std::vector<double>{4, 24, 15}));

    // Each pixel stays in the ranges its index allows.
    for (std::size_t i = 0; i < intro.size(); ++i) {
        const double limit = static_cast<double>(i);
        EXPECT_LE(intro[i][0], limit + 54) << i;
        EXPECT_GE(intro[i][1], 8) << i;
        EXPECT_LE(intro[i][1], limit + 32) << i;
    }
}

// Inside the panel every star shows white; past it, nothing of the field
// reaches the screen. The first 162 pixels always lie inside.
TEST(Constellations, StarFieldIsClippedToThePanel) {
    const auto run = test::run_headless("", drawn(), conste_alone);
    ASSERT_EQ(run.status, 3);
    const auto field = putpixels(run.events);
    ASSERT_EQ(field.size(), 501u);
    int cut = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const int x = static_cast<int>(field[i][0]), y = static_cast<int>(field[i][1]);
        const bool inside = x <= kSkyRight - kSkyLeft && y <= kSkyBottom - kSkyTop;
        if (i <= 161) {
            EXPECT_TRUE(inside) << i;
        }
        if (inside) {
            EXPECT_EQ(test::pixel(kSkyLeft + x, kSkyTop + y), 15) << i;
        }
        cut += !inside;
    }
    EXPECT_GT(cut, 0);  // the later, wider ranges do reach past the panel
    // Right of and below the panel, only the frame: no white at all.
    for (int y = kSkyTop; y < 470; ++y)
        for (int x = kSkyLeft; x < 640; ++x)
            if (x > kSkyRight || y > kSkyBottom) {
                ASSERT_NE(test::pixel(x, y), 15) << x << "," << y;
            }
}

struct Sky {
    const char* keys;  // to the page, from a fresh conste()
    std::vector<std::pair<int, int>> discs;
};

const Sky kSkies[] = {
    {"x x", {{25, 130}, {50, 121}, {77, 132}, {100, 121}, {118, 145}, {145, 140}, {155, 110}}},
    {"x x x", {{25, 130}, {50, 121}, {77, 118}, {100, 121}, {118, 145}, {145, 140}, {155, 110}}},
    {"x x x x", {{55, 110}, {80, 160}, {50, 240}, {140, 230}, {120, 190}, {130, 120}, {100, 180}}},
    {"x x x x x", {{40, 140}, {55, 130}, {80, 121}, {107, 118}, {130, 121}, {148, 145}, {160, 110}}},
    {"x x x x x x", {}},  // the Pleiades
};

// The discs are solid white, circled and filled before the field is drawn.
TEST(Constellations, DiscsAreSolidWhite) {
    for (const Sky& sky : kSkies) {
        SCOPED_TRACE(sky.keys);
        const auto run = test::run_headless(sky.keys, drawn(), conste_alone);
        ASSERT_EQ(run.status, 3);
        const auto waiting = before_key(run.events, static_cast<int>(codes(run.events).size()));
        // The panel's drawing, from the viewport on.
        const auto viewport = std::find_if(waiting.begin(), waiting.end(),
                                           [](const test::Event& e) { return e.ev() == "viewport"; });
        ASSERT_NE(viewport, waiting.end());
        const std::vector<test::Event> page(viewport, waiting.end());
        std::vector<std::pair<int, int>> circles, fills;
        bool field_started = false;
        for (const auto& e : page) {
            if (e.ev() != "draw") continue;
            const auto a = e.array("args");
            if (e.str("op") == "putpixel") field_started = true;
            if (e.str("op") == "circle") {
                EXPECT_FALSE(field_started);
                EXPECT_EQ(a[2], 3);
                circles.emplace_back(a[0], a[1]);
            }
            if (e.str("op") == "floodfill") {
                EXPECT_FALSE(field_started);
                EXPECT_EQ(a[2], 15);
                fills.emplace_back(a[0], a[1]);
            }
        }
        EXPECT_EQ(circles, sky.discs);
        EXPECT_EQ(fills, sky.discs);
        for (const auto& [x, y] : sky.discs)
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (dx * dx + dy * dy <= 4) {
                        EXPECT_EQ(test::pixel(kSkyLeft + x + dx, kSkyTop + y + dy), 15);
                    }
        EXPECT_EQ(putpixels(page).size(), 501u);
    }
}

// ---- The star map -----------------------------------------------------------------

const std::set<std::pair<int, int>> kMapStars = {
    {495, 285}, {480, 450}, {596, 435}, {582, 300}, {509, 390}, {538, 381}, {567, 360},
    {321, 141}, {393, 99},  {437, 84},  {480, 80},  {538, 90},  {582, 60},  {567, 135},
    {31, 450},  {89, 420},  {132, 429}, {176, 423}, {190, 450}, {234, 375}, {234, 420},
    {31, 240},  {68, 240},  {81, 210},  {51, 189},  {89, 150},  {138, 120}, {190, 105},
};

// The events of the star map: from its dotted line style on, after the
// introduction's key and wipe.
std::vector<test::Event> star_map(const std::vector<test::Event>& events) {
    auto it = std::find_if(events.begin(), events.end(), [](const test::Event& e) { return e.ev() == "key"; });
    it = std::find_if(it, events.end(), [](const test::Event& e) {
        return e.ev() == "draw" && e.str("op") == "setlinestyle" && e.array("args")[0] == 1;
    });
    return {it, events.end()};
}

// The colour of each map star in the final picture, and the first pixel
// found lit that is not a star.
struct MapSky {
    int lit = 0, dark = 0;
    std::optional<std::pair<int, int>> stray;
};

MapSky map_sky() {
    MapSky sky;
    for (const auto& [x, y] : kMapStars) (test::pixel(x, y) == 15 ? sky.lit : sky.dark) += 1;
    for (int y = 0; y < 480 && !sky.stray; ++y)
        for (int x = 0; x < 640 && !sky.stray; ++x)
            if (test::pixel(x, y) != 0 && !kMapStars.count({x, y})) sky.stray = {x, y};
    return sky;
}

// The map's only white is its stars: its lines are dotted and drawn in the
// black the wipe leaves. Their dots blank the stars at their ends while a pass
// draws; the pass lights the stars last, so between passes all of them show.
TEST(Constellations, StarMapShowsOnlyItsStars) {
    // The keys run out while the map polls: the run stops between two passes.
    const auto whole = test::run_headless("x", drawn(), conste_alone);
    ASSERT_EQ(whole.status, 3);
    const auto map = star_map(whole.events);
    ASSERT_FALSE(map.empty());
    int stars = 0, lines = 0;
    for (const auto& e : map) {
        if (e.ev() != "draw") continue;
        const auto a = e.array("args");
        const std::string& op = e.str("op");
        if (op == "putpixel") {
            EXPECT_TRUE(kMapStars.count({static_cast<int>(a[0]), static_cast<int>(a[1])})) << a[0] << "," << a[1];
            EXPECT_EQ(a[2], 15);
            ++stars;
        } else if (op == "setlinestyle") {
            EXPECT_EQ(a, (std::vector<double>{1, 0, 1}));
        } else if (op == "line") {
            ++lines;
        } else {
            ADD_FAILURE() << "the map also calls " << op;
        }
    }
    EXPECT_GE(lines, 28 * 2);  // at least two passes, each complete
    EXPECT_EQ(lines % 28, 0);
    EXPECT_EQ(stars, lines);
    EXPECT_EQ(gs().colour, 0);  // what the lines were drawn in: no colour was set
    const MapSky between = map_sky();
    EXPECT_EQ(between.lit, 28);
    EXPECT_FALSE(between.stray) << between.stray->first << "," << between.stray->second;

    // While a pass draws its lines, their dots blank the stars at their ends:
    // the first pass's lines again, over the picture between passes.
    nebulark::setlinestyle(1, 0, 1);
    nebulark::setcolor(0);
    int drawn_lines = 0;
    for (const auto& e : map) {
        if (e.ev() != "draw" || e.str("op") != "line") continue;
        if (drawn_lines++ == 28) break;
        const auto a = e.array("args");
        nebulark::line(static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3]));
    }
    const MapSky during = map_sky();
    EXPECT_GT(during.dark, 0);
    EXPECT_FALSE(during.stray) << during.stray->first << "," << during.stray->second;
}

// A key typed during the introduction's wipe is waiting when the map begins:
// the map draws nothing and takes that key.
TEST(Constellations, KeyWaitingWhenTheMapBeginsSkipsIt) {
    const auto plain = test::run_headless("x", drawn(), conste_alone);
    double key_at = 0;
    for (const auto& e : plain.events)
        if (e.ev() == "key") key_at = e.t();
    const auto run = test::run_headless("x @" + std::to_string(static_cast<int>(key_at) + 1500) + ":m", drawn(),
                                        conste_alone);
    EXPECT_EQ(run.status, 3);  // waiting on the Ursa Major page
    EXPECT_EQ(codes(run.events), (std::vector<double>{'x', 'm'}));
    for (const auto& p : putpixels(before_key(run.events, 1))) {
        EXPECT_FALSE(kMapStars.count({static_cast<int>(p[0]), static_cast<int>(p[1])}));
    }
    const auto ursa = test::texts_by_key(run.events).back();
    EXPECT_TRUE(std::any_of(ursa.begin(), ursa.end(), [](const Text& t) { return t.s == "  URSA  MAJOR"; }));
}

// An arrow on the map ends it with its first code; the Ursa Major page takes
// the second the moment it is drawn and gives way to Ursa Minor.
TEST(Constellations, TwoCodeKeyOnTheMapEndsItAndTheNextPage) {
    const auto run = test::run_headless("x Right", drawn(), conste_alone);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(codes(run.events), (std::vector<double>{'x', 0, 77}));
    const auto keys = run.of("key");
    EXPECT_EQ(keys[2].t(), keys[1].t());  // drawing is instant here: no wait at all
    const auto waiting = test::texts_by_key(run.events).back();
    EXPECT_TRUE(std::any_of(waiting.begin(), waiting.end(), [](const Text& t) { return t.s == "  URSA  MINOR"; }));
}

// ---- The end -----------------------------------------------------------------------

TEST(Constellations, SevenKeysAndTheStateItLeaves) {
    EXPECT_EQ(test::run_headless("1 2 3 4 5 6", {}, conste_alone).status, 3);
    const auto run = test::run_headless("1 2 3 4 5 6 7", {}, conste_alone);
    ASSERT_EQ(run.status, 0);
    // The last page is wiped, not cleared after.
    const auto last = before_key(run.events, 7);
    EXPECT_EQ(std::count_if(last.begin(), last.end(), [](const test::Event& e) { return e.ev() == "clearviewport"; }),
              0);
    test::expect_black_screen_and_state();
}

}  // namespace
