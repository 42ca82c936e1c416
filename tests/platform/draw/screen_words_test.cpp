// SPDX-License-Identifier: MIT
// screen_words_test.cpp - the words on the screen: what counts as still shown,
// the reading order, the copies left out, and what the presentation's screens
// give at their key waits.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "draw/screen_words.h"
#include "draw/state.h"
#include "draw/taps.h"
#include "platform.h"
#include "screens.h"
#include "support/harness.h"
#include "support/platform_fixture.h"

namespace nebulark {
namespace {

using Words = std::vector<std::string>;

// Installs a receiver for the length of a test.
struct Listening {
    detail::ScreenWords words;
    Listening() { detail::set_drawing_listener(&words); }
    ~Listening() { detail::set_drawing_listener(nullptr); }
};

class ScreenWordsTest : public test::PlatformTest {
protected:
    Listening listening;
    Words words() const { return listening.words.words(); }
    // The virtual clock moved on to `ms`.
    static double at(double ms) {
        detail::advance_ns(static_cast<std::int64_t>(ms * 1e6) - detail::now_ns());
        return detail::now_ms();
    }

    // The whole screen in one colour, as a page's fill leaves it (the screen
    // holds no white to stop the fill).
    static void paint_screen(int colour) {
        setfillstyle(1, colour);
        floodfill(320, 240, 15);
    }
};

// A menu's card in small: a heading with its shadow, two columns of labels
// with white key letters over them, a prompt. Read row by row, left column
// first, each label once, without the key letters it holds.
TEST_F(ScreenWordsTest, ReadsLineByLineLeftToRightWithoutShadowsOrKeyLetters) {
    paint_screen(9);
    settextstyle(7, 0, 5);
    setcolor(5);
    outtextxy(180, 50, "MAIN MENU");
    setcolor(0);
    outtextxy(185, 55, "MAIN MENU");
    settextstyle(8, 0, 1);
    setcolor(0);
    outtextxy(405, 175, "PLANET EARTH  ");  // the right column first: order is by place
    outtextxy(75, 175, "COSMO THEORY");
    outtextxy(75, 225, "   GALAXY");
    setcolor(15);
    outtextxy(76, 175, "C");
    outtextxy(406, 175, "P  ");
    outtextxy(76, 225, "   G");
    settextstyle(7, 0, 1);
    setcolor(0);
    outtextxy(45, 445, "press the highlighted character to access...");
    EXPECT_EQ(words(), (Words{"MAIN MENU", "COSMO THEORY", "PLANET EARTH", "GALAXY",
                              "press the highlighted character to access..."}));
}

// Gone: a text erased by drawing it again in 0, black text on the black
// screen, a text painted over by a fill, one inside a cleared viewport. Kept:
// the one outside that viewport.
TEST_F(ScreenWordsTest, ATextErasedPaintedOverOrClearedIsNoLongerRead) {
    settextstyle(0, 0, 2);
    setcolor(14);
    outtextxy(10, 10, "MOVING");
    setcolor(0);
    outtextxy(10, 10, "MOVING");
    outtextxy(10, 50, "UNSEEN");
    EXPECT_EQ(words(), Words{});

    setcolor(14);
    outtextxy(10, 100, "FILLED OVER");
    EXPECT_EQ(words(), Words{"FILLED OVER"});
    paint_screen(14);
    EXPECT_EQ(words(), Words{});

    clearviewport();
    outtextxy(10, 300, "IN THE PANEL");
    outtextxy(10, 400, "BELOW THE PANEL");
    setviewport(0, 280, 639, 350, 1);
    clearviewport();
    setviewport(0, 0, 639, 479, 1);
    EXPECT_EQ(words(), Words{"BELOW THE PANEL"});
}

// Console rows are read from the cells that still show their character: a
// row painted over is gone, the others stay, scrolled along with the screen.
TEST_F(ScreenWordsTest, ConsoleRowsAreReadWhileTheirCellsShowThem) {
    gotoxy(1, 1);
    cout << "\n    DR. ARVIND     : THE MATTER IS SERIOUS" << "\n    PROF. MEERA    : IT IS OUR FAULT TOO";
    EXPECT_EQ(words(), (Words{"DR. ARVIND : THE MATTER IS SERIOUS", "PROF. MEERA : IT IS OUR FAULT TOO"}));

    setcolor(4);
    for (int y = 32; y < 48; ++y) line(0, y, 639, y);  // row 3, the second speech
    EXPECT_EQ(words(), Words{"DR. ARVIND : THE MATTER IS SERIOUS"});

    gotoxy(1, 25);
    cout << "\n\n\n\n\n\n";  // past row 30: the screen scrolls up a row
    cout << "LAST";
    EXPECT_EQ(words(), (Words{"DR. ARVIND : THE MATTER IS SERIOUS", "LAST"}));
    clearviewport();
    EXPECT_EQ(words(), Words{});
}

// Letters drawn one at a time along a line read as their words, as do
// letters set apart by blanks; texts inside a place marked for taps read as
// that place's line with its key, in the order the places were marked, where
// the first of them stands, its highlighted letter said once.
TEST_F(ScreenWordsTest, LettersMakeWordsAndMarkedPlacesReadWithTheirKeys) {
    paint_screen(9);
    settextstyle(10, 0, 4);
    setcolor(14);
    int x = 10;
    for (const char* letter : {"S", "T", "A", "R", "S"}) {
        outtextxy(x, 100, letter);
        x += textwidth(letter) + 2;
    }
    outtextxy(300, 20, "T H E");
    settextstyle(8, 0, 1);
    setcolor(0);
    outtextxy(20, 300, "HEADING");
    tap_area(400, 340, 600, 370, 'Q');
    outtextxy(410, 345, "QUIT");
    tap_area(20, 340, 200, 370, 'G');
    outtextxy(30, 345, "GALAXY");
    setcolor(15);
    outtextxy(30, 345, "G");
    setcolor(0);
    outtextxy(20, 420, "press the highlighted character");
    EXPECT_EQ(listening.words.words(detail::tap_places()),
              (Words{"THE", "STARS", "HEADING", "Q: QUIT", "G: GALAXY", "press the highlighted character"}));
}

// The words reach the reader once they have stood still for a moment, not
// while they change, and once only; a cleared screen is told as empty once it
// stands. A key wait tells them at once, ending with what the keys do, and
// names the screen whose keys they are when a menu comes back.
TEST_F(ScreenWordsTest, LiveWordsAreToldWhenTheyStandAndAtKeyWaits) {
    detail::LiveWords live(listening.words);
    using Block = std::optional<detail::LiveWords::Block>;
    auto lines = [](const Block& b) { return b ? b->lines : Words{"(nothing told)"}; };

    trace_screen("redg");
    paint_screen(9);
    settextstyle(8, 0, 1);
    setcolor(14);
    outtextxy(10, 10, "RED GIANT STAR");
    EXPECT_FALSE(live.on_clock(at(100)));
    at(200);
    outtextxy(10, 30, "Initially the stars contain a lot of hydrogen.");
    EXPECT_FALSE(live.on_clock(at(300)));
    EXPECT_FALSE(live.on_clock(at(700))) << "the second row came at 200";
    EXPECT_EQ(lines(live.on_clock(at(800))), (Words{"RED GIANT STAR", "Initially the stars contain a lot of hydrogen."}));
    EXPECT_FALSE(live.on_clock(at(5000))) << "told once";
    EXPECT_EQ(lines(live.at_key_wait(at(5000))),
              (Words{"RED GIANT STAR", "Initially the stars contain a lot of hydrogen.", "Press any key to go on"}));

    at(5050);
    clearviewport();
    EXPECT_FALSE(live.on_clock(at(5100)));
    EXPECT_EQ(lines(live.on_clock(at(5700))), Words{});
    paint_screen(9);

    trace_screen("menu");
    tap_area(20, 340, 200, 370, 'G');
    tap_area(20, 380, 200, 410, 'Q');
    setcolor(0);
    outtextxy(30, 345, "GALAXY");
    outtextxy(30, 385, "QUIT");
    EXPECT_EQ(lines(live.at_key_wait(at(6000))), (Words{"G: GALAXY", "Q: QUIT", "Press G or Q"}));
    EXPECT_EQ(live.screen(), "menu");
    clearviewport();
    trace_screen("gal");
    EXPECT_EQ(lines(live.at_key_wait(at(7000))), Words{"Press any key to go on"});
    EXPECT_EQ(live.screen(), "gal");
    // Back at the menu, which traces nothing when it draws itself again.
    clearviewport();
    paint_screen(9);
    tap_area(20, 340, 200, 370, 'G');
    tap_area(20, 380, 200, 410, 'Q');
    outtextxy(30, 345, "GALAXY");
    outtextxy(30, 385, "QUIT");
    EXPECT_EQ(lines(live.at_key_wait(at(8000))), (Words{"G: GALAXY", "Q: QUIT", "Press G or Q"}));
    EXPECT_EQ(live.screen(), "menu");
}

// A description joins the first block of the screen's words that holds its
// line, once, after the words and before what the keys do; "" joins a block
// with no words. Said words stand last until the screen is cleared whole.
TEST_F(ScreenWordsTest, DescriptionsAndSaidWordsFollowTheScreensWords) {
    constexpr ScreenDescription descriptions[] = {
        {"solar", "", "The planets round the Sun."},
        {"solar", "MERCURY", "A table of the planets."},
        {"quiz", "Pulsars", "An oval."},
    };
    detail::LiveWords live(listening.words, descriptions);
    using Block = std::optional<detail::LiveWords::Block>;
    auto lines = [](const Block& b) { return b ? b->lines : Words{"(nothing told)"}; };
    trace_screen("solar");
    EXPECT_EQ(lines(live.at_key_wait(at(0))), (Words{"Picture: The planets round the Sun.", "Press any key to go on"}));
    EXPECT_EQ(live.description(), "The planets round the Sun.");
    settextstyle(0, 0, 1);
    setcolor(15);
    outtextxy(10, 10, "MERCURY VENUS");
    live.on_clock(at(100));
    EXPECT_EQ(lines(live.on_clock(at(700))), (Words{"MERCURY VENUS", "Picture: A table of the planets."}));
    EXPECT_EQ(lines(live.at_key_wait(at(800))), (Words{"MERCURY VENUS", "Press any key to go on"})) << "once only";
    EXPECT_EQ(live.description(), "A table of the planets.") << "asked for again";

    clearviewport();
    trace_screen("quiz");
    outtextxy(10, 10, "Pulsars are high density");
    say("wrong");
    EXPECT_EQ(lines(live.at_key_wait(at(1000))),
              (Words{"Pulsars are high density", "wrong", "Picture: An oval.", "Press any key to go on"}));
    setviewport(0, 100, 639, 479, 1);
    clearviewport();
    setviewport(0, 0, 639, 479, 1);
    EXPECT_EQ(listening.words.words(), (Words{"Pulsars are high density", "wrong"})) << "a part cleared";
    clearviewport();
    EXPECT_EQ(listening.words.words(), Words{});
}

// The presentation's own screens, at the key wait the keys lead to.
TEST(ScreenWordsOfTheScreens, EachKeyWaitReadsItsLabelsHeadingsAndRows) {
    struct Case {
        const char* keys;
        const char* screen;
        Words words;
    };
    const Case cases[] = {
        {"Space Space", "menu",
         {"THE NEBULARK", "MAIN MENU", "COSMO THEORY", "PLANET EARTH", "GALAXY", "OTHER RESIDENT", "STARS",
          "DIV IVEZEVIV", "H", "THE SOLAR SYS", "QUIZ", "EXIT", "press the highlighted character to access..."}},
        {"Space Space O A", "aste",
         {"THE NEBULARK", "ASTEROIDS", "Asteroids : The small pieces of planet like",
          "material which revolve around the sun, mostly", "between the orbits of Mars and Jupiter, are",
          "called asteroids. Astronomers believe that the", "asteroids are rock pieces torn away from other",
          "planets by the gravitational pull of the planet", "Jupiter."}},
        {"Space Space Q", "quiz", {"Pulsars are high density", "Neutron stars", "White dwarf"}},
        // The credits are console text.
        {"Space Space H", "thesu5",
         {"CONCEPT & STORY --: ARJUN MEHTA & RAVI IYER :--",
          "PROGRAMMING --: KIRAN NAIR & SAMEER RAO & ANIL JOSHI :--",
          "DESIGNS --: NEHA KAPOOR & PRIYA DAS & VIJAY MENON :--", "ACKNOWLEDGEMENTS --: MR. R. K. SHARMA SIR",
          "--------------------: THE END :-----------------", "ALL RIGHTS RESERVED BY ZEB CREATIVE UNIT (C) 2026",
          "Press Any Key To Continue"}},
        // The solar system's first picture has no words.
        {"Space Space T", "solar", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Listening listening;
        const test::Run run = test::run_headless(c.keys);
        ASSERT_EQ(run.status, 3);
        EXPECT_EQ(listening.words.screen_name(), c.screen);
        EXPECT_EQ(listening.words.words(), c.words);
    }
}

// The council's speeches stand still for ten seconds after the last one: a
// pause to read at, and a run stopped in it reads the six speeches, wrapped
// rows and all.
TEST(ScreenWordsOfTheScreens, TheFilmsDialogueIsReadInItsLongPause) {
    Listening listening;
    std::uint64_t before = 0;
    test::Options options;
    options.max_time_ms = 5000;
    const test::Run run = test::run_headless("", options, [&] {
        test::start_graphics();
        before = listening.words.changes();
        thesu2();
    });
    ASSERT_EQ(run.status, 4);
    EXPECT_GT(listening.words.changes(), before);
    EXPECT_EQ(listening.words.words(),
              (Words{"DR. ARVIND : THE MATTER IS REALLY VERY SERIOUS - A GLOBAL LEVEL PROBLEM", "NOW",
                     "PROF. MEERA : BUT WE MUST AGREE THAT IT IS OUR FAULT TOO",
                     "WE HUMANS ARE CONTINUOUSLY DISTURBING THE PEACE", "DR. ARVIND : BUT WHAT NOW?",
                     "PROF. MEERA : NOW IS THE BEST TIME TO TEST OUR", "EXTRA-TERRESTRIAL TERMINATOR",
                     "DR. ARVIND : NO, IT IS READY IN THE LABORATORY, BUT THE EXPERIMENTS WITH",
                     "IT ARE NOT FINISHED YET............."}));
}

}  // namespace
}  // namespace nebulark
