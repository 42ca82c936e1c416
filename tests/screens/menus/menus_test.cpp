// SPDX-License-Identifier: MIT
// The main menu and the three sub-menus: their cards, their keys and their
// way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens.h"
#include "support/harness.h"
#include "support/texts.h"

namespace {

using test::Text;

using test::start_at_menu;

// Runs whose sweeps are counted use these options, since sweep_lines reads the "draw" events of
// the trace.
test::Options traced() {
    test::Options options;
    options.trace_draw = true;
    return options;
}

// Starts at the main menu and feeds it the scripted keys. picture() and test::pixel() take no run
// as argument: they read the screen the latest run left, so the order of at_menu calls and screen
// reads matters throughout these tests.
test::Run at_menu(const std::string& keys, test::Options options = {}) {
    return test::run_headless(keys, options, start_at_menu);
}

using test::picture;

// The texts of each pass, without the frame's banner.
std::vector<std::vector<Text>> card_passes(const std::vector<test::Event>& events) {
    // Key reads divide the passes, so n keys read give n + 1 passes, the last being the card on
    // which the run stopped.
    auto passes = test::texts_by_key(events);
    for (auto& pass : passes)
        std::erase_if(pass, [](const Text& t) { return t.s == "THE NEBULARK"; });
    return passes;
}

// Full-height lines drawn from x = 0 to 639 at the top of a pass: the sweep.
int sweep_lines(const std::vector<test::Event>& events) {
    // The count ends at the first key read and so covers a single pass. To measure a later pass,
    // callers hand in a slice that begins just after the key before it.
    int n = 0;
    for (const auto& e : events) {
        if (e.ev() == "key") break;
        if (e.ev() != "draw" || e.str("op") != "line") continue;
        const auto a = e.array("args");
        // The four arguments are two points, so equal x values with y going from 0 to 480 mean a
        // vertical line of full height. The size is tested first, which keeps a shorter array from
        // being indexed.
        n += a.size() == 4 && a[0] == a[2] && a[1] == 0 && a[3] == 480;
    }
    return n;
}

// Counts exact matches over the whole run, every pass included; a label that differs by one blank
// is not counted.
int count_text(const test::Run& run, const std::string& s) {
    int n = 0;
    for (const auto& e : run.of("text")) n += e.str("s") == s;
    return n;
}

// ---- The cards ---------------------------------------------------------------------

const std::vector<Text> kMainCard = {
    {"MAIN MENU", 180, 50, 7, 5, 5},
    {"MAIN MENU", 185, 55, 7, 5, 0},
    {"press the highlighted character to access...", 45, 445, 7, 1, 0},
    {"COSMO THEORY", 75, 175, 8, 1, 0},
    {"PLANET EARTH  ", 405, 175, 8, 1, 0},
    {"   GALAXY", 75, 225, 8, 1, 0},
    {"OTHER RESIDENT", 405, 225, 8, 1, 0},
    {"    STARS", 75, 275, 8, 1, 0},
    {" DIV IVEZEVIV", 405, 275, 8, 1, 0},
    {"THE SOLAR SYS", 75, 325, 8, 1, 0},
    {"     QUIZ", 405, 325, 8, 1, 0},
    {"C", 76, 175, 8, 1, 15},
    {"P  ", 406, 175, 8, 1, 15},
    {"   G", 76, 225, 8, 1, 15},
    {"O", 406, 225, 8, 1, 15},
    {"    S", 76, 275, 8, 1, 15},
    {"  H", 406, 275, 8, 1, 15},
    {"T", 76, 325, 8, 1, 15},
    {"     Q", 406, 325, 8, 1, 15},
    {"  EXIT", 273, 385, 8, 1, 0},
    {"  E", 274, 385, 8, 1, 15},
};

// Fields run text, x, y, font, size, colour. Each key letter repeats the leading blanks of its
// label and is drawn after it one pixel to the right, so the white letter lands on the black one:
// "  T" at x 76 over "  THE COMET   " at x 75. The whole list is compared in order, so a change in
// drawing order fails as well.
const std::vector<Text> kOtherCard = {
    {"  QUIT", 273, 385, 8, 1, 0},
    {"  Q", 274, 385, 8, 1, 15},
    {"SUB  MENU", 180, 50, 7, 5, 3},
    {"SUB  MENU", 185, 55, 7, 5, 0},
    {"CONSTELATIONS", 75, 175, 8, 1, 0},
    {"  THE COMET   ", 75, 225, 8, 1, 0},
    {"   METEORS   ", 75, 275, 8, 1, 0},
    {"  ASTEROIDS  ", 75, 325, 8, 1, 0},
    {"C", 76, 175, 8, 1, 15},
    {"  T", 76, 225, 8, 1, 15},
    {"   M", 76, 275, 8, 1, 15},
    {"  A", 76, 325, 8, 1, 15},
    {"press the first character to access...", 45, 445, 7, 1, 0},
};

// Here the offset is the other way round: labels stand at 76 and 406, key letters at 75 and 405.
// QUIT is the last label of the right column, with no box of its own at the bottom.
const std::vector<Text> kStarsCard = {
    {"SUB  MENU", 180, 50, 7, 5, 3},
    {"SUB  MENU", 185, 55, 7, 5, 0},
    {" GENERAL INFO", 76, 175, 8, 1, 0},
    {" WHITE DWARF ", 406, 175, 8, 1, 0},
    {" STAR'S BIRTH", 76, 225, 8, 1, 0},
    {" NEUTRON STAR", 406, 225, 8, 1, 0},
    {"DEATH OF STAR", 76, 275, 8, 1, 0},
    {" BLACK HOLE  ", 406, 275, 8, 1, 0},
    {"  RED GIANT  ", 76, 325, 8, 1, 0},
    {"     QUIT    ", 406, 325, 8, 1, 0},
    {" G", 75, 175, 8, 1, 15},
    {" W ", 405, 175, 8, 1, 15},
    {" S", 75, 225, 8, 1, 15},
    {" N", 405, 225, 8, 1, 15},
    {"D", 75, 275, 8, 1, 15},
    {" B  ", 405, 275, 8, 1, 15},
    {"  R ", 75, 325, 8, 1, 15},
    {"     Q", 405, 325, 8, 1, 15},
    {"press highlighted character to access ...   ", 40, 445, 7, 1, 0},
};

// The fourth row has no topic, yet its empty label and empty key letter are still drawn. Both
// entries must stay, because the comparison covers every text of the pass.
const std::vector<Text> kTheoryCard = {
    {"  QUIT", 273, 385, 8, 1, 0},
    {"  Q", 274, 385, 8, 1, 15},
    {"SUB  MENU", 180, 50, 7, 5, 3},
    {"SUB  MENU", 185, 55, 7, 5, 0},
    {"  BIG BANG ", 75, 175, 8, 1, 0},
    {" PULSATING ", 75, 225, 8, 1, 0},
    {"STEADY STATE ", 75, 275, 8, 1, 0},
    {"", 75, 325, 8, 1, 0},
    {"  B", 76, 175, 8, 1, 15},
    {" P", 76, 225, 8, 1, 15},
    {"S", 76, 275, 8, 1, 15},
    {"", 76, 325, 8, 1, 15},
    {"press the highlited key to access...", 45, 445, 7, 1, 0},
};

// The texts are held by pointer to the lists above, which live as long as the program.
struct CardCase {
    const char* keys;     // from the main menu to the card
    const char* screen;
    const std::vector<Text>* texts;  // in drawing order
    int sweep;            // sweep lines before the card
};

// Empty keys leave the run on the main menu itself. The stars card is the one expected to come up
// without a sweep.
const CardCase kCards[] = {
    {"", "menu", &kMainCard, 640},
    {"O", "other", &kOtherCard, 640},
    {"S", "stars", &kStarsCard, 0},
    {"C", "iother", &kTheoryCard, 640},
};

TEST(MenuCard, EveryTextInPlaceInDrawingOrder) {
    for (const CardCase& c : kCards) {
        SCOPED_TRACE(c.screen);
        const auto run = at_menu(c.keys, traced());
        // Status 3 means the run stopped in a key wait with its script used up, so the card is
        // complete and still standing.
        EXPECT_EQ(run.status, 3);
        ASSERT_EQ(run.screens().back(), c.screen);
        // A sub-menu run also holds the main menu's own pass and sweep. Cutting at the card's
        // screen event makes the first pass and the sweep count belong to the card under test.
        const auto events = test::from_screen(run, c.screen);
        EXPECT_EQ(card_passes(events).front(), *c.texts);
        EXPECT_EQ(sweep_lines(events), c.sweep);
    }
}

// One pixel to sample once the keys have brought up their card; `what` serves the failure message.
struct CardPoint {
    const char* keys;
    const char* what;
    int x, y;
    int colour;
};

// Box sides, ends and connectors of each card, and where a card has none.
const CardPoint kCardPoints[] = {
    {"", "left box, top side", 230, 180, 0},
    {"", "left box, bottom side, row 3", 230, 350, 0},
    {"", "left box, left end", 53, 190, 0},
    {"", "right box, top side", 560, 230, 0},
    {"", "right box, right end", 575, 340, 0},
    {"", "connector to the left edge", 40, 290, 0},
    {"", "no connector in the margin", 25, 190, 8},
    {"", "connector between the columns", 300, 240, 0},
    {"", "connector to the right edge", 590, 340, 0},
    {"", "EXIT box, top", 300, 390, 0},
    {"", "EXIT box, right end", 395, 400, 0},
    {"", "page area between the rows", 300, 215, 9},
    {"O", "connector across the margin", 25, 190, 0},
    {"O", "short connector", 300, 340, 0},
    {"O", "no connector past x 320", 350, 240, 9},
    {"O", "no right column", 560, 230, 9},
    {"O", "QUIT box, bottom", 300, 410, 0},
    {"O", "left box, row 3", 230, 330, 0},
    {"C", "left box, row 2", 230, 280, 0},
    {"C", "no box on row 3", 230, 330, 9},
    {"C", "no connector on row 3", 25, 340, 8},
    {"C", "QUIT box, bottom", 300, 410, 0},
    {"S", "right box, top side", 560, 230, 0},
    {"S", "connector between the columns", 300, 240, 0},
    {"S", "no bottom box", 300, 390, 9},
    {"S", "no bottom box", 300, 410, 9},
};

TEST(MenuCard, BoxesAndConnectorsOfEachCard) {
    // No entry has the keys "-", so the first point starts a run even though its keys are empty.
    std::string shown = "-";
    for (const CardPoint& p : kCardPoints) {
        // A new run starts when the keys change from one point to the next. The table is grouped
        // by card, so four runs serve all points; an entry placed outside its group would still be
        // checked correctly, at the cost of more runs.
        if (shown != p.keys) {
            at_menu(p.keys);
            shown = p.keys;
        }
        EXPECT_EQ(test::pixel(p.x, p.y), p.colour)
            << "after \"" << p.keys << "\": " << p.what << " at (" << p.x << ", " << p.y << ")";
    }
}

// ---- Keys of the main menu ----------------------------------------------------------

TEST(MainMenu, UnlistedKeysRedrawTheSameMenu) {
    const auto fresh = at_menu("");
    // Kept before the next run replaces the screen.
    const auto first = picture();

    const auto run = at_menu("5 Enter Esc x 0 F1", traced());
    EXPECT_EQ(run.status, 3);
    // A redraw logs no new screen event, so the name appears once however many passes follow.
    EXPECT_EQ(run.screens(), std::vector<std::string>{"menu"});
    const auto passes = card_passes(run.events);
    // Six names in the script make seven keys, and the first drawing adds one more pass: 7 + 1 =
    // 8.
    ASSERT_EQ(passes.size(), 8u);  // F1 is two keys
    for (const auto& pass : passes) EXPECT_EQ(pass, kMainCard);
    EXPECT_TRUE(picture() == first);

    // Each pass begins with the sweep again.
    int sweeps = 0;
    const auto& ev = run.events;
    // A pass starts at the first event of the run or right after a key. The slice runs on to the
    // end of the run, but sweep_lines stops at the next key and so measures just that pass.
    for (std::size_t i = 0; i < ev.size(); ++i)
        if (i == 0 || ev[i - 1].ev() == "key") sweeps += sweep_lines({ev.begin() + static_cast<long>(i), ev.end()}) == 640;
    EXPECT_EQ(sweeps, 8);
}

struct MenuKey {
    char lower, upper;
    const char* screen;
    int cues;  // music(4) calls between the key and the screen
};

// E is absent because it ends the program instead of opening a topic; it has a test of its own
// below.
const MenuKey kMenuKeys[] = {
    {'c', 'C', "iother", 2},
    {'s', 'S', "stars", 2},
    {'o', 'O', "other", 2},
    {'q', 'Q', "quiz", 1},
    {'g', 'G', "gal", 2},
    {'t', 'T', "solar", 2},
    {'p', 'P', "plearth", 1},
};

// Events from the first key read up to the first event of `screen`.
std::vector<test::Event> between_key_and(const test::Run& run, const std::string& screen) {
    // The result covers what the menu does between taking a key and entering the screen. It is
    // empty if the screen comes before any key, and reaches to the end of the run if the screen
    // never comes.
    std::vector<test::Event> out;
    bool after_key = false;
    for (const auto& e : run.events) {
        if (e.ev() == "screen" && e.str("name") == screen) break;
        // Appending before the flag is updated leaves the key event itself out.
        if (after_key) out.push_back(e);
        after_key = after_key || e.ev() == "key";
    }
    return out;
}

TEST(MainMenu, LettersOpenTheirScreensInEitherCase) {
    for (const MenuKey& k : kMenuKeys) {
        SCOPED_TRACE(k.screen);
        const auto lower = at_menu(std::string(1, k.lower));
        // Must be taken here, before the upper-case run draws over the screen.
        const auto lower_picture = picture();
        const auto upper = at_menu(std::string(1, k.upper));
        EXPECT_EQ(lower.screens(), (std::vector<std::string>{"menu", k.screen}));
        EXPECT_EQ(upper.screens(), lower.screens());
        EXPECT_TRUE(picture() == lower_picture);

        // The cues and the clear are checked on the upper-case run; the lower-case one is compared
        // by its screens and final picture.
        const auto dispatch = between_key_and(upper, k.screen);
        const auto cues = std::count_if(dispatch.begin(), dispatch.end(), [](const test::Event& e) {
            return e.ev() == "music" && e.num("cue") == 4;
        });
        EXPECT_EQ(cues, k.cues);
        EXPECT_TRUE(std::any_of(dispatch.begin(), dispatch.end(),
                                [](const test::Event& e) { return e.ev() == "clearviewport"; }));
    }
}

TEST(MainMenu, ExitRunsTheOpinionBarAndEndsWithStatusZero) {
    // The keys after E answer the waits that follow it, so that the run can end by itself instead
    // of stopping in a key wait.
    for (const char* keys : {"E x y z", "e x y z"}) {
        SCOPED_TRACE(keys);
        const auto run = at_menu(keys);
        EXPECT_EQ(run.status, 0);
        // Guards the index 1 below when the run never left the menu.
        ASSERT_GE(run.screens().size(), 2u);
        EXPECT_EQ(run.screens()[1], "exit2");
        // One card draws its title twice, in colour and then in black five pixels further right
        // and down, so a count of 2 means one drawing of the menu.
        EXPECT_EQ(count_text(run, "MAIN MENU"), 2);  // never drawn again
        // The opinion bar clears the screen itself; the menu does not.
        const auto dispatch = between_key_and(run, "exit2");
        EXPECT_TRUE(std::none_of(dispatch.begin(), dispatch.end(),
                                 [](const test::Event& e) { return e.ev() == "clearviewport"; }));
    }
}

// A key with two codes is two keys: 0 redraws the menu, the scan code is then
// taken as the letter it equals.
TEST(MainMenu, TwoCodeKeysRedrawThenActAsTheirSecondCode) {
    struct Case {
        const char* key;
        const char* same_as;
    };
    // On the PC keyboard these keys send 0 and then a scan code that equals a capital letter: Up
    // sends 72, which is 'H', and End sends 79, which is 'O'.
    for (const Case c : {Case{"Up", "H"}, Case{"End", "O"}, Case{"Del", "S"}, Case{"PgDn", "Q"},
                         Case{"Home", "G"}, Case{"Down", "P"}}) {
        SCOPED_TRACE(c.key);
        const auto two = at_menu(c.key);
        const auto two_picture = picture();
        const auto one = at_menu(c.same_as);
        EXPECT_EQ(two.status, one.status);
        EXPECT_EQ(two.screens(), one.screens());
        EXPECT_TRUE(picture() == two_picture);

        const auto keys = two.of("key");
        // Both codes must have been read before they are indexed.
        ASSERT_GE(keys.size(), 2u);
        EXPECT_EQ(keys[0].num("code"), 0);
        EXPECT_EQ(keys[1].num("code"), one.of("key")[0].num("code"));
        auto two_passes = card_passes(two.events);
        const auto one_passes = card_passes(one.events);
        ASSERT_GE(two_passes.size(), 2u);
        EXPECT_EQ(two_passes[1], kMainCard);  // the redraw after the code 0
        // The two-code run has one menu pass more than the plain one. With the first dropped, the
        // redraw stands in for the plain run's only menu pass and the rest must match one to one.
        two_passes.erase(two_passes.begin());
        EXPECT_EQ(two_passes, one_passes);
    }
}

// Keys typed while the card is still coming up (its rows are 30 ms apart) wait
// in the queue and are read the moment the card is complete.
TEST(MainMenu, KeyTypedWhileDrawingIsReadAtOnce) {
    // The key is typed at 100 ms, well inside the 240 ms the card takes to come up. Were it read
    // on arrival, the time below would be 100; were it lost, the second screen would not open.
    const auto run = at_menu("@100:o");
    EXPECT_EQ(run.screens(), (std::vector<std::string>{"menu", "other"}));
    const auto typed = run.of("type");
    const auto read = run.of("key");
    ASSERT_FALSE(typed.empty());
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(typed[0].t(), 100);
    EXPECT_EQ(read[0].t(), 240);  // eight rows of labels and key letters, 30 ms each
}

// ---- Sub-menus -------------------------------------------------------------------------

struct SubMenu {
    const char* key;
    const char* screen;
    const std::vector<Text>* card;
    int quit_cues;  // music(4) calls after QUIT
};

const SubMenu kSubMenus[] = {
    {"O", "other", &kOtherCard, 2},
    {"S", "stars", &kStarsCard, 1},
    {"C", "iother", &kTheoryCard, 2},
};

TEST(SubMenu, QuitReturnsToTheMainMenuWithItsSweep) {
    at_menu("");
    // The reference picture of an untouched main menu, against which every return is compared.
    const auto fresh_menu = picture();
    for (const SubMenu& m : kSubMenus) {
        for (const char* quit : {"Q", "q"}) {
            SCOPED_TRACE(std::string(m.screen) + " " + quit);
            const auto run = at_menu(std::string(m.key) + " " + quit, traced());
            EXPECT_EQ(run.status, 3);
            // Coming back to the main menu logs no screen event, so the return shows in the passes
            // and not in this list.
            EXPECT_EQ(run.screens(), (std::vector<std::string>{"menu", m.screen}));
            const auto passes = card_passes(run.events);
            // Two keys make three passes: the main menu, the sub-menu and the main menu again.
            ASSERT_EQ(passes.size(), 3u);
            EXPECT_EQ(passes[1], *m.card);
            EXPECT_EQ(passes[2], kMainCard);
            EXPECT_TRUE(picture() == fresh_menu);

            // After QUIT: the cues, the clear, then the main menu's sweep.
            const auto& ev = run.events;
            std::size_t quit_at = 0;
            // The first key opens the sub-menu and the second is QUIT. The counter moves on key
            // events alone and equals 2 once, so quit_at keeps the place of that second key.
            for (std::size_t i = 0, keys = 0; i < ev.size(); ++i)
                if (ev[i].ev() == "key" && ++keys == 2) quit_at = i;
            // The + 1 steps over the QUIT key; if the slice began with it, sweep_lines would stop
            // at once and return 0.
            const std::vector<test::Event> after(ev.begin() + static_cast<long>(quit_at) + 1, ev.end());
            const auto cues = std::count_if(after.begin(), after.end(), [](const test::Event& e) {
                return e.ev() == "music" && e.num("cue") == 4;
            });
            EXPECT_EQ(cues, m.quit_cues);
            EXPECT_EQ(sweep_lines(after), 640);
        }
    }
}

TEST(SubMenu, UnlistedKeysRedrawTheSameCard) {
    for (const SubMenu& m : kSubMenus) {
        SCOPED_TRACE(m.screen);
        at_menu(m.key);
        // Taken from a card drawn once, to show that repeated redraws add nothing to it.
        const auto first = picture();
        const auto run = at_menu(std::string(m.key) + " x 7 Enter Esc Up", traced());
        EXPECT_EQ(run.screens(), (std::vector<std::string>{"menu", m.screen}));
        auto passes = card_passes(test::from_screen(run, m.screen));
        // Up counts as two keys, 0 and 72, so six keys follow the opening one and give 6 + 1 = 7
        // passes. The 72 equals 'H', which none of these cards lists.
        ASSERT_EQ(passes.size(), 7u);
        for (const auto& pass : passes) EXPECT_EQ(pass, *m.card);
        // The stars card is drawn over the old one with no sweep between.
        EXPECT_TRUE(picture() == first);
    }
}

TEST(SubMenu, OtherResidentsOpensAsteroidsAndMeteors) {
    struct Case {
        const char* keys;
        const char* page;
    };
    // Right sends 0 and then 77, the code of 'M', and so opens the same page as M.
    for (const Case c : {Case{"O A", "aste"}, Case{"O a", "aste"}, Case{"O M", "mete"},
                         Case{"O m", "mete"}, Case{"O Right", "mete"}, Case{"O C", "conste"},
                         Case{"O c", "conste"}, Case{"O T", "comet"}, Case{"O t", "comet"}}) {
        SCOPED_TRACE(c.keys);
        const auto run = at_menu(c.keys);
        EXPECT_EQ(run.screens(), (std::vector<std::string>{"menu", "other", c.page}));
        // The events start after the key that opened the sub-menu, so the first key met here is a
        // choice made on its card.
        const auto dispatch = test::from_screen(run, "other");
        // After the key: music(4), the clear and music(4) again before the page.
        std::vector<std::string> steps;
        bool after_key = false;
        for (const auto& e : dispatch) {
            if (e.ev() == "screen" && e.str("name") == c.page) break;
            if (after_key && (e.ev() == "music" || e.ev() == "clearviewport")) steps.push_back(e.ev());
            // The code 0 of a two-code key does not count as the choice, so recording waits for
            // the code that opens the page. Setting the flag last keeps it from affecting the key
            // event's own turn in the loop.
            after_key = after_key || (e.ev() == "key" && e.num("code") != 0);
        }
        EXPECT_EQ(steps, (std::vector<std::string>{"music", "clearviewport", "music"}));
    }
}

// A page's key taken by the wipe's end: a key typed during the closing wipe
// waits and becomes the sub-menu's choice as soon as its card is drawn again.
TEST(SubMenu, KeyTypedDuringTheWipeIsTheNextChoice) {
    // A first run without the extra key measures when the closing wipe happens; the second run
    // then types its key at a time taken from that measurement.
    const auto plain = at_menu("O A Space");
    const auto wipe = plain.during("aste");
    std::vector<double> starts;
    for (const auto& e : wipe)
        if (e.ev() == "delay") starts.push_back(e.t());
    // Fixes the number of wipe steps, which also makes index 300 valid and places it near the
    // middle.
    ASSERT_EQ(starts.size(), 636u);
    const double mid = starts[300];
    // The last recorded time is the start of a delay; adding its 5 ms gives the moment the wipe is
    // over.
    const double end = starts.back() + 5;

    // The cast gives the script a whole number of milliseconds, where to_string on a double would
    // add decimals.
    const auto run = at_menu("O A Space @" + std::to_string(static_cast<int>(mid)) + ":m");
    EXPECT_EQ(run.screens(), (std::vector<std::string>{"menu", "other", "aste", "mete"}));
    const auto keys = run.of("key");
    // The keys are O, A, Space and the m typed during the wipe.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[3].num("code"), 'm');
    // The read falls exactly at the wipe's end, so redrawing the sub-menu's card takes no time on
    // the run's clock.
    EXPECT_EQ(keys[3].t(), end);
}

}  // namespace
