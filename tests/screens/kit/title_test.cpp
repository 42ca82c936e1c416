// SPDX-License-Identifier: MIT
// The title animation: its flights, its waits, its rest strings, the border
// trail and the key that ends it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screens.h"
#include "support/harness.h"
#include "support/layout.h"
#include "support/texts.h"

namespace {

const auto start_title = test::on_screen(nebulark::ti1);

// The delays of `events` up to (not including) the first key taken by getch.
std::vector<double> delays_before_key(const std::vector<test::Event>& events) {
    std::vector<double> out;
    for (const auto& e : events) {
        if (e.ev() == "key") break;
        if (e.ev() == "delay") out.push_back(e.num("ms"));
    }
    return out;
}

double sum(const std::vector<double>& v) {
    double s = 0;
    for (double d : v) s += d;
    return s;
}

constexpr double kTitleWaits = 8 * 202 * 2 + 220 * 2 + 670 * 5;

struct Letter {
    char letter;
    int flight_blanks;
    int rest_blanks;
};
const Letter kLetters[] = {
    {'K', 15, 15}, {'R', 13, 13}, {'A', 10, 11}, {'L', 9, 9},
    {'U', 6, 7},   {'B', 6, 6},   {'E', 4, 4},   {'N', 2, 2},
};

// The last text drawn with exactly `s`: where a flying text came to rest.
std::optional<test::Event> last_text(const test::Run& run, const std::string& s) {
    std::optional<test::Event> found;
    for (const auto& e : run.of("text"))
        if (e.str("s") == s) found = e;
    return found;
}

std::string blanks_then(int n, char c) { return std::string(static_cast<std::size_t>(n), ' ') + c; }

TEST(Title, WaitsAddUpBeforeTheKeyWait) {
    const auto run = test::run_headless("Space", {}, start_title);
    ASSERT_EQ(run.status, 0);
    const auto delays = delays_before_key(run.during("ti1"));
    int twos = 0, fives = 0;
    for (double d : delays) {
        if (d == 2) ++twos;
        else if (d == 5) ++fives;
        else ADD_FAILURE() << "unexpected delay " << d;
    }
    EXPECT_EQ(twos, 8 * 202 + 220);
    EXPECT_EQ(fives, 670);
    EXPECT_EQ(sum(delays), kTitleWaits);
}

// Every flight step draws its string in white at (x, 200) and then draws the
// same string at the same place in colour 0; the letter then rests in yellow
// at (10, 200).
TEST(Title, EachLetterFliesAndRestsWithItsBlanks) {
    const auto run = test::run_headless("Space", {}, start_title);
    const auto events = run.during("ti1");

    std::vector<test::Event> texts;
    for (const auto& e : events)
        if (e.ev() == "text" && e.num("y") == 200) texts.push_back(e);

    std::size_t i = 0;
    for (const Letter& l : kLetters) {
        SCOPED_TRACE(std::string("letter ") + l.letter);
        const std::string flight = blanks_then(l.flight_blanks, l.letter);
        for (int x = -1000; x < 10; x += 5) {
            ASSERT_LT(i + 1, texts.size());
            const auto& drawn = texts[i];
            const auto& erased = texts[i + 1];
            ASSERT_EQ(drawn.str("s"), flight);
            EXPECT_EQ(drawn.num("x"), x);
            EXPECT_EQ(drawn.num("color"), 15);
            EXPECT_EQ(drawn.num("font"), 10);
            EXPECT_EQ(drawn.num("size"), 6);
            EXPECT_EQ(erased.str("s"), flight);
            EXPECT_EQ(erased.num("x"), x);
            EXPECT_EQ(erased.num("color"), 0);
            i += 2;
        }
        ASSERT_LT(i, texts.size());
        const auto& rest = texts[i++];
        EXPECT_EQ(rest.str("s"), blanks_then(l.rest_blanks, l.letter));
        EXPECT_EQ(rest.num("x"), 10);
        EXPECT_EQ(rest.num("color"), 14);
        EXPECT_EQ(rest.num("font"), 10);
        EXPECT_EQ(rest.num("size"), 6);
    }
    EXPECT_EQ(i, texts.size());
}

TEST(Title, TextsAfterTheFlights) {
    const auto run = test::run_headless("Space", {}, start_title);
    const test::Text table[] = {
        {"  T H E", 190, 100, 10, 5, 14},
        {"           KNOW YOUR EARTH'S NEIGHBOURHOOD", 0, 320, 3, 3, 14},
        {"      \t     press any key to start up", 100, 400, 7, 1, 14},
    };
    for (const auto& want : table) {
        const auto e = last_text(run, want.s);
        ASSERT_TRUE(e.has_value()) << want;
        EXPECT_EQ(test::text_of(*e), want);
    }

    // "THE" drops from y = -1000 to 95 in draw-erase steps before it rests.
    int white = 0, erased = 0;
    for (const auto& e : run.texts_with("T H E")) {
        if (e.num("color") == 15) {
            EXPECT_EQ(e.num("y"), -1000 + 5 * white);
            ++white;
        }
        if (e.num("color") == 0) ++erased;
    }
    EXPECT_EQ(white, 220);
    EXPECT_EQ(erased, 220);

    // The credit line at (60, 360) opens with a tab.
    bool credit = false;
    for (const auto& e : run.of("text")) {
        if (e.num("x") == 60 && e.num("y") == 360) {
            credit = true;
            EXPECT_EQ(e.str("s").substr(0, 1), "\t");
            EXPECT_GT(e.str("s").size(), 10u);
            EXPECT_EQ(e.num("color"), 14);
            EXPECT_EQ(e.num("font"), 7);
        }
    }
    EXPECT_TRUE(credit);
}

// At the key wait no white pixel is left anywhere: every flying letter was
// drawn over by its erasing copy in colour 0, which shows dark grey. Each
// rest string has yellow pixels in its box.
TEST(Title, FlyingLettersLeaveNoTraceOnTheDarkGrey) {
    const auto run = test::run_headless("", {}, start_title);
    ASSERT_EQ(run.status, 3);  // stopped in the final key wait
    int white = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) white += test::pixel(x, y) == 15;
    EXPECT_EQ(white, 0);

    const auto bk = run.of("bkcolor");
    ASSERT_FALSE(bk.empty());
    EXPECT_EQ(bk.back().num("color"), 8);
    EXPECT_EQ(test::pixel(320, 470), 0);  // untouched background

    for (const auto& e : run.of("text")) {
        if (e.num("x") != 10 || e.num("y") != 200) continue;
        SCOPED_TRACE(e.str("s"));
        const auto box = e.array("box");
        ASSERT_EQ(box.size(), 4u);
        int yellow = 0;
        for (int y = static_cast<int>(box[1]); y <= box[3]; ++y)
            for (int x = static_cast<int>(box[0]); x <= box[2]; ++x) yellow += test::pixel(x, y) == 14;
        EXPECT_GT(yellow, 0);
    }
}

TEST(Title, BorderTrailLeavesFourLightMagentaBands) {
    test::run_headless("", {}, start_title);
    // Across each band, its full width in light magenta and nothing just beyond.
    struct Band {
        bool horizontal;  // a band along the top or bottom edge
        int at;           // the x (horizontal band) or y (vertical band) sampled
        int from, to;     // the band's extent across
    };
    const Band bands[] = {
        {true, 320, 25, 35}, {true, 320, 445, 455}, {false, 150, 15, 25}, {false, 150, 615, 625}};
    for (const Band& b : bands) {
        SCOPED_TRACE(testing::Message() << "band " << b.from << ".." << b.to);
        auto px = [&](int across) { return b.horizontal ? test::pixel(b.at, across) : test::pixel(across, b.at); };
        for (int a = b.from; a <= b.to; ++a) EXPECT_EQ(px(a), 13) << a;
        EXPECT_NE(px(b.from - 1), 13);
        EXPECT_NE(px(b.to + 1), 13);
    }
    // The circles start and end beyond the edges: the bands reach every edge.
    const int ends[][2] = {{0, 30}, {639, 30}, {0, 450}, {639, 450}, {20, 0}, {20, 479}, {620, 0}, {620, 479}};
    for (const auto& p : ends) EXPECT_EQ(test::pixel(p[0], p[1]), 13) << p[0] << "," << p[1];
}

// A key typed early stays waiting: the animation runs its full length and the
// key is taken the moment the prompt stands.
TEST(Title, KeyTypedDuringTheFlightsEndsTheScreenAtThePrompt) {
    const auto run = test::run_headless("@100:x", {}, start_title);
    ASSERT_EQ(run.status, 0);
    const auto events = run.during("ti1");
    EXPECT_EQ(sum(delays_before_key(events)), kTitleWaits);

    const auto keys = run.of("key");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].num("code"), 'x');
    EXPECT_EQ(keys[0].t(), kTitleWaits);

    const auto prompt = run.first_text("      \t     press any key to start up");
    ASSERT_TRUE(prompt.has_value());
    EXPECT_LE(prompt->t(), keys[0].t());
}

// The flights start 1000 pixels off the screen on purpose; what stays on the
// screen (everything drawn in yellow) must lie inside it.
TEST(Title, StandingTextsLieOnTheScreen) {
    const auto run = test::run_headless("Space", {}, start_title);
    std::vector<test::Event> standing;
    for (const auto& e : run.during("ti1"))
        if (e.ev() == "text" && e.num("color") == 14) standing.push_back(e);
    EXPECT_EQ(standing.size(), 8u + 4u);
    EXPECT_EQ(test::off_screen_texts(standing), std::vector<std::string>{});
}

}  // namespace
