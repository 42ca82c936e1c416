// SPDX-License-Identifier: MIT
// Every text the menus and the resident pages draw stays on the screen, and
// inside the page area of the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens.h"
#include "support/harness.h"
#include "support/layout.h"
#include "support/texts.h"

namespace {

using test::start_at_menu;

TEST(Layout, MenusAndResidentPages) {
    // Each run ends waiting on a card or a page; together they draw every
    // card and page once.
    for (const char* keys : {"", "O", "S", "C", "O A", "O M", "O Q", "O T", "O C 1 2 3 4 5 6 7"}) {
        SCOPED_TRACE(keys);
        const auto run = test::run_headless(keys, {}, start_at_menu);
        ASSERT_FALSE(run.of("text").empty());
        EXPECT_EQ(test::layout_faults(run.events), std::vector<std::string>{});
    }
}

// The events of a screen up to its n-th key read.
std::vector<test::Event> before_key(const std::vector<test::Event>& events, int n) {
    std::vector<test::Event> out;
    int keys = 0;
    for (const auto& e : events) {
        keys += e.ev() == "key";
        if (keys == n) break;
        out.push_back(e);
    }
    return out;
}

// The solar system has no frame; its table's rows span the screen and must
// not run into each other. The galaxy and Earth pages keep to the page area;
// their pictures after them, to the screen.
TEST(Layout, MainMenuTopics) {
    const auto solar = test::run_headless("T x", {}, start_at_menu);
    const auto table = test::from_screen(solar, "solar");
    EXPECT_EQ(test::off_screen_texts(table), std::vector<std::string>{});
    std::vector<std::vector<double>> boxes;
    for (const auto& e : table)
        if (e.ev() == "text") boxes.push_back(e.array("box"));
    ASSERT_EQ(boxes.size(), 12u);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const auto& a = boxes[i];
            const auto& b = boxes[j];
            const bool overlap = a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
            EXPECT_FALSE(overlap) << "rows " << i << " and " << j;
        }

    struct Topic {
        const char* keys;
        const char* screen;
        int pages;
    };
    for (const Topic& t : {Topic{"G x x x", "gal", 3}, Topic{"P x x", "plearth", 2}}) {
        SCOPED_TRACE(t.screen);
        const auto run = test::run_headless(t.keys, {}, start_at_menu);
        ASSERT_EQ(run.status, 3);
        const auto events = test::from_screen(run, t.screen);
        EXPECT_EQ(test::layout_faults(before_key(events, t.pages)), std::vector<std::string>{});
        EXPECT_EQ(test::off_screen_texts(events), std::vector<std::string>{});
    }
}

// The check itself, on texts placed where they must be caught.
TEST(Layout, CatchesTextsOffTheScreenOrThePage) {
    auto text = [](const std::string& s, std::vector<double> box) {
        test::Event e;
        e.fields = {{"t", 0.0}, {"ev", std::string("text")}, {"s", s}, {"x", box[0]}, {"y", box[1]},
                    {"font", 0.0}, {"dir", 0.0}, {"size", 1.0}, {"color", 0.0}, {"box", box}};
        return e;
    };
    struct Case {
        const char* what;
        std::vector<double> box;
        bool on_screen, on_page;
    };
    const Case cases[] = {
        {"in the middle", {130, 100, 500, 107}, true, true},
        {"touching the inner edge", {32, 240, 100, 247}, true, true},
        {"on the left inner edge", {31, 240, 100, 247}, true, false},
        {"in the top-left cut corner", {33, 14, 60, 21}, true, false},
        {"clear of the top-left cut", {45, 14, 60, 21}, true, true},
        {"in the bottom-right cut corner", {560, 460, 605, 467}, true, false},
        {"over the banner", {300, 25, 340, 32}, true, false},
        {"in the margin", {2, 100, 20, 107}, true, false},
        {"past the right edge", {600, 300, 645, 307}, false, false},
        {"above the top", {100, -3, 140, 4}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<test::Event> events = {text("words", c.box)};
        EXPECT_EQ(test::off_screen_texts(events).empty(), c.on_screen);
        EXPECT_EQ(test::texts_off_page(events).empty(), c.on_page);
    }
    // Texts that draw nothing have no box and pass.
    test::Event empty = text("", {0, 0, 0, 0});
    empty.fields["box"] = nullptr;
    EXPECT_TRUE(test::layout_faults({empty}).empty());
}

}  // namespace
