// SPDX-License-Identifier: MIT
// quiz.cpp - the quiz: ten two-choice questions answered with one key each,
// a tick or a cross on the chosen option, and a verdict with the score.
//
// The instruction screen and every question stand on the backdrop `bk`, a
// light-red oval in a magenta rim on hatched black. All text is triplex script
// at size 2: the instructions and questions in the magenta the backdrop leaves,
// the result screen in white on dark grey. The main menu calls `quiz` on Q with the screen cleared; it
// returns after the result screen's key.
#include <cstdint>
#include <string>

#include "kit/figures.h"
#include "kit/trail.h"
#include "screens.h"

namespace nebulark {

// The score of the quiz in progress: 0 at every start, 10 more per right answer.
std::int16_t s = 0;

namespace {

struct Question {
    const char* rows[2];  // the second row is null for a one-row question
    int row_x[2];
    int row_y[2];
    const char* left;     // options stand at y = 315
    int left_x;
    const char* right;
    int right_x;
    bool correct_is_left;  // which option is the correct answer
};

constexpr int kOptionY = 315;

// The blanks inside the texts place them on the oval; they are part of the text.
constexpr Question kQuestions[10] = {
    {{"Pulsars are high density", nullptr}, {175, 0}, {155, 0},
     "Neutron stars", 125, "White dwarf", 380, true},
    {{"  Fusion of____nuclei is the source of stellar ", "                     energy."}, {80, 80}, {155, 185},
     "Oxygen", 125, "             Hydrogen", 300, false},
    {{"Which star is nearest to the earth after sun", nullptr}, {95, 0}, {155, 0},
     "Pole star", 125, "         Alpha centuari", 300, false},
    {{" The thickness of milkyway at its centre is ..", nullptr}, {75, 0}, {155, 0},
     "5000 light year", 115, " 7000 light year", 350, true},
    {{"Which of the planet has the largest number ", "             of satellites "}, {85, 85}, {155, 185},
     "Jupiter", 125, "        Saturn", 350, false},
    {{"    The shooting stars are known as...", nullptr}, {85, 0}, {155, 0},
     "Meteors", 125, "       Asteroids", 350, true},
    {{"    The inferior planet nearest to sun...", nullptr}, {85, 0}, {155, 0},
     " Pluto", 125, "       Mercury", 350, false},
    {{"      The galaxy closest to Milky Way is...", nullptr}, {85, 0}, {155, 0},
     "Carona Nebula", 120, " Andromeda Nebula", 350, false},
    {{"The brightest planet of solar system is...  ", nullptr}, {85, 0}, {155, 0},
     "Earth", 120, "       Jupiter", 350, false},
    {{"      One astronomical unit(AU) is.......", nullptr}, {85, 0}, {155, 0},
     "1.49 * 10^14 Km", 120, " 9.46 * 10^12 Km", 350, true},
};

// An option is answered by its first character past the padding blanks: a
// letter in either case, a digit as itself.
bool answers(const char* option, int key) {
    while (*option == ' ') ++option;
    const int first = static_cast<unsigned char>(*option);
    if (first >= 'A' && first <= 'Z') return key == first || key == first - 'A' + 'a';
    if (first >= 'a' && first <= 'z') return key == first || key == first - 'a' + 'A';
    return key == first;
}

// A tap on an option's words (its padding blanks left out, a little room
// around them) types its answer key.
void mark_answer(int x, const char* option) {
    const char* words = option;
    while (*words == ' ') ++words;
    const std::string blanks(option, words);
    const int left = x + textwidth(blanks.c_str()), right = x + textwidth(option);
    constexpr int kRoom = 12;
    tap_area(left - kRoom, kOptionY - kRoom, right + kRoom, kOptionY + textheight(option) + kRoom,
             static_cast<unsigned char>(*words));
}

struct Verdict {
    int from;  // lowest score of the band
    const char* first;
    const char* second;
};

constexpr Verdict kVerdicts[3] = {
    {80, " EXCELLENT , YOU CAN FREE YOU HARDDISK", "               OF THE SOFTWARE"},
    {60, " GOOD , BUT YOU NEED TO GO THROUGH  ", "               THE TEXT ONCE AGAIN"},
    {INT16_MIN, "   VERY POOR , YOU NEED A THOROUGH STUDY ", "               OF THE TEXT"},
};

// Every mark is two black strokes in the dotted, thick line style.
void mark(Segment a, Segment b) {
    setlinestyle(1, 0, 3);
    setcolor(0);
    line(a);
    line(b);
}

}  // namespace

// The backdrop. The sweep draws with whatever line thickness is in force:
// thin in the first backdrop of a quiz, thick afterwards, because the backdrop
// itself leaves thick lines behind.
void bk() {
    for (int k = 0; k <= 180; ++k) {
        delay(5);
        // The upper arc takes the colour set in the step before (on entry: the
        // caller's), the lower arc colour k; both restart from their start angle.
        ellipse(320, 240, 0, k, 300, 230);
        setcolor(k);
        ellipse(320, 240, 180, 180 + k, 300, 230);
        setcolor(k);
    }
    setlinestyle(1, 0, 3);
    setcolor(5);
    // Curves ignore the dotted style: a solid magenta rim over the swept arcs.
    ellipse(320, 240, 0, 360, 300, 230);
    setfillstyle(1, 12);
    floodfill(320, 240, 5);
    // The outer rim touches the top of the screen and runs off its bottom, so
    // the hatching outside it needs one seed on each side.
    ellipse(320, 240, 0, 360, 310, 240);
    setfillstyle(5, 12);
    floodfill(0, 0, 5);
    floodfill(600, 460, 5);
}

// The marks: a tick for a right answer, a cross for a wrong one, on the side
// of the option chosen.
void rl() { mark({{100, 330}, {130, 360}}, {{130, 360}, {210, 310}}); }
void rr() { mark({{400, 330}, {420, 360}}, {{420, 360}, {495, 310}}); }
void wl() { mark({{150, 310}, {190, 360}}, {{190, 310}, {150, 360}}); }
void wr() { mark({{440, 310}, {480, 360}}, {{480, 310}, {440, 360}}); }

void quiz() {
    trace_screen("quiz");

    s = 0;
    settextstyle(7, 0, 2);

    // The instruction screen reads no key: keys typed now answer question 1.
    bk();
    outtextxy(175, 155, "1.Press the first character");
    outtextxy(175, 176, " or numeric to answer");
    outtextxy(175, 206, "2.You cannot reverberate once ");
    outtextxy(175, 226, "pressed any character ");
    delay(5000);

    for (int n = 0; n < 10; ++n) {
        const Question& q = kQuestions[n];
        clearviewport();
        bk();
        for (int r = 0; r < 2 && q.rows[r] != nullptr; ++r) outtextxy(q.row_x[r], q.row_y[r], q.rows[r]);
        outtextxy(q.left_x, kOptionY, q.left);
        outtextxy(q.right_x, kOptionY, q.right);
        mark_answer(q.left_x, q.left);
        mark_answer(q.right_x, q.right);

        int key = getch();
        // A key without a character (an arrow, a function key) arrives as 0
        // and its scan code; both belong to this question, which goes
        // unanswered, so one key press never answers two questions.
        if (key == 0) {
            getch();
            key = -1;
        }

        const bool left = answers(q.left, key);
        const bool right = !left && answers(q.right, key);
        if (left || right) {
            const bool correct = left == q.correct_is_left;
            if (correct) {
                left ? rl() : rr();
                say("correct");
                s += 10;
            } else {
                left ? wl() : wr();
                say("wrong");
            }
            if (n < 8) music(correct ? 1 : 3);
        }
        // The tenth mark is not held: the result screen replaces it at once.
        if (n < 9) delay(600);
    }

    clearviewport();
    setbkcolor(8);
    setcolor(15);
    for (const Verdict& v : kVerdicts) {
        if (s >= v.from) {
            outtextxy(15, 155, v.first);
            outtextxy(15, 175, v.second);
            break;
        }
    }
    outtextxy(120, 315, "   SCORE : ");
    // The digits go through the console grid, to the right of the label.
    gotoxy(40, 21);
    cout << s;

    // The fast trail: three pixels a step, unpaced, in the thick lines in force.
    border_trail(224, 3, 0);

    getch();
}

}  // namespace nebulark
