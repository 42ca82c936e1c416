// SPDX-License-Identifier: MIT
// The story film: its scenes in their order and their waits, the keys it
// leaves waiting for the credits, the dialogue and the credits in the console
// grid, and what its moving figures leave on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "draw/fonts.h"
#include "draw/state.h"
#include "screens.h"
#include "story/figures.h"
#include "support/harness.h"
#include "support/layout.h"
#include "support/picture.h"
#include "support/trace.h"

namespace {

namespace nk = nebulark;
using test::Event;

using test::at;
using test::console_row;
using test::delays_of;
using test::drawn;
using test::find;
using test::is_draw;
using test::lit;
using test::Picture;
using test::picture;
using test::Replay;
using test::start_at_menu;
using test::start_graphics;

const auto start_film = test::on_screen(nk::thesup);

std::size_t first_column(const std::string& row) { return row.find_first_not_of(' ') + 1; }

// The label of a speech row: what stands between the leading blanks and the colon.
std::string label_of(const std::string& row) {
    const std::size_t colon = row.find(':');
    if (colon == std::string::npos) return "";
    std::string label = row.substr(0, colon);
    label.erase(0, label.find_first_not_of(' '));
    label.erase(label.find_last_not_of(' ') + 1);
    return label;
}

// The last cursor position a console write left: {row, column}.
std::pair<int, int> cursor_after(const std::vector<Event>& events) {
    std::pair<int, int> at{0, 0};
    for (const Event& e : events)
        if (e.ev() == "console") at = {static_cast<int>(e.num("row")), static_cast<int>(e.num("col"))};
    return at;
}

// ---- The film as a whole ---------------------------------------------------------

// With instant drawing every scene lasts exactly its waits.
TEST(Film, ScenesPlayInTheirOrderWithTheirWaits) {
    const auto run = test::run_headless("", {}, start_film);
    EXPECT_EQ(run.status, 3);  // waiting on the credits
    EXPECT_EQ(run.screens(), (std::vector<std::string>{"thesup", "thesu1", "thesu3", "thesu2", "thesu4", "thesu5"}));

    struct Scene {
        const char* name;
        std::map<double, int> delays;
        double total_ms;
    };
    const Scene scenes[] = {
        // emblem, ring, slides (title and two date cards), captions, date cards, saucer, news
        {"thesu1", {{500, 8}, {5, 322}, {1, 155 + 111 + 111}, {3000, 3}, {5000, 1}, {1500, 2}, {7, 711}, {8000, 1}},
         35964},
        // caption, bombing pass and bomb, flashes, pause, caption, heading and message rows, hold
        {"thesu3",
         {{5000, 2}, {2, 711 + 230}, {350, 1}, {3, 3}, {9, 1}, {500, 3}, {1009, 1}, {990, 1}, {100, 1}, {8000, 1}},
         23849},
        {"thesu2", {{200, 5}, {10000, 1}, {7, 711}, {1, 111}, {1500, 1}}, 17588},
        {"thesu4", {{5, 4}, {10000, 1}}, 10020},
        // first flight, arrival and blast, second flight, closing caption, end title
        {"thesu5", {{9, 741}, {2, 356 + 201}, {15, 631}, {5000, 1}, {3000, 1}}, 25248},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        const auto events = run.during(s.name);
        const auto delays = delays_of(events);
        EXPECT_EQ(delays, s.delays);
        double total = 0;
        for (const auto& [ms, n] : delays) total += ms * n;
        EXPECT_EQ(total, s.total_ms);
    }
    // Nothing but the waits takes time: each scene starts when the one before
    // has waited its last.
    const auto starts = run.of("screen");
    ASSERT_EQ(starts.size(), 6u);
    for (std::size_t i = 1; i + 1 < starts.size(); ++i)
        EXPECT_EQ(starts[i + 1].t() - starts[i].t(), scenes[i - 1].total_ms) << starts[i].str("name");
    EXPECT_EQ(run.events.back().t() - starts[5].t(), scenes[4].total_ms);
    EXPECT_EQ(run.of("key").size(), 0u);

    // Every text but a slide's first steps, which come in from beyond the
    // left edge, lies on the screen.
    std::vector<Event> standing;
    for (const Event& e : run.events)
        if (e.ev() == "text" && e.num("x") >= 0) standing.push_back(e);
    EXPECT_EQ(test::off_screen_texts(standing), std::vector<std::string>{});
}

// The credits finished, as they stand when the key is awaited: 13 scrolls put
// them in rows 13 to 30 with the rows above and between them blank.
void expect_credits(const Picture& p) {
    std::map<int, std::string> rows;
    for (int r = 1; r <= 30; ++r) rows[r] = console_row(p, r);
    for (const auto& [r, text] : rows) {
        SCOPED_TRACE(testing::Message() << "row " << r << ": \"" << text << '"');
        const bool credit = r == 13 || r == 16 || r == 19 || r == 22 || r == 25 || r == 29 || r == 30;
        EXPECT_EQ(text.empty(), !credit);
        EXPECT_EQ(text.find('?'), std::string::npos);
    }
    EXPECT_EQ(rows[13].substr(0, 23), " CONCEPT & STORY   --: ");
    EXPECT_EQ(rows[19].substr(0, 23), " DESIGNS           --: ");
    EXPECT_EQ(rows[22].substr(0, 23), " ACKNOWLEDGEMENTS  --: ");
    EXPECT_EQ(rows[25], " --------------------:                THE END               :-----------------");
    EXPECT_EQ(rows[30], " Press Any Key To Continue");
    // Names joined by " & ": two for the story, three for the programming and the designs.
    struct Names {
        int row, joins;
    };
    for (const Names n : {Names{13, 1}, Names{16, 2}, Names{19, 2}}) {
        const std::string& row = rows[n.row];
        SCOPED_TRACE(row);
        EXPECT_EQ(row.substr(19, 4), "--: ");
        EXPECT_EQ(row[0], ' ');
        ASSERT_GE(row.size(), 4u);
        EXPECT_EQ(row.substr(row.size() - 4), " :--");
        int joins = 0;
        for (std::size_t i = row.find("--: "); (i = row.find(" & ", i + 1)) != std::string::npos;) ++joins;
        EXPECT_EQ(joins, n.joins);
    }
    EXPECT_EQ(rows[22].substr(rows[22].size() - 4), " SIR");
}

// The only key the film reads is the credits' one: keys typed while it plays
// wait there, the first ends the credits at once and the next reaches the menu.
TEST(Film, KeysTypedWhileItPlaysWaitForTheCredits) {
    const auto run = test::run_headless("@30000:x @30001:o", {}, [] {
        start_graphics();
        nk::thesup();
        nk::menu();
    });
    EXPECT_EQ(run.status, 3);
    const auto keys = run.of("key");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].num("code"), 'x');
    EXPECT_EQ(keys[1].num("code"), 'o');
    EXPECT_EQ(run.screens().back(), "other");

    // Read the moment the prompt is written, and nothing read or looked at
    // in the queue before it.
    const std::size_t prompt = find(run.events, [](const Event& e) {
        return e.ev() == "console" && e.str("s").find("Press Any Key") != std::string::npos;
    });
    const std::size_t first_read = find(run.events, [](const Event& e) { return e.ev() == "key" || e.ev() == "kbhit"; });
    ASSERT_LT(first_read, run.events.size());
    EXPECT_EQ(first_read, prompt + 1);
    EXPECT_EQ(run.events[first_read].t(), run.events[prompt].t());
    EXPECT_EQ(run.events[first_read].t(), 35964 + 23849 + 17588 + 10020 + 25248);
}

// H opens the film from the main menu, as does the up arrow, whose second code
// is 72; the menu cues twice, clears and plays all five scenes, and after the
// credits' key it draws itself again. Whatever the loading bar wrote, the
// credits end in their rows.
TEST(Film, HAndTheUpArrowOpenItFromTheMainMenu) {
    for (const char* key : {"H", "h", "Up"}) {
        SCOPED_TRACE(key);
        const auto run = test::run_headless(std::string(key) + " Space", {}, start_at_menu);
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.screens(),
                  (std::vector<std::string>{"menu", "thesup", "thesu1", "thesu3", "thesu2", "thesu4", "thesu5"}));
        // Between the key that opens the film and its first screen: a clear and two cues.
        const std::size_t read = find(run.events, [](const Event& e) { return e.ev() == "key" && e.num("code") != 0; });
        const std::size_t film = find(run.events, [](const Event& e) { return e.ev() == "screen"; }, read);
        ASSERT_LT(film, run.events.size());
        int cues = 0, clears = 0;
        for (std::size_t i = read; i < film; ++i) {
            cues += run.events[i].ev() == "music" && run.events[i].num("cue") == 4;
            clears += run.events[i].ev() == "clearviewport";
        }
        EXPECT_EQ(cues, 2);
        EXPECT_EQ(clears, 1);
        EXPECT_EQ(run.events[read].num("code"), 72 + (key[0] == 'h' ? 32 : 0));

        // The credits' Space, then the menu again.
        std::size_t last_key = 0;
        for (std::size_t i = 0; i < run.events.size(); ++i)
            if (run.events[i].ev() == "key") last_key = i;
        EXPECT_EQ(run.events[last_key].num("code"), ' ');
        EXPECT_LT(find(run.events, [](const Event& e) { return e.ev() == "text" && e.str("s") == "MAIN MENU"; }, last_key),
                  run.events.size());
    }

    // The whole presentation: the loading counter has written to row 26 first.
    const auto run = test::run_headless("Space Space H", {});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.screens().back(), "thesu5");
    expect_credits(picture());
    // The film's one request for a thick dotted style was refused: the menu's
    // solid thin lines are still in force.
    EXPECT_EQ(nk::detail::gs().line_style, 0);
    EXPECT_EQ(nk::detail::gs().thickness, 1);
}

// ---- Scenes 3 and 4: the dialogue ----------------------------------------------

// The council at its 10-second wait: speech rows with the speech in column
// 22, rows that wrap, continuation rows, and the cursor in row 11, column 58.
TEST(Council, StartsInRowTwoWhateverWasWrittenBefore) {
    struct Case {
        const char* what;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"the loading counter",
         [] {
             nk::gotoxy(65, 23);
             nk::cout << "\n\n\n\t\t\t\t\t\t\t  " << 100 << " % Complete";
         }},
        {"a quiz score",
         [] {
             nk::gotoxy(40, 21);
             nk::cout << 10;
         }},
        {"text that scrolled the screen", [] { nk::cout << std::string(40, '\n') << "bottom"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Options options;
        options.max_time_ms = 1000 + 5000;  // the council's five short waits, then half the long one
        const auto run = test::run_headless("", options, [&] {
            start_graphics();
            c.before();
            nk::clearviewport();
            nk::thesu2();
        });
        ASSERT_EQ(run.status, 4);
        const auto p = picture();
        std::vector<std::string> rows(31);
        for (int r = 1; r <= 30; ++r) rows[static_cast<std::size_t>(r)] = console_row(p, r);

        EXPECT_EQ(rows[1], "");
        const std::string scientist = label_of(rows[2]);
        EXPECT_EQ(scientist.substr(0, 3), "DR.");
        const std::string colleague = label_of(rows[4]);
        EXPECT_NE(colleague, scientist);
        struct Speech {
            int row;
            const std::string& label;
        };
        for (const Speech s : {Speech{2, scientist}, Speech{4, colleague}, Speech{6, scientist}, Speech{7, colleague},
                               Speech{9, scientist}}) {
            const std::string& row = rows[static_cast<std::size_t>(s.row)];
            SCOPED_TRACE(row);
            EXPECT_EQ(first_column(row), 5u);
            EXPECT_EQ(label_of(row), s.label);
            EXPECT_EQ(row.substr(19, 2), ": ");
            EXPECT_NE(row[21], ' ');  // the speech starts in column 22
        }
        // Row 2 runs on: three characters wrap onto row 3; row 9's last blank
        // wraps alone onto row 10.
        EXPECT_GE(rows[2].size(), 79u);
        EXPECT_EQ(rows[3].size(), 3u);
        EXPECT_EQ(first_column(rows[3]), 1u);
        EXPECT_GE(rows[9].size(), 79u);
        EXPECT_EQ(rows[10], "");
        // Continuation rows.
        EXPECT_EQ(first_column(rows[5]), 23u);
        EXPECT_EQ(first_column(rows[8]), 22u);
        EXPECT_EQ(first_column(rows[11]), 22u);
        EXPECT_EQ(rows[11].size(), 57u);
        for (int r = 12; r <= 25; ++r) EXPECT_EQ(rows[static_cast<std::size_t>(r)], "") << "row " << r;
        EXPECT_EQ(cursor_after(run.during("thesu2")), std::make_pair(11, 58));
    }
}

// Scene 4 on its cleared screen, from where scene 3 left the cursor: rows 12
// to 23, four of them empty, and the cursor in row 23, column 66.
TEST(Council, LaunchFillsRowsTwelveToTwentyThree) {
    test::Options options;
    options.max_time_ms = 17588 + 20 + 5000;  // scene 3, scene 4's short waits, half its long one
    const auto run = test::run_headless("", options, [] {
        start_graphics();
        nk::thesu2();
        nk::thesu4();
    });
    ASSERT_EQ(run.status, 4);
    const auto p = picture();
    struct Row {
        int row;
        std::size_t first_column;  // 0: empty
    };
    const Row table[] = {
        {12, 2}, {13, 17}, {14, 0}, {15, 2}, {16, 0}, {17, 2}, {18, 8}, {19, 0}, {20, 2}, {21, 11}, {22, 0}, {23, 2},
    };
    for (int r = 1; r <= 11; ++r) EXPECT_EQ(console_row(p, r), "") << "row " << r;
    for (int r = 24; r <= 30; ++r) EXPECT_EQ(console_row(p, r), "") << "row " << r;
    for (const Row& r : table) {
        const std::string row = console_row(p, r.row);
        SCOPED_TRACE(testing::Message() << "row " << r.row << ": \"" << row << '"');
        if (r.first_column == 0) {
            EXPECT_EQ(row, "");
        } else {
            EXPECT_EQ(first_column(row), r.first_column);
            EXPECT_EQ(row.find('?'), std::string::npos);
        }
    }
    const std::string officer = label_of(console_row(p, 12));
    const std::string scientist = label_of(console_row(p, 15));
    EXPECT_EQ(label_of(console_row(p, 17)), officer);
    EXPECT_EQ(label_of(console_row(p, 23)), scientist);
    EXPECT_NE(label_of(console_row(p, 20)), officer);
    EXPECT_NE(label_of(console_row(p, 20)), scientist);
    for (int r : {12, 15, 17, 20, 23}) {
        const std::string row = console_row(p, r);
        EXPECT_EQ(row.substr(label_of(row).size() + 1, 3), " : ") << row;
    }
    // Row 17 is 75 characters and five blanks; the missile's name goes on in row 18.
    EXPECT_EQ(console_row(p, 17).size(), 75u);
    EXPECT_NE(console_row(p, 17).find("\"SUPER PARMANU SHAKTI 2047\""), std::string::npos);
    EXPECT_EQ(console_row(p, 18), "       NUCLEAR MISSILE");
    EXPECT_EQ(console_row(p, 23).substr(console_row(p, 23).size() - 27), "Y" + std::string(26, '!'));
    EXPECT_EQ(cursor_after(run.during("thesu4")), std::make_pair(23, 66));
}

// ---- The shared figures ------------------------------------------------------------

// The stars come from the generator two numbers at a time, the row first; the
// saucer's pass wipes out every star on its track, rows 17 to 47, leaves the
// rest and leaves nothing of itself.
TEST(Figures, StarFieldAndSaucerPass) {
    const auto stars = test::run_headless("", drawn(), [] {
        start_graphics();
        nk::star_field();
    });
    const auto sky = picture();
    std::uint32_t state = 1;
    auto random = [&](int n) {
        state = state * 22695477u + 1u;
        return static_cast<int>(static_cast<std::int64_t>((state >> 16) & 0x7FFF) * n / 32768);
    };
    std::vector<std::vector<double>> want;
    for (int j = 320; j < 5000; ++j) {
        const int y = random(j);
        const int x = random(j);
        want.push_back({static_cast<double>(x), static_cast<double>(y), 15});
    }
    std::vector<std::vector<double>> got;
    for (const Event& e : stars.events)
        if (is_draw(e, "putpixel")) got.push_back(e.array("args"));
    EXPECT_EQ(got, want);

    const auto pass = test::run_headless("", drawn(), [] {
        start_graphics();
        nk::star_field();
        nk::saucer_pass(7);
    });
    const auto after = picture();
    EXPECT_GT(lit(sky, 0, 17, 639, 47), 20);
    EXPECT_EQ(lit(after, 0, 17, 639, 47), 0);
    for (int y = 0; y < 480; ++y) {
        if (y >= 17 && y <= 47) continue;
        for (int x = 0; x < 640; ++x) ASSERT_EQ(at(after, x, y), at(sky, x, y)) << x << "," << y;
    }
    // 711 steps; in the last the rim reaches from x = -70 to 0.
    std::vector<std::vector<double>> rims;
    for (const Event& e : pass.events)
        if (is_draw(e, "rectangle")) rims.push_back(e.array("args"));
    ASSERT_EQ(rims.size(), 2u * 711);
    EXPECT_EQ(rims.front(), (std::vector<double>{640, 30, 710, 34}));
    EXPECT_EQ(rims.back(), (std::vector<double>{-70, 30, 0, 34}));
}

// Only the first word of the film's title and of each date card slides; the
// second stands at once in its place.
TEST(Figures, SlidesMoveTheFirstWordOnly) {
    const auto run = test::run_headless("", {}, [] {
        start_graphics();
        nk::thesu1();
    });
    struct Slide {
        const char* s;
        int drawn;          // times drawn in the scene
        int first_x, x, y;  // where the slide starts, where it rests
    };
    const Slide table[] = {
        {"A FILM BY ZEB CREATIVE UNIT ", 121 * 2 + 1, -100, 20, 240},
        {"THE  ", 155 * 2 + 1, 21, 175, 220},
        {"SUPERIOR  ", 1, 320, 320, 220},
        {"13th  ", 111 * 2 + 1, 0, 110, 220},
        {"14th  ", 111 * 2 + 1, 0, 110, 220},
        {"AUGUST,2047", 2, 270, 270, 220},
    };
    for (const Slide& s : table) {
        SCOPED_TRACE(s.s);
        std::vector<Event> drawn;
        for (const Event& e : run.of("text"))
            if (e.str("s") == s.s) drawn.push_back(e);
        ASSERT_EQ(drawn.size(), static_cast<std::size_t>(s.drawn));
        EXPECT_EQ(drawn.front().num("x"), s.first_x);
        EXPECT_EQ(drawn.back().num("x"), s.x);
        EXPECT_EQ(drawn.back().num("y"), s.y);
        EXPECT_EQ(drawn.back().num("color"), 15);
        // Each step of a slide draws white, then black at the same place.
        for (std::size_t i = 0; s.drawn > 2 && i + 1 < drawn.size(); i += 2) {
            EXPECT_EQ(drawn[i].num("x"), drawn[i + 1].num("x"));
            EXPECT_EQ(drawn[i].num("color"), 15);
            EXPECT_EQ(drawn[i + 1].num("color"), 0);
        }
    }
}

// ---- Scene 1 -----------------------------------------------------------------------

// The emblem is drawn in solid thin strokes although the scene asks for a
// thick dotted style; the ring closes in unseen until it reaches the corners
// and comes to rest around the emblem without cutting into it.
TEST(SceneOne, EmblemInSolidStrokesAndTheClosingRing) {
    test::Options options = drawn();
    options.max_time_ms = 8 * 500 + 2;  // the first step of the ring
    test::run_headless("", options, [] {
        start_graphics();
        nk::thesu1();
    });
    const auto emblem = picture();

    const auto run = test::run_headless("", drawn(), [] {
        start_graphics();
        nk::thesu1();
    });
    const auto& ev = run.events;
    const std::size_t ring = find(ev, [](const Event& e) { return is_draw(e, "circle", {320, 240, 521}); });
    ASSERT_LT(ring, ev.size());

    // The same strokes drawn solid and thin on a fresh screen.
    Replay::fresh_screen();
    nk::setcolor(15);
    int lines = 0, arcs = 0;
    for (std::size_t i = 0; i < ring; ++i) {
        const auto& e = ev[i];
        if (!is_draw(e, "line") && !is_draw(e, "arc")) continue;
        const auto a = e.array("args");
        if (is_draw(e, "line")) {
            EXPECT_EQ(arcs, 0) << "the four lines come first";
            ++lines;
            nk::line(static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3]));
        } else {
            ++arcs;
            nk::arc(static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3]),
                    static_cast<int>(a[4]));
        }
    }
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(arcs, 4);
    EXPECT_TRUE(picture() == emblem);
    int inked = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (at(emblem, x, y) == 0) continue;
            ++inked;
            EXPECT_LE(std::hypot(x - 320, y - 240), 200.5) << x << "," << y;
        }
    EXPECT_GT(inked, 1000);

    // Radii 521 to 401 draw nothing on the screen.
    Replay replay(ev);
    int unseen = 0;
    for (std::size_t i = ring; i < ev.size() && unseen < 121; ++i) {
        // The white circle of each step, the one followed by the switch to black.
        if (!is_draw(ev[i], "circle") || ev[i].array("args")[2] < 401) continue;
        if (i + 1 >= ev.size() || !is_draw(ev[i + 1], "setcolor", {0})) continue;
        EXPECT_TRUE(replay.to(i + 1) == emblem) << "radius " << ev[i].array("args")[2];
        ++unseen;
    }
    EXPECT_EQ(unseen, 121);

    // At rest: the emblem and one white circle of radius 200, nothing else.
    const std::size_t captions = find(ev, [](const Event& e) { return e.ev() == "text"; }, ring);
    const auto closed = replay.to(captions);
    Replay::fresh_screen();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (at(emblem, x, y)) nk::putpixel(x, y, at(emblem, x, y));
    nk::setcolor(15);
    nk::circle(320, 240, 200);
    EXPECT_TRUE(picture() == closed);
}

// ---- Scene 2 -----------------------------------------------------------------------

// One scene run once for all the tests of its suite, every drawing call traced.
template <void (*Scene)()>
class TracedScene : public testing::Test {
protected:
    static void SetUpTestSuite() {
        run_ = new test::Run(test::run_headless("", drawn(), [] {
            start_graphics();
            Scene();
        }));
    }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }
    static const std::vector<Event>& events() { return run_->events; }
    static std::size_t find_event(const std::function<bool(const Event&)>& pred, std::size_t from = 0) {
        return find(events(), pred, from);
    }
    static inline test::Run* run_ = nullptr;
};

using SceneTwo = TracedScene<nk::thesu3>;

// The sea and the hull are two fills; the bomb falls between the second and
// the third funnel and stops above the deck; after the pass nothing of the
// saucer or the bomb is left and the ship stands whole.
TEST_F(SceneTwo, TheBombFallsBetweenTheFunnels) {
    const auto& ev = events();
    const std::size_t first_bomb = find_event([](const Event& e) { return is_draw(e, "circle", {320, 60, 5}); });
    const std::size_t lowest = find_event([](const Event& e) { return is_draw(e, "circle", {320, 289, 5}); });
    ASSERT_LT(lowest, ev.size());
    Replay replay(ev);
    const auto ship = replay.to(first_bomb);
    EXPECT_EQ(at(ship, 320, 450), 9);   // the sea
    EXPECT_EQ(at(ship, 0, 479), 9);
    EXPECT_EQ(at(ship, 300, 345), 1);   // the hull, between the portholes and the keel
    EXPECT_EQ(at(ship, 460, 300), 1);   // the bow
    EXPECT_EQ(at(ship, 10, 340), 0);    // the sky above the sea line
    EXPECT_EQ(at(ship, 100, 350), 15);  // the sea line

    auto funnels_whole = [](const Picture& p) {
        for (int i = 0; i < 4; ++i)
            for (int y = 250; y <= 300; ++y)
                if (at(p, 250 + 40 * i, y) != 15 || at(p, 270 + 40 * i, y) != 15) return false;
        return true;
    };
    EXPECT_TRUE(funnels_whole(ship));
    const auto low = replay.to(lowest + 1);
    EXPECT_TRUE(funnels_whole(low));
    EXPECT_EQ(at(low, 320, 294), 15);  // the bomb's lowest point
    EXPECT_EQ(at(low, 315, 289), 15);
    EXPECT_EQ(at(low, 325, 289), 15);
    EXPECT_EQ(lit(low, 311, 280, 314, 299), 0);  // clear of the funnels on both sides
    EXPECT_EQ(lit(low, 326, 280, 329, 299), 0);
    EXPECT_EQ(lit(low, 315, 295, 325, 299), 0);  // above the deck

    // The pass ends at the screen's left edge; the next step is the clear.
    const std::size_t cleared = find_event([](const Event& e) { return e.ev() == "clearviewport"; }, lowest);
    const auto left = replay.to(cleared);
    EXPECT_EQ(lit(left, 0, 0, 639, 249), 0);
    EXPECT_TRUE(funnels_whole(left));
    for (int y = 250; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(at(left, x, y), at(ship, x, y)) << x << "," << y;
}

// Each flash fills a white disc and blanks it again: every flash ends with the
// screen wholly black, and the caption after them is drawn on black.
TEST_F(SceneTwo, EachFlashEndsWithTheScreenBlank) {
    const auto& ev = events();
    std::vector<std::size_t> starts, holds;
    for (std::size_t i = 0; i < ev.size(); ++i) {
        if (is_draw(ev[i], "circle", {320, 240, 0}) && i > 0 && is_draw(ev[i - 1], "setcolor", {15})) starts.push_back(i);
        if (ev[i].ev() == "delay" && ev[i].num("ms") == 3) holds.push_back(i);
    }
    ASSERT_EQ(starts.size(), 3u);
    ASSERT_EQ(holds.size(), 3u);
    const std::size_t caption = find_event([](const Event& e) { return e.ev() == "text"; }, starts[2]);
    const std::size_t after_last = find_event([](const Event& e) { return e.ev() == "clearviewport"; }, holds[2]);
    Replay replay(ev);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const auto disc = replay.to(holds[static_cast<std::size_t>(k)]);
        // Circles of consecutive radii leave a moire of single black pixels
        // in the disc; nothing of it lies beyond its rim.
        int inside = 0, white = 0, outside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const double d = std::hypot(x - 320, y - 240);
                if (d <= 299) {
                    ++inside;
                    white += at(disc, x, y) == 15;
                }
                outside += d > 301 && at(disc, x, y) != 0;
            }
        EXPECT_GT(white * 10, inside * 8);
        EXPECT_EQ(outside, 0);
        const std::size_t end = k < 2 ? starts[static_cast<std::size_t>(k) + 1] : after_last;
        EXPECT_EQ(lit(replay.to(end), 0, 0, 639, 479), 0);
    }
    EXPECT_EQ(lit(replay.to(caption), 0, 0, 639, 479), 0);
}

// The message screen: a white band from the screen's edge to the inner
// rectangle around a black field, then white text rows of the given lengths.
TEST_F(SceneTwo, MessageInItsFrame) {
    const auto& ev = events();
    const std::size_t heading = find_event([](const Event& e) {
        return e.ev() == "text" && e.str("s").rfind("MESSAGE RECEIVED", 0) == 0;
    });
    ASSERT_LT(heading, ev.size());
    Replay replay(ev);
    const auto frame = replay.to(heading);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool band = x <= 20 || x >= 620 || y <= 20 || y >= 460;
            ASSERT_EQ(at(frame, x, y), band ? 15 : 0) << x << "," << y;
        }

    std::vector<Event> texts;
    for (std::size_t i = heading; i < ev.size(); ++i)
        if (ev[i].ev() == "text") texts.push_back(ev[i]);
    ASSERT_EQ(texts.size(), 8u);
    const std::string separator(71, '=');
    EXPECT_EQ(texts[1].str("s"), separator);
    EXPECT_EQ(texts[7].str("s"), separator);
    EXPECT_EQ(texts[1].num("y"), 100);
    EXPECT_EQ(texts[7].num("y"), 270);
    const std::size_t lengths[] = {45, 61, 37, 53, 69};
    for (std::size_t i = 0; i < 5; ++i) {
        const Event& row = texts[i + 2];
        const std::string& s = row.str("s");
        SCOPED_TRACE(s);
        EXPECT_EQ(s.size(), lengths[i]);
        EXPECT_EQ(s.front(), ' ');
        EXPECT_EQ(s.substr(s.size() - 2), "..");
        EXPECT_EQ(row.num("x"), 60);
        EXPECT_EQ(row.num("y"), 130 + 30 * static_cast<double>(i));
    }
    EXPECT_EQ(texts[2].str("s"), " we are people from the andromeda galaxy.....");
    EXPECT_NE(texts[6].str("s").find("ha..ha..ha.."), std::string::npos);
    for (const Event& t : texts) {
        SCOPED_TRACE(t.str("s"));
        EXPECT_EQ(t.num("color"), 15);
        EXPECT_EQ(t.num("font"), 7);
        const auto b = t.array("box");
        ASSERT_EQ(b.size(), 4u);
        EXPECT_TRUE(b[0] >= 21 && b[1] >= 21 && b[2] <= 619 && b[3] <= 459);
    }
}

// ---- Scene 5 -----------------------------------------------------------------------

using SceneFive = TracedScene<nk::thesu5>;

// The tail of each craft drawn, in the order of the flights.
std::vector<int> craft_tails(const std::vector<Event>& events) {
    std::vector<int> tails;
    for (const Event& e : events)
        if (is_draw(e, "drawpoly")) tails.push_back(static_cast<int>(e.array("args")[1]));
    return tails;
}

// Both flights draw the same craft; the first takes the stars along its track
// and leaves the caption under it whole; both end beyond the right edge.
TEST_F(SceneFive, FlightsOfTheSameCraft) {
    const auto& ev = events();
    std::map<int, std::vector<double>> first;  // tail -> the hull's points
    int flight = 0, previous = 1000;
    for (const Event& e : ev) {
        if (!is_draw(e, "drawpoly")) continue;
        const auto a = e.array("args");
        ASSERT_EQ(a.size(), 27u);
        EXPECT_EQ(a[0], 13);
        const int t = static_cast<int>(a[1]);
        if (t < previous) ++flight;
        previous = t;
        double right = 0;
        for (std::size_t i = 1; i < a.size(); i += 2) right = std::max(right, a[i]);
        EXPECT_EQ(right, t + 95) << "no line reaches beyond the nose";
        if (flight == 1) {
            first[t] = a;
        } else {
            EXPECT_EQ(a, first[t]) << "tail " << t;
        }
    }
    EXPECT_EQ(flight, 2);
    const auto tails = craft_tails(ev);
    ASSERT_EQ(tails.size(), 2u * (741 + 631));
    EXPECT_EQ(tails[2 * 741 - 1], 750);
    EXPECT_EQ(tails.back(), 640);

    const std::size_t first_craft = find_event([](const Event& e) { return is_draw(e, "drawpoly"); });
    const std::size_t cleared = find_event([](const Event& e) { return e.ev() == "clearviewport"; });
    const auto caption = *std::find_if(ev.begin(), ev.end(), [](const Event& e) { return e.ev() == "text"; });
    const auto box = caption.array("box");
    Replay replay(ev);
    const auto sky = replay.to(first_craft);
    const auto flown = replay.to(cleared);
    EXPECT_GT(lit(sky, 110, 15, 639, 40), 20);
    EXPECT_EQ(lit(flown, 110, 15, 639, 40), 0);
    EXPECT_GT(box[1], 40);
    for (int y = 41; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(at(flown, x, y), at(sky, x, y)) << x << "," << y;
}

// The saucer rests whole at x = 320 until the blast, a half ring right of the
// craft's nose that reaches x = 415. The blast leaves of the saucer exactly the
// pixels none of its rings covered, the craft's outline can only take more, and
// the closing caption is written over what is left without a clear.
TEST_F(SceneFive, TheBlastStrikesTheRestingSaucer) {
    test::run_headless("", {}, [] {
        start_graphics();
        nk::saucer(320);
    });
    const auto saucer = picture();
    // The saucer less every pixel of the blast's rings.
    test::run_headless("", {}, [] {
        start_graphics();
        nk::saucer(320);
        nk::setcolor(0);
        for (int r = 0; r <= 200; ++r) nk::arc(215, 35, 270, 90, r);
    });
    const auto spared = picture();

    const auto& ev = events();
    const std::size_t blast = find_event([](const Event& e) { return is_draw(e, "arc", {215, 35, 270, 90, 0}); });
    ASSERT_LT(blast, ev.size());
    // Fired after the craft at t = 120 has been erased, before the one at 121.
    std::size_t craft_before = 0;
    for (std::size_t i = 0; i < blast; ++i)
        if (is_draw(ev[i], "drawpoly")) craft_before = i;
    EXPECT_EQ(ev[craft_before].array("args")[1], 120);
    EXPECT_TRUE(is_draw(ev[craft_before - 1], "setcolor", {0}));
    const std::size_t craft_after = find_event([](const Event& e) { return is_draw(e, "drawpoly"); }, blast);
    ASSERT_LT(craft_after, ev.size());
    EXPECT_EQ(ev[craft_after].array("args")[1], 121);

    Replay replay(ev);
    const auto before = replay.to(blast);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(at(before, x, y), at(saucer, x, y)) << x << "," << y;

    const std::size_t widest = find_event([](const Event& e) { return is_draw(e, "arc", {215, 35, 270, 90, 200}); });
    const auto under = replay.to(widest);
    const auto ring = replay.to(widest + 1);
    int left = 640, right = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (at(ring, x, y) != at(under, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_EQ(left, 215);
    EXPECT_EQ(right, 415);

    // Nothing of the blast is left, and of the saucer what its rings spared.
    const auto blasted = replay.to(craft_after);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(at(blasted, x, y), at(spared, x, y)) << x << "," << y;

    const std::size_t closing = find_event([](const Event& e) {
        return e.ev() == "text" && e.str("s").find("SAVED") != std::string::npos;
    });
    ASSERT_LT(closing, ev.size());
    EXPECT_EQ(find_event([](const Event& e) { return e.ev() == "clearviewport"; }, blast), closing + 2);
    const auto struck = replay.to(closing);
    const auto captioned = replay.to(closing + 1);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(at(captioned, x, y), at(struck, x, y)) << x << "," << y;
            if (at(struck, x, y)) {
                EXPECT_EQ(at(spared, x, y), 15) << "remains at " << x << "," << y;
            }
        }
}

// The end title, then the credits: written from wherever the cursor stands,
// scrolled into their rows; the film waits for a key with the prompt at the
// bottom.
TEST(Credits, ScrollIntoTheirRowsAndWaitForAKey) {
    const auto run = test::run_headless("", {}, [] {
        start_graphics();
        nk::thesu2();
        nk::thesu4();
        nk::thesu5();
    });
    EXPECT_EQ(run.status, 3);
    expect_credits(picture());
    EXPECT_EQ(cursor_after(run.events), std::make_pair(30, 27));
}

}  // namespace
