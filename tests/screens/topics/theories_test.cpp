// SPDX-License-Identifier: MIT
// The cosmological theories: the three theory pages, the Big Bang animation,
// and which keys they read or leave for the sub-menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/state.h"
#include "run/key_queue.h"
#include "screens.h"
#include "support/harness.h"
#include "support/layout.h"
#include "support/submenu.h"
#include "support/texts.h"

namespace {

using nebulark::detail::gs;
using test::Text;

test::Run at_theories(const std::string& keys, test::Options options = {}) {
    return test::from_submenu(nebulark::iother, keys, options);
}

// The runs draw instantly unless a test asks for the pace, so that the clock
// shows the waits alone.
test::Options stopped_at(double ms) {
    test::Options options;
    options.max_time_ms = ms;
    return options;
}

constexpr const char* kPrompt = "Press any key to continue";

std::vector<double> delays(const std::vector<test::Event>& events) {
    std::vector<double> ms;
    for (const auto& e : events)
        if (e.ev() == "delay") ms.push_back(e.num("ms"));
    return ms;
}

// The Big Bang's events up to its first prompt (all of them if it never shows).
std::vector<test::Event> before_prompt(const std::vector<test::Event>& bigb) {
    const auto prompt = std::find_if(bigb.begin(), bigb.end(), [](const test::Event& e) {
        return e.ev() == "text" && e.str("s") == kPrompt;
    });
    return {bigb.begin(), prompt};
}

// ---- The theory pages ---------------------------------------------------------------

struct Page {
    const char* keys;  // from the sub-menu to the page
    const char* screen;
    const char* first_row;
    const char* rows;  // one letter a row drawn: T text, . empty
};

const Page kPages[] = {
    {"B", "theory1", "COSMOLOGICAL THEORIES RELATED TO UNIVERSE", "T..T" "TTTTTTTTTTTT" "..."},
    {"P", "theory2", "2.The Pulsating Theory  :-", "TTTTTTTT...."},
    {"S", "theory3", "3.The Steady State Theory  :-", "TTTTTTTTT.."},
};

TEST(TheoryPages, HeadingAndRowsInPlace) {
    for (const Page& p : kPages) {
        SCOPED_TRACE(p.screen);
        const auto run = at_theories(p.keys);
        ASSERT_EQ(run.status, 3);
        ASSERT_EQ(run.screens().back(), p.screen);
        const auto texts = test::texts_by_key(run.during(p.screen)).front();
        std::vector<Text> rows;
        for (const Text& t : texts)
            if (t.font == 0) rows.push_back(t);
        EXPECT_NE(std::find(texts.begin(), texts.end(), Text{"    THEORY", 226, 30, 3, 3, 0}), texts.end());
        ASSERT_EQ(rows.size(), std::string(p.rows).size());
        EXPECT_EQ(rows.front().s, p.first_row);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].x, 130);
            EXPECT_EQ(rows[i].y, 140 + 15 * static_cast<int>(i));
            EXPECT_EQ(rows[i].colour, 0);
            EXPECT_LE(rows[i].s.size(), 46u);
            EXPECT_EQ(rows[i].s.empty(), p.rows[i] == '.');
        }
        EXPECT_EQ(test::layout_faults(run.events), std::vector<std::string>{});
    }
    // The Big Bang page: its sub-heading after two empty rows.
    const auto rows = test::texts_by_key(at_theories("B").during("theory1")).front();
    const auto sub =
        std::find_if(rows.begin(), rows.end(), [](const Text& t) { return t.s == "1.The Big Bang Theory  :-"; });
    ASSERT_NE(sub, rows.end());
    EXPECT_EQ(sub->y, 140 + 3 * 15);
}

// The Big Bang page clears the screen first; the other two rely on the clear
// of the sub-menu.
TEST(TheoryPages, OnlyTheBigBangPageClearsFirst) {
    for (const Page& p : kPages) {
        SCOPED_TRACE(p.screen);
        const auto page = at_theories(p.keys).during(p.screen);
        const auto clears = std::count_if(page.begin(), page.end(),
                                          [](const test::Event& e) { return e.ev() == "clearviewport"; });
        EXPECT_EQ(clears, std::string(p.screen) == "theory1" ? 1 : 0);
    }
}

// ---- The Big Bang animation -----------------------------------------------------------

TEST(BigBang, WaitsBeforeThePromptAddUp) {
    const auto run = at_theories("B Space");
    ASSERT_EQ(run.screens().back(), "bigb");
    const auto bigb = run.during("bigb");
    const auto before = before_prompt(bigb);
    ASSERT_LT(before.size(), bigb.size());

    // The point, the growth, the flash and the expansion, in this order.
    std::vector<double> expected = {1000};
    for (int k = 0; k < 70; ++k) expected.insert(expected.end(), {35, 30});
    expected.insert(expected.end(), 50, 25);
    expected.insert(expected.end(), 350, 15);
    expected.push_back(5);  // the closing loop's first pass, before its prompt
    EXPECT_EQ(delays(before), expected);

    // With instant drawing the prompt comes after these waits and the one poll
    // of the keyboard before the closing loop's first pass.
    const double poll_ms = static_cast<double>(nebulark::detail::kKbhitStepNs) / 1e6;
    const double prompt_at = bigb[before.size()].t();
    EXPECT_DOUBLE_EQ(prompt_at - bigb.front().t(), 12050 + poll_ms + 5);
}

TEST(BigBang, FlashTurnsColourZeroWhiteFiftyTimes) {
    const auto bigb = at_theories("B Space").during("bigb");
    std::vector<double> colours;
    for (const auto& e : before_prompt(bigb))
        if (e.ev() == "bkcolor") colours.push_back(e.num("color"));
    std::vector<double> expected = {0};
    for (int pass = 0; pass < 50; ++pass) expected.insert(expected.end(), {0, 15});
    expected.push_back(0);
    EXPECT_EQ(colours, expected);
}

// While the closing loop waits: the dark grey border around the panel with the
// two captions black in its top band, and the panel black with white stars
// and the red prompt.
TEST(BigBang, PanelAndBorderAtThePrompt) {
    const auto run = at_theories("B Space");
    ASSERT_EQ(run.status, 3);
    ASSERT_FALSE(run.texts_with(kPrompt).empty());

    int caption_ink = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool in_panel = x >= 50 && x <= 590 && y >= 50 && y <= 430;
            const int c = test::pixel(x, y);
            if (in_panel) {
                ASSERT_TRUE(c == 0 || c == 15 || c == 4) << x << ", " << y << ": " << c;
            } else if (c == 0) {
                ASSERT_LT(y, 50) << x;  // only the captions are black outside
                ++caption_ink;
            } else {
                ASSERT_EQ(c, 8) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(caption_ink, 500);

    // The stars pile up over the panel, behind the prompt.
    int stars = 0, red = 0;
    for (int y = 50; y <= 430; ++y)
        for (int x = 50; x <= 590; ++x) {
            stars += test::pixel(x, y) == 15;
            red += test::pixel(x, y) == 4;
        }
    EXPECT_GT(stars, 10000);
    EXPECT_GT(red, 100);

    // The captions lie in the top band, one above the other without sharing a
    // row of ink; the prompt lies in the panel.
    const auto bigb = run.during("bigb");
    EXPECT_EQ(test::layout_faults(bigb, [](const test::Event&) { return false; }), std::vector<std::string>{});
    std::vector<std::vector<double>> captions;
    for (const auto& e : bigb) {
        if (e.ev() != "text") continue;
        const auto box = e.array("box");
        if (e.str("s") == kPrompt) {
            EXPECT_GE(box[0], 50);
            EXPECT_GE(box[1], 50);
            EXPECT_LE(box[2], 590);
            EXPECT_LE(box[3], 430);
        } else {
            EXPECT_EQ(e.num("color"), 0);
            EXPECT_LT(box[3], 50) << e.str("s");
            captions.push_back(box);
        }
    }
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_LT(captions[0][3], captions[1][1]) << "the first caption's ink reaches row " << captions[0][3]
                                              << ", the second's starts at " << captions[1][1];
}

// Stopped in the last wait of the growth: the white ellipse covers the panel
// but two small areas in its top corners. Stopped in frame 100 of the
// expansion: each ring 100 pixels away from its start in x and in y.
TEST(BigBang, GrowthFillsThePanelAndTheRingsFlyApart) {
    const double start = at_theories("B Space").during("bigb").front().t();

    at_theories("B Space", stopped_at(start + 1000 + 70 * 65 - 10));
    for (const auto& [x, y] : {std::pair{325, 245}, std::pair{52, 428}, std::pair{588, 428}, std::pair{320, 51}})
        EXPECT_EQ(test::pixel(x, y), 15) << x << ", " << y;
    EXPECT_EQ(test::pixel(51, 51), 0);
    EXPECT_EQ(test::pixel(589, 51), 0);

    at_theories("B Space", stopped_at(start + 1000 + 70 * 65 + 50 * 25 + 100 * 15 + 7));
    struct Ring {
        int x, y, r;  // screen centre at frame 100
    };
    for (const Ring& ring : {Ring{425, 245, 5}, Ring{125, 145, 10}, Ring{525, 345, 5}, Ring{225, 245, 10},
                             Ring{425, 345, 11}, Ring{225, 345, 5}, Ring{425, 145, 10}, Ring{245, 145, 9},
                             Ring{215, 145, 5}}) {
        SCOPED_TRACE(testing::Message() << ring.x << ", " << ring.y);
        EXPECT_EQ(test::pixel(ring.x + ring.r, ring.y), 15);
        EXPECT_EQ(test::pixel(ring.x - ring.r, ring.y), 15);
        EXPECT_EQ(test::pixel(ring.x, ring.y - ring.r), 15);
        EXPECT_EQ(test::pixel(ring.x, ring.y + ring.r), 15);
    }
}

// The first field of the expansion, from a generator nothing has drawn from
// before: for each row i from 320 to 500 the y comes first, then the x.
TEST(BigBang, StarFieldTakesYBeforeX) {
    const auto program = [] {
        test::start_graphics();
        nebulark::setcolor(0);
        nebulark::bigb();
    };
    const double start = test::run_headless("", {}, program).during("bigb").front().t();
    test::run_headless("", stopped_at(start + 1000 + 70 * 65 + 50 * 25 + 7), program);

    std::uint32_t state = 1;
    const auto random = [&state](int n) {
        state = state * 22695477u + 1u;
        return static_cast<int>(((state >> 16) & 0x7FFF) * static_cast<std::int64_t>(n) / 32768);
    };
    int inside = 0;
    for (int i = 320; i <= 500; ++i) {
        const int y = random(i);
        const int x = random(i + 55);
        if (x > 540 || y > 380) continue;
        ++inside;
        EXPECT_EQ(test::pixel(50 + x, 50 + y), 15) << "row " << i << ": " << x << ", " << y;
    }
    EXPECT_GT(inside, 100);
}

TEST(BigBang, LeavesTheDrawingStateOfGraphdefaults) {
    const auto run = test::run_headless("Space x", {}, [] {
        test::start_graphics();
        nebulark::setlinestyle(0, 0, 3);
        nebulark::theory1();
    });
    ASSERT_EQ(run.status, 0);
    const auto& v = gs().view;
    EXPECT_EQ((std::vector<int>{v.left, v.top, v.right, v.bottom}), (std::vector<int>{0, 0, 639, 479}));
    EXPECT_EQ(gs().bkcolour, 0);
    EXPECT_EQ(gs().colour, 15);
    EXPECT_EQ(gs().fill_colour, 15);
    EXPECT_EQ(gs().thickness, 1);
    EXPECT_EQ(gs().font, 0);
    EXPECT_EQ(test::pixel(10, 240), 8);  // the last picture stays
}

// ---- Keys ---------------------------------------------------------------------------------

// Which keys each theory screen reads and which it leaves for the sub-menu.
TEST(TheoryKeys, ReadOrLeftForTheSubMenu) {
    struct Case {
        const char* keys;
        std::vector<std::string> screens;  // after "iother"
        int status;                        // 3: waiting for a key, 0: the sub-menu was left
        int card_passes;                   // times the sub-menu's card is drawn
    };
    const Case cases[] = {
        // The key that ends the Big Bang is the sub-menu's next choice.
        {"B Space b", {"theory1", "bigb", "theory1"}, 3, 2},
        {"B Space B", {"theory1", "bigb", "theory1"}, 3, 2},
        {"B Space p", {"theory1", "bigb", "theory2"}, 3, 2},
        {"B Space S", {"theory1", "bigb", "theory3"}, 3, 2},
        {"B Space q", {"theory1", "bigb"}, 0, 2},
        {"B Space x", {"theory1", "bigb"}, 3, 3},
        // Any key ends the Big Bang page and starts the animation.
        {"b p", {"theory1", "bigb"}, 3, 1},
        // The other pages read their key.
        {"P b", {"theory2"}, 3, 2},
        {"p P s", {"theory2", "theory3"}, 3, 2},
        {"s q", {"theory3"}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto run = at_theories(c.keys);
        auto expected = c.screens;
        expected.insert(expected.begin(), "iother");
        EXPECT_EQ(run.screens(), expected);
        EXPECT_EQ(run.status, c.status);
        // Every key typed is read exactly once.
        EXPECT_EQ(run.of("key").size(), run.of("type").size());
        EXPECT_EQ(test::dispatch_steps(run), (std::vector<std::string>{"music", "clearviewport", "music"}));
        EXPECT_EQ(run.texts_with("press the highlited key to access...").size(),
                  static_cast<std::size_t>(c.card_passes));
    }
}

// A key typed during the animation shortens nothing: every wait runs, the
// prompt never shows, and the sub-menu takes the key.
TEST(TheoryKeys, KeyDuringTheAnimationWaitsForTheSubMenu) {
    const auto plain = at_theories("B Space");
    const double start = plain.during("bigb").front().t();
    for (double into : {1.0, 3000.0, 9000.0, 12000.0}) {
        SCOPED_TRACE(into);
        const auto run = at_theories("B Space @" + std::to_string(static_cast<long>(start + into)) + ":p");
        EXPECT_EQ(run.screens(), (std::vector<std::string>{"iother", "theory1", "bigb", "theory2"}));
        const auto bigb = run.during("bigb");
        const auto read = std::find_if(bigb.begin(), bigb.end(), [](const test::Event& e) { return e.ev() == "key"; });
        EXPECT_TRUE(run.texts_with(kPrompt).empty());
        EXPECT_EQ(delays({bigb.begin(), read}).size(), 1 + 140 + 50 + 350u);
        const auto keys = run.of("key");
        ASSERT_EQ(keys.size(), 3u);
        EXPECT_EQ(keys[2].num("code"), 'p');
        EXPECT_GE(keys[2].t(), start + 12050);
    }
}

}  // namespace
