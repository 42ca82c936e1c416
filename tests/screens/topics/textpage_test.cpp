// SPDX-License-Identifier: MIT
// Text pages: the layout from its parameters, and the asteroids and meteors
// pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draw/state.h"
#include "screens.h"
#include "support/ending.h"
#include "support/harness.h"
#include "support/texts.h"
#include "topics/textpage.h"

namespace {

using nebulark::detail::gs;
using test::Text;

using test::start_at_menu;

// The body rows of a page: its texts in the 8 by 8 font.
std::vector<Text> body_rows(const std::vector<test::Event>& events) {
    std::vector<Text> rows;
    const auto passes = test::texts_by_key(events);
    for (const Text& t : passes.front())
        if (t.font == 0) rows.push_back(t);
    return rows;
}

bool black_in_band(int top, int bottom) {
    for (int y = top; y <= bottom; ++y)
        for (int x = 130; x <= 130 + 47 * 8; ++x)
            if (test::pixel(x, y) == 0) return true;
    return false;
}

// ---- The asteroids and meteors pages ----------------------------------------------

struct Page {
    const char* keys;  // from the main menu to the page
    const char* screen;
    const char* heading;
    const char* first_row;
    std::size_t rows;
    int last_text_y;       // the last row that shows anything
};

const Page kPages[] = {
    {"O A", "aste", "  ASTEROIDS", "Asteroids : The small  pieces of planet like", 9, 190},
    {"O M", "mete", "  METEOROIDS", "Meteors and Meteoroids : It is  also called ", 16, 325},
};

TEST(ResidentPages, HeadingAndRowsInPlace) {
    for (const Page& p : kPages) {
        SCOPED_TRACE(p.screen);
        const auto run = test::run_headless(p.keys, {}, start_at_menu);
        ASSERT_EQ(run.status, 3);  // waiting on the page
        ASSERT_EQ(run.screens().back(), p.screen);
        const auto events = run.during(p.screen);

        const auto heading = run.first_text(p.heading);
        ASSERT_TRUE(heading.has_value());
        EXPECT_EQ(test::text_of(*heading), (Text{p.heading, 226, 30, 3, 3, 0}));

        const auto rows = body_rows(events);
        ASSERT_EQ(rows.size(), p.rows);
        EXPECT_EQ(rows.front().s, p.first_row);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].x, 130);
            EXPECT_EQ(rows[i].y, 100 + 15 * static_cast<int>(i));
            EXPECT_EQ(rows[i].colour, 0);
            EXPECT_EQ(rows[i].size, 1);
            EXPECT_LE(rows[i].s.size(), 47u);
            const bool blank = rows[i].s.find_first_not_of(' ') == std::string::npos;
            if (rows[i].y <= p.last_text_y) EXPECT_FALSE(blank) << "row " << i;
            else EXPECT_TRUE(blank) << "row " << i;
        }

        // On the screen: the last text row shows, and nothing below it.
        EXPECT_TRUE(black_in_band(p.last_text_y, p.last_text_y + 7));
        EXPECT_FALSE(black_in_band(p.last_text_y + 15, 100 + 15 * static_cast<int>(p.rows) + 7));
    }
}

TEST(ResidentPages, AsteroidsEndsOnAnEmptyAndABlankRow) {
    const auto run = test::run_headless("O A", {}, start_at_menu);
    const auto rows = body_rows(run.during("aste"));
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[7].s, " ");
    EXPECT_EQ(rows[8].s, "");
}

TEST(ResidentPages, AnyKeyEndsThePageAndIsNotHandedOn) {
    // 'm' would open the meteors page if the sub-menu saw it.
    for (const char* key : {"m", "Space", "Enter", "Esc", "5", "a"}) {
        SCOPED_TRACE(key);
        const auto run = test::run_headless(std::string("O A ") + key, {}, start_at_menu);
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.screens(), (std::vector<std::string>{"menu", "other", "aste"}));
        const auto page = run.during("aste");
        EXPECT_EQ(std::count_if(page.begin(), page.end(),
                                [](const test::Event& e) { return e.ev() == "delay"; }),
                  636);  // the closing wipe
        // The sub-menu is drawn again and waits for a fresh key.
        EXPECT_EQ(test::texts_by_key(page).back().size(),
                  test::texts_by_key(run.during("other")).front().size());
    }
}

// The arrow's first code, 0, ends the page; its scan code 77 ("M") waits and
// is the sub-menu's next choice.
TEST(ResidentPages, TwoCodeKeyEndsThePageWithItsFirstCode) {
    const auto run = test::run_headless("O A Right", {}, start_at_menu);
    EXPECT_EQ(run.screens(), (std::vector<std::string>{"menu", "other", "aste", "mete"}));
    const auto page_keys = run.during("aste");
    std::vector<double> codes;
    for (const auto& e : page_keys)
        if (e.ev() == "key") codes.push_back(e.num("code"));
    EXPECT_EQ(codes, (std::vector<double>{0, 77}));
}

TEST(ResidentPages, DefaultEndingLeavesABlackScreenAndItsState) {
    for (void (*page)() : {nebulark::aste, nebulark::mete}) {
        const auto run = test::run_headless("x", {}, [page] {
            test::start_graphics();
            nebulark::setlinestyle(0, 0, 3);
            page();
        });
        ASSERT_EQ(run.status, 0);
        test::expect_black_screen_and_state();
        EXPECT_EQ(gs().cur_x, 0);
        EXPECT_EQ(gs().cur_y, 0);
    }
}

// ---- The layout from its parameters -----------------------------------------------

constexpr char kFixture[4][6] = {"one", " ", "three", "four"};
constexpr nebulark::Panel kPanel = {405, 70, 600, 380};

test::Run show(const nebulark::TextPage& page, const std::string& keys = "x") {
    return test::run_headless(keys, {}, [page] {
        test::start_graphics();
        nebulark::show_text_page(page);
    });
}

nebulark::TextPage fixture() {
    return {.heading = "HEADING", .text = kFixture[0], .rows = 4, .row_width = 6};
}

TEST(TextPage, RowsFollowLeftTopStepAndDelay) {
    auto page = fixture();
    page.rows = 3;
    page.left = 35;
    page.top = 70;
    page.step = 20;
    page.row_delay_ms = 60;
    page.heading_font = 4;
    page.heading_size = 2;
    page.heading_x = 15;
    page.heading_y = 40;
    const auto run = show(page);
    const auto texts = test::texts_by_key(run.events).front();
    const std::vector<Text> expected = {
        {"THE NEBULARK", 245, 5, 8, 1, 0},
        {"THE NEBULARK", 246, 5, 8, 1, 15},
        {"HEADING", 15, 40, 4, 2, 0},
        {"one", 35, 70, 0, 1, 0},
        {" ", 35, 90, 0, 1, 0},
        {"three", 35, 110, 0, 1, 0},
    };
    EXPECT_EQ(texts, expected);
    // A pause after each row, before the key.
    std::vector<double> delays;
    for (const auto& e : run.events) {
        if (e.ev() == "key") break;
        if (e.ev() == "delay") delays.push_back(e.num("ms"));
    }
    EXPECT_EQ(delays, (std::vector<double>{60, 60, 60}));
}

struct EndingCase {
    nebulark::Ending ending;
    bool clear_first;
    std::vector<std::string> expected;  // clears and wipe steps of the run, in order
};

// The page's clears and wipe, in order: "clear" before the frame, "key", then
// "wipe" (636 waits of 5 ms) and "clear".
std::vector<std::string> shape(const test::Run& run) {
    std::vector<std::string> out;
    for (const auto& e : run.events) {
        if (e.ev() == "clearviewport") out.push_back("clear");
        if (e.ev() == "key") out.push_back("key");
        if (e.ev() == "delay" && e.num("ms") == 5 && (out.empty() || out.back() != "wipe")) out.push_back("wipe");
    }
    return out;
}

TEST(TextPage, EndingsAndClearFirst) {
    using nebulark::Ending;
    const EndingCase cases[] = {
        {Ending::wipe_and_clear, true, {"clear", "key", "wipe", "clear"}},
        {Ending::wipe_and_clear, false, {"key", "wipe", "clear"}},
        {Ending::clear, false, {"key", "clear"}},
        {Ending::wipe, true, {"clear", "key", "wipe"}},
        {Ending::none, false, {"key"}},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ending));
        auto page = fixture();
        page.ending = c.ending;
        page.clear_first = c.clear_first;
        const auto run = show(page);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(shape(run), c.expected);
    }
}

void panel_picture() {
    nebulark::putpixel(0, 0, 15);      // the panel's top-left corner
    nebulark::putpixel(-1, 10, 15);    // left of the panel: cut off
    nebulark::putpixel(195, 310, 14);  // its bottom-right corner
}

TEST(TextPage, PanelIsAClippedBlackViewportUndoneAfterTheKey) {
    auto page = fixture();
    page.panel = &kPanel;
    page.picture = panel_picture;
    page.ending = nebulark::Ending::none;

    const auto waiting = show(page, "");
    EXPECT_EQ(waiting.status, 3);
    const auto viewports = waiting.of("viewport");
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0].array("rect"), (std::vector<double>{405, 70, 600, 380}));
    EXPECT_TRUE(std::get<bool>(viewports[0].fields.at("clip")));
    EXPECT_EQ(test::pixel(405, 70), 15);
    EXPECT_EQ(test::pixel(600, 380), 14);
    EXPECT_EQ(test::pixel(404, 80), 9);   // the page area around the panel
    EXPECT_EQ(test::pixel(500, 200), 0);  // cleared black
    EXPECT_EQ(test::pixel(601, 200), 9);

    const auto done = show(page);
    EXPECT_EQ(done.status, 0);
    bool keyed = false, restored = false;
    for (const auto& e : done.events) {
        keyed = keyed || e.ev() == "key";
        restored = restored || (keyed && e.ev() == "graphdefaults");
    }
    EXPECT_TRUE(restored);
    EXPECT_EQ(gs().view.left, 0);
    EXPECT_EQ(gs().view.bottom, 479);
}

int g_passes = 0;
void pulse() {
    ++g_passes;
    nebulark::setcolor(15);
    nebulark::circle(100, 150, 20);
    nebulark::delay(10);
}

// A page with a panel animation runs it until a key is waiting and then
// leaves that key, or reads it, as the page says.
TEST(TextPage, PulseRunsUntilAKeyWaits) {
    struct Case {
        const char* keys;
        bool read_key;
        int status;   // of a program that reads one more key after the page
        bool pulsed;
    };
    for (const Case c : {Case{"x", false, 0, true}, Case{"x", true, 3, true},
                         Case{"@0:x", false, 0, false}}) {
        SCOPED_TRACE(std::string(c.keys) + (c.read_key ? " read" : " left"));
        g_passes = 0;
        auto page = fixture();
        page.panel = &kPanel;
        page.pulse = pulse;
        page.read_key = c.read_key;
        page.ending = nebulark::Ending::none;
        const auto run = test::run_headless(c.keys, {}, [page] {
            test::start_graphics();
            nebulark::show_text_page(page);
            nebulark::getch();
        });
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(g_passes > 0, c.pulsed);
        ASSERT_EQ(run.of("key").size(), 1u);
        EXPECT_EQ(run.of("key")[0].num("code"), 'x');
    }
}

}  // namespace
