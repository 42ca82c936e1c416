// SPDX-License-Identifier: MIT
// The quiz: its backdrop, the questions and their answer keys, the marks, the
// sound cues, the score and the verdict, the pace of its pages and the drawing
// state it hands back to the main menu.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "draw/state.h"
#include "screens.h"
#include "support/harness.h"
#include "support/layout.h"
#include "support/texts.h"

namespace {

using test::Event;

const auto start_quiz = test::on_screen(nebulark::quiz);

// The trace of one quiz cut at its clearviewport calls: page 0 is the
// instruction screen, pages 1 to 10 the questions, page 11 the result screen.
std::vector<std::vector<Event>> pages_of(const std::vector<Event>& events) {
    std::vector<std::vector<Event>> pages(1);
    for (const Event& e : events) {
        if (e.ev() == "clearviewport") {
            pages.emplace_back();
            continue;
        }
        pages.back().push_back(e);
    }
    return pages;
}

std::vector<Event> only(const std::vector<Event>& events, const std::string& ev) {
    std::vector<Event> out;
    for (const Event& e : events)
        if (e.ev() == ev) out.push_back(e);
    return out;
}

// What a question page shows after its key, read from the line calls on it
// (the backdrop and the trail draw no lines): "rl", "rr", "wl", "wr", "" for
// no mark, or "?" for any other set of lines.
using Segment = std::array<int, 4>;
struct Mark {
    const char* name;
    Segment first, second;
};
constexpr Mark kMarks[] = {
    {"rl", {100, 330, 130, 360}, {130, 360, 210, 310}},
    {"rr", {400, 330, 420, 360}, {420, 360, 495, 310}},
    {"wl", {150, 310, 190, 360}, {190, 310, 150, 360}},
    {"wr", {440, 310, 480, 360}, {480, 310, 440, 360}},
};

std::string mark_on(const std::vector<Event>& page) {
    std::vector<Segment> lines;
    for (const Event& e : page) {
        if (e.ev() != "draw" || e.str("op") != "line") continue;
        const auto a = e.array("args");
        if (a.size() != 4) return "?";
        lines.push_back({int(a[0]), int(a[1]), int(a[2]), int(a[3])});
    }
    if (lines.empty()) return "";
    for (const Mark& m : kMarks) {
        if (lines == std::vector<Segment>{m.first, m.second}) return m.name;
    }
    return "?";
}

std::string console_text(const std::vector<Event>& page) {
    std::string out;
    for (const Event& e : only(page, "console")) out += e.str("s");
    return out;
}

const char* const kExcellent[2] = {" EXCELLENT , YOU CAN FREE YOU HARDDISK", "               OF THE SOFTWARE"};
const char* const kGood[2] = {" GOOD , BUT YOU NEED TO GO THROUGH  ", "               THE TEXT ONCE AGAIN"};
const char* const kVeryPoor[2] = {"   VERY POOR , YOU NEED A THOROUGH STUDY ", "               OF THE TEXT"};

// ---- Answer scripts ----------------------------------------------------------------
// Right answers: N H A 5 S M M A J 1 (left, right, right, left, right, left,
// right, right, right, left). Every script ends with the result screen's key.
struct Script {
    const char* what;
    const char* keys;
    std::array<const char*, 10> marks;
    int score;
};

const Script kScripts[] = {
    {"all right", "N H A 5 S M M A J 1 x", {"rl", "rr", "rr", "rl", "rr", "rl", "rr", "rr", "rr", "rl"}, 100},
    {"all right in lower case", "n h a 5 s m m a j 1 x",
     {"rl", "rr", "rr", "rl", "rr", "rl", "rr", "rr", "rr", "rl"}, 100},
    {"eight right", "N H A 5 S M M A E 9 x", {"rl", "rr", "rr", "rl", "rr", "rl", "rr", "rr", "wl", "wr"}, 80},
    {"seven right", "N H A 5 S M M C E 9 x", {"rl", "rr", "rr", "rl", "rr", "rl", "rr", "wl", "wl", "wr"}, 70},
    {"six right", "N H A 5 S M P C E 9 x", {"rl", "rr", "rr", "rl", "rr", "rl", "wl", "wl", "wl", "wr"}, 60},
    {"five right", "N H A 5 S A P C E 9 x", {"rl", "rr", "rr", "rl", "rr", "wr", "wl", "wl", "wl", "wr"}, 50},
    {"all wrong", "W O P 7 J A P C E 9 x", {"wr", "wl", "wl", "wr", "wl", "wr", "wl", "wl", "wl", "wr"}, 0},
    {"all wrong in lower case", "w o p 7 j a p c e 9 x",
     {"wr", "wl", "wl", "wr", "wl", "wr", "wl", "wl", "wl", "wr"}, 0},
    // "A" is right in 3 and 8, wrong in 6 and no answer anywhere else.
    {"A everywhere", "A A A A A A A A A A x", {"", "", "rr", "", "", "wr", "", "rr", "", ""}, 20},
    {"a everywhere", "a a a a a a a a a a x", {"", "", "rr", "", "", "wr", "", "rr", "", ""}, 20},
    // Only the digits answer 4 and 10; digits answer nothing elsewhere.
    {"letters in 4 and 10", "N H A l S M M A J K x", {"rl", "rr", "rr", "", "rr", "rl", "rr", "rr", "rr", ""}, 80},
    {"digits everywhere", "1 9 5 5 7 1 9 5 7 1 x", {"", "", "", "rl", "", "", "", "", "", "rl"}, 20},
    // Neither option: a later character of an option, a blank, control keys.
    {"no answers", "e Space Enter Esc Tab Backspace 0 . * K x", {"", "", "", "", "", "", "", "", "", ""}, 0},
    // An arrow key is one key press: it leaves question 1 unanswered and its
    // scan code (72, "H") does not answer question 2.
    {"arrow key", "Up O A 5 S M M A J 1 x", {"", "wl", "rr", "rl", "rr", "rl", "rr", "rr", "rr", "rl"}, 80},
};

TEST(Quiz, AnswerScriptsMarkCueScoreAndJudge) {
    test::Options draw_calls;
    draw_calls.trace_draw = true;
    for (const Script& script : kScripts) {
        SCOPED_TRACE(script.what);
        const auto run = test::run_headless(script.keys, draw_calls, start_quiz);
        ASSERT_EQ(run.status, 0) << "the result screen's key ends the quiz";
        EXPECT_EQ(run.screens(), std::vector<std::string>{"quiz"});
        const auto pages = pages_of(run.during("quiz"));
        ASSERT_EQ(pages.size(), 12u);

        EXPECT_TRUE(only(pages[0], "key").empty()) << "the instruction screen reads no key";
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE("question " + std::to_string(n));
            const auto& page = pages[static_cast<std::size_t>(n)];
            const std::string want = script.marks[static_cast<std::size_t>(n - 1)];
            EXPECT_EQ(mark_on(page), want);

            std::vector<double> cues;
            for (const Event& e : only(page, "music")) cues.push_back(e.num("cue"));
            std::vector<double> want_cues;
            if (n <= 8 && !want.empty()) want_cues.push_back(want[0] == 'r' ? 1 : 3);
            EXPECT_EQ(cues, want_cues);
        }

        const auto& result = pages[11];
        const auto moves = only(result, "gotoxy");
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].num("col"), 40);
        EXPECT_EQ(moves[0].num("row"), 21);
        EXPECT_EQ(console_text(result), std::to_string(script.score));

        const char* const* verdict = script.score >= 80 ? kExcellent : script.score >= 60 ? kGood : kVeryPoor;
        struct Row {
            const char* s;
            int x, y;
        };
        const Row rows[] = {{verdict[0], 15, 155}, {verdict[1], 15, 175}, {"   SCORE : ", 120, 315}};
        const auto texts = only(result, "text");
        ASSERT_EQ(texts.size(), std::size(rows));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].str("s"), rows[i].s);
            EXPECT_EQ(texts[i].num("x"), rows[i].x);
            EXPECT_EQ(texts[i].num("y"), rows[i].y);
            EXPECT_EQ(texts[i].num("color"), 15);
            EXPECT_EQ(texts[i].num("font"), 7);
            EXPECT_EQ(texts[i].num("size"), 2);
        }
        EXPECT_TRUE(only(result, "music").empty());
    }
}

// The digits are console cells of row 21 from column 40: 8 x 16 pixels each,
// the first at (312, 320), and nothing in the cell after the last digit.
TEST(Quiz, ScoreDigitsStandInRow21FromColumn40) {
    struct Case {
        const char* keys;
        int digits;
    };
    const Case cases[] = {{"N H A 5 S M M A J 1 x", 3}, {"N H A 5 S M M A E 9 x", 2}, {"x x x x x x x x x x x", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto run = test::run_headless(c.keys, {}, start_quiz);
        ASSERT_EQ(run.status, 0);
        for (int cell = 0; cell <= c.digits; ++cell) {
            int ink = 0;
            for (int y = 320; y < 336; ++y)
                for (int x = 312 + 8 * cell; x < 320 + 8 * cell; ++x) ink += test::pixel(x, y) != 0;
            if (cell < c.digits) EXPECT_GT(ink, 4) << "cell " << cell;
            else EXPECT_EQ(ink, 0) << "cell " << cell;
        }
        int above = 0;
        for (int x = 312; x < 312 + 8 * c.digits; ++x) above += test::pixel(x, 319) != 0;
        EXPECT_EQ(above, 0) << "the row above the cells stays dark grey";
    }
}

TEST(Quiz, SecondQuizInTheSameRunStartsFromZero) {
    test::Options draw_calls;
    draw_calls.trace_draw = true;
    const auto twice = [] {
        test::start_graphics();
        nebulark::quiz();
        nebulark::quiz();
    };
    const auto run = test::run_headless("N H A 5 S M M A J 1 x  N H A W W W W W W W x", draw_calls, twice);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.screens(), (std::vector<std::string>{"quiz", "quiz"}));
    EXPECT_EQ(console_text(pages_of(run.during("quiz", 0))[11]), "100");
    const auto second = pages_of(run.during("quiz", 1));
    ASSERT_EQ(second.size(), 12u);
    EXPECT_EQ(console_text(second[11]), "30");
    const auto verdict = only(second[11], "text");
    ASSERT_FALSE(verdict.empty());
    EXPECT_EQ(verdict[0].str("s"), kVeryPoor[0]);
}

// ---- Pages ---------------------------------------------------------------------------
// Every text of the instruction screen and the questions, in order, all in
// magenta triplex script at size 2, and each one inside the solid oval of the
// backdrop, clear of its 3-pixel rim.
struct Placed {
    const char* s;
    int x, y;
};
const std::vector<std::vector<Placed>> kPageTexts = {
    {{"1.Press the first character", 175, 155},
     {" or numeric to answer", 175, 176},
     {"2.You cannot reverberate once ", 175, 206},
     {"pressed any character ", 175, 226}},
    {{"Pulsars are high density", 175, 155}, {"Neutron stars", 125, 315}, {"White dwarf", 380, 315}},
    {{"  Fusion of____nuclei is the source of stellar ", 80, 155},
     {"                     energy.", 80, 185},
     {"Oxygen", 125, 315},
     {"             Hydrogen", 300, 315}},
    {{"Which star is nearest to the earth after sun", 95, 155},
     {"Pole star", 125, 315},
     {"         Alpha centuari", 300, 315}},
    {{" The thickness of milkyway at its centre is ..", 75, 155},
     {"5000 light year", 115, 315},
     {" 7000 light year", 350, 315}},
    {{"Which of the planet has the largest number ", 85, 155},
     {"             of satellites ", 85, 185},
     {"Jupiter", 125, 315},
     {"        Saturn", 350, 315}},
    {{"    The shooting stars are known as...", 85, 155}, {"Meteors", 125, 315}, {"       Asteroids", 350, 315}},
    {{"    The inferior planet nearest to sun...", 85, 155}, {" Pluto", 125, 315}, {"       Mercury", 350, 315}},
    {{"      The galaxy closest to Milky Way is...", 85, 155},
     {"Carona Nebula", 120, 315},
     {" Andromeda Nebula", 350, 315}},
    {{"The brightest planet of solar system is...  ", 85, 155}, {"Earth", 120, 315}, {"       Jupiter", 350, 315}},
    {{"      One astronomical unit(AU) is.......", 85, 155},
     {"1.49 * 10^14 Km", 120, 315},
     {" 9.46 * 10^12 Km", 350, 315}},
};

// The inner rim is the ellipse round (320, 240) with radii 300 and 230, drawn
// 3 pixels wide; its light-red inside starts 2 pixels in.
bool inside_oval(double x, double y) {
    const double dx = (x - 320) / 298.0, dy = (y - 240) / 228.0;
    return dx * dx + dy * dy < 1.0;
}

TEST(Quiz, PagesShowTheirTextsInMagentaInsideTheOval) {
    const auto run = test::run_headless("x x x x x x x x x x x", {}, start_quiz);
    ASSERT_EQ(run.status, 0);
    const auto events = run.during("quiz");
    EXPECT_EQ(test::off_screen_texts(events), std::vector<std::string>{});

    const auto pages = pages_of(events);
    ASSERT_EQ(pages.size(), 12u);
    for (std::size_t p = 0; p < kPageTexts.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        std::vector<test::Text> want, got;
        for (const Placed& t : kPageTexts[p]) want.push_back({t.s, t.x, t.y, 7, 2, 5});
        const auto texts = only(pages[p], "text");
        for (const Event& e : texts) got.push_back(test::text_of(e));
        EXPECT_EQ(got, want);

        for (const Event& e : texts) {
            EXPECT_EQ(e.num("dir"), 0);
            const auto box = e.array("box");
            ASSERT_EQ(box.size(), 4u) << e.str("s");
            // The oval is convex: a box whose corners are inside lies inside.
            for (double x : {box[0], box[2]})
                for (double y : {box[1], box[3]})
                    EXPECT_TRUE(inside_oval(x, y)) << '"' << e.str("s") << "\" corner " << x << "," << y;
        }
    }
}

// ---- Keys and time ----------------------------------------------------------------------

// With instant drawing the time is the delays alone: 181 steps of 5 ms in every
// backdrop, 5 s of instructions, 600 ms after each of questions 1 to 9 whether
// answered or not, and nothing between the tenth key and the result screen.
TEST(Quiz, InstructionsFiveSecondsAndEachMarkHeld600Ms) {
    struct Case {
        const char* what;
        const char* keys;
    };
    const Case cases[] = {{"all answered", "N H A 5 S M M A J 1 x"},
                          {"some unanswered, the tenth too", "N x A 5 Esc M M A J x y"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = test::run_headless(c.keys, {}, start_quiz);
        ASSERT_EQ(run.status, 0);

        std::vector<double> want(181, 5);
        want.push_back(5000);
        for (int n = 1; n <= 10; ++n) {
            want.insert(want.end(), 181, 5);
            if (n < 10) want.push_back(600);
        }
        std::vector<double> delays;
        for (const Event& e : only(run.during("quiz"), "delay")) delays.push_back(e.num("ms"));
        EXPECT_EQ(delays, want);

        const auto events = run.during("quiz");
        const auto clears = only(events, "clearviewport");
        const auto keys = only(events, "key");
        ASSERT_EQ(clears.size(), 11u);
        ASSERT_EQ(keys.size(), 11u);
        EXPECT_EQ(clears[0].t() - run.of("screen")[0].t(), 181 * 5 + 5000);
        for (std::size_t n = 0; n < 9; ++n) EXPECT_EQ(clears[n + 1].t() - keys[n].t(), 600) << "question " << n + 1;
        EXPECT_EQ(clears[10].t(), keys[9].t()) << "the result screen follows the tenth key at once";
    }
}

// Keys typed during the instruction screen or a backdrop sweep wait in the
// queue; each is taken the moment its question's options are drawn.
TEST(Quiz, KeysTypedAheadAnswerTheNextQuestionsOptions) {
    test::Options draw_calls;
    draw_calls.trace_draw = true;
    // N during the instruction screen's sweep, H during its 5-second wait, A
    // during question 3's sweep (it starts at 5905 + 2 * 1505 ms).
    const auto run = test::run_headless("@100:N @3000:H @9000:A 5 S M M A J 1 x", draw_calls, start_quiz);
    ASSERT_EQ(run.status, 0);
    const auto pages = pages_of(run.during("quiz"));
    ASSERT_EQ(pages.size(), 12u);
    const std::array<const char*, 3> marks = {"rl", "rr", "rr"};
    for (std::size_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE("question " + std::to_string(n));
        const auto& page = pages[n];
        const auto texts = only(page, "text");
        const auto keys = only(page, "key");
        ASSERT_FALSE(texts.empty());
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].t(), texts.back().t()) << "taken without waiting";
        std::size_t right_option = 0, key = 0;
        for (std::size_t i = 0; i < page.size(); ++i) {
            if (page[i].ev() == "text") right_option = i;
            if (page[i].ev() == "key") key = i;
        }
        EXPECT_LT(right_option, key) << "the options are drawn before the key is read";
        EXPECT_EQ(mark_on(page), marks[n - 1]);
    }
    EXPECT_EQ(console_text(pages[11]), "100");
}

// ---- Backdrop, marks and state ------------------------------------------------------------

// The sweep redraws both arcs every step: after step k the upper arc has the
// colour of step k - 1 and the lower one colour k (modulo 16). The first
// backdrop draws them thin, every later one thick, in the lines the backdrop
// itself leaves.
TEST(Backdrop, SweepColoursAndThickness) {
    struct Case {
        const char* what;
        double sweep_start_ms;
        int width;
    };
    // Stopped 2 ms into the wait of step 121, so steps 0 to 120 are drawn.
    const Case cases[] = {{"instruction screen", 0, 1}, {"question 1", 181 * 5 + 5000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Options stop;
        stop.max_time_ms = c.sweep_start_ms + 121 * 5 + 2;
        const auto run = test::run_headless("N H", stop, start_quiz);
        ASSERT_EQ(run.status, 4);
        EXPECT_EQ(test::pixel(320, 10), 119 % 16) << "top of the upper arc";
        EXPECT_EQ(test::pixel(320, 470), 120 % 16) << "bottom of the lower arc";
        int top = 0, bottom = 0;
        for (int y = 0; y < 20; ++y) top += test::pixel(320, y) != 0;
        for (int y = 460; y < 480; ++y) bottom += test::pixel(320, y) != 0;
        EXPECT_EQ(top, c.width);
        EXPECT_EQ(bottom, c.width);
        EXPECT_EQ(test::pixel(320, 240), 0) << "nothing filled before the sweep ends";
    }
}

TEST(Backdrop, OvalRingsAndHatching) {
    nebulark::detail::GraphicsState left{};
    const auto run = test::run_headless("", {}, [&] {
        test::start_graphics();
        nebulark::bk();
        left = nebulark::detail::gs();
    });
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(run.screens().empty()) << "the backdrop records no screen name";

    struct Probe {
        const char* what;
        int x, y, colour;
    };
    const Probe probes[] = {
        {"centre", 320, 240, 12},       {"inside the left rim", 25, 240, 12},
        {"inner rim, top", 320, 10, 5}, {"inner rim, left", 20, 240, 5},
        {"inner rim, bottom", 320, 470, 5},
        {"ring, top", 320, 5, 0},       {"ring, left", 15, 240, 0},
        {"outer rim, top", 320, 0, 5},  {"outer rim, left", 10, 240, 5},
        {"outer rim, right", 630, 240, 5},
    };
    for (const Probe& p : probes) EXPECT_EQ(test::pixel(p.x, p.y), p.colour) << p.what;

    // All four corners are hatched: light red on black, both present.
    const std::array<std::array<int, 2>, 4> corners = {{{0, 0}, {624, 0}, {0, 464}, {624, 464}}};
    for (const auto& corner : corners) {
        int red = 0, black = 0, other = 0;
        for (int y = corner[1]; y < corner[1] + 16; ++y)
            for (int x = corner[0]; x < corner[0] + 16; ++x) {
                const int c = test::pixel(x, y);
                (c == 12 ? red : c == 0 ? black : other) += 1;
            }
        SCOPED_TRACE(std::to_string(corner[0]) + "," + std::to_string(corner[1]));
        EXPECT_GT(red, 16);
        EXPECT_GT(black, 16);
        EXPECT_EQ(other, 0);
    }

    EXPECT_EQ(left.colour, 5);
    EXPECT_EQ(left.line_style, 1);
    EXPECT_EQ(left.thickness, 3);
    EXPECT_EQ(left.fill_pattern, 5);
    EXPECT_EQ(left.fill_colour, 12);
}

// The mark stands on the chosen side while the question is held: every black
// pixel inside the oval lies on the two strokes of that mark.
double distance_to(const Segment& s, double x, double y) {
    const double dx = s[2] - s[0], dy = s[3] - s[1];
    double t = ((x - s[0]) * dx + (y - s[1]) * dy) / (dx * dx + dy * dy);
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(x - (s[0] + t * dx), y - (s[1] + t * dy));
}

TEST(Marks, ShowOnTheChosenOptionDuringTheHold) {
    struct Case {
        const char* keys;
        int question;
        const char* mark;
    };
    const Case cases[] = {{"N", 1, "rl"}, {"W", 1, "wr"}, {"N H", 2, "rr"}, {"N O", 2, "wl"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto whole = test::run_headless(c.keys, {}, start_quiz);
        const auto keys = whole.of("key");
        ASSERT_EQ(keys.size(), static_cast<std::size_t>(c.question));
        test::Options stop;
        stop.max_time_ms = keys.back().t() + 300;
        ASSERT_EQ(test::run_headless(c.keys, stop, start_quiz).status, 4);

        const Mark* mark = nullptr;
        for (const Mark& m : kMarks)
            if (std::string(m.name) == c.mark) mark = &m;
        ASSERT_NE(mark, nullptr);
        int on = 0, off = 0;
        for (int y = 20; y < 460; ++y)
            for (int x = 30; x < 610; ++x) {
                const double dx = (x - 320) / 290.0, dy = (y - 240) / 220.0;
                if (dx * dx + dy * dy > 1.0 || test::pixel(x, y) != 0) continue;
                const double d = std::fmin(distance_to(mark->first, x, y), distance_to(mark->second, x, y));
                (d <= 2.5 ? on : off) += 1;
            }
        EXPECT_GT(on, 40);
        EXPECT_EQ(off, 0);
    }
}

// The quiz hands back dark grey, light magenta, dotted thick lines and the
// backdrop's hatching; the main menu's sweep and frame put its own back.
TEST(Quiz, LeavesTheStateTheMenuExpects) {
    nebulark::detail::GraphicsState left{};
    const auto run = test::run_headless("x x x x x x x x x x x", {}, [&] {
        start_quiz();
        left = nebulark::detail::gs();
    });
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(left.bkcolour, 8);
    EXPECT_EQ(left.colour, 13);
    EXPECT_EQ(left.line_style, 1);
    EXPECT_EQ(left.thickness, 3);
    EXPECT_EQ(left.fill_pattern, 5);
    EXPECT_EQ(left.fill_colour, 12);
    EXPECT_EQ(left.font, 7);
    EXPECT_EQ(left.size, 2);
    // The fast trail: rings 3 pixels apart leave unbroken bands along all four
    // edges; their outer lines lie 5 pixels off the paths of the centres.
    int gaps = 0;
    for (int i = 40; i < 440; ++i) {
        gaps += test::pixel(100 + i, 25) != 13;
        gaps += test::pixel(100 + i, 455) != 13;
        gaps += test::pixel(15, i) != 13;
        gaps += test::pixel(625, i) != 13;
    }
    EXPECT_EQ(gaps, 0);
}

TEST(Quiz, MainMenuQOpensItAndComesBack) {
    const auto from_menu = [] {
        test::start_graphics();
        nebulark::menu();
    };
    for (const char* q : {"Q", "q"}) {
        SCOPED_TRACE(q);
        const auto run = test::run_headless(std::string(q) + " N H A 5 S M M A J 1 x", {}, from_menu);
        EXPECT_EQ(run.status, 3) << "the menu waits again when the keys run out";
        EXPECT_EQ(run.screens(), (std::vector<std::string>{"menu", "quiz"}));
        const auto pages = pages_of(run.during("quiz"));
        ASSERT_EQ(pages.size(), 12u);
        EXPECT_EQ(console_text(pages[11]), "100");
        // Back in the menu: its sweep turned the background black again and
        // its frame stands in full.
        const auto bk = run.of("bkcolor");
        ASSERT_FALSE(bk.empty());
        EXPECT_EQ(bk.back().num("color"), 0);
        EXPECT_EQ(test::pixel(320, 215), 9);
    }
}

}  // namespace
