// SPDX-License-Identifier: MIT
// council.cpp - scenes 3 and 4 of the story film: the council of the scientist
// and his colleague, `thesu2`, followed by the saucer in the night sky and the
// date card of the 15th; and the officer's report and the launch, `thesu4`.
//
// The speeches are console text: each write begins with its line break, so it
// lands in the row below the one the text before it ended in, and scene 4
// goes on from where scene 3's text stopped although the screen is cleared in
// between. The cursor hands on row 23, column 66 to the credits of scene 5.
#include "screens.h"
#include "story/figures.h"

namespace nebulark {

namespace {

// One console write and the wait after it.
struct Speech {
    const char* text;
    int wait_ms;
};

// A row of the council is four blanks, the speaker's label padded to 15
// characters, a colon and a blank: each speech starts in column 22. Rows of
// more than 80 characters run on at column 1 of the next row; continuation
// rows are indented by 22 or 21 blanks.
constexpr Speech kCouncil[] = {
    // 83 characters: the last word, three letters, wraps onto row 3.
    {"\n    DR. ARVIND     : THE MATTER IS REALLY VERY SERIOUS - A GLOBAL LEVEL PROBLEM NOW", 200},
    {"\n    PROF. MEERA    : BUT WE MUST AGREE THAT IT IS OUR FAULT TOO", 200},
    {"\n                      WE HUMANS ARE CONTINUOUSLY DISTURBING THE PEACE", 200},
    {"\n    DR. ARVIND     : BUT WHAT NOW?", 200},
    {"\n    PROF. MEERA    : NOW IS THE BEST TIME TO TEST OUR"
     "\n                     EXTRA-TERRESTRIAL TERMINATOR",
     200},
    // The first row is 81 characters: its last blank wraps onto row 10 alone.
    {"\n    DR. ARVIND     : NO, IT IS READY IN THE LABORATORY, BUT THE EXPERIMENTS WITH "
     "\n                     IT ARE NOT FINISHED YET.............",
     10000},
};

// A row of the launch is a blank, the label, a blank, a colon and a blank.
// Writes that end in a line break leave an empty row before the next one.
constexpr Speech kLaunch[] = {
    // The tab after 13 blanks reaches column 17.
    {"\n MAJ. BOSE : THE U.F.O. HAS BEEN SPOTTED AT THE OUTSKIRTS OF"
     "\n             \tTHE CITY OF DELHI\n",
     5},
    {"\n DR. ARVIND : THERE IS NOTHING TO WAIT FOR, THE MISSION STARTS\n", 5},
    // 75 characters, then 12 blanks without a line break: five of them end
    // row 17 and seven begin row 18 before the last two words.
    {"\n MAJ. BOSE : SIR, THE TERMINATOR IS LOADED WITH \"SUPER PARMANU SHAKTI 2047\""
     "            NUCLEAR MISSILE\n",
     5},
    {"\n PROF. MEERA : THIS IS THE 100th YEAR OF OUR INDEPENDENCE, AND WE WILL FIGHT"
     "\n          TO SAVE THAT INDEPENDENCE ONCE AGAIN\n",
     5},
    {"\n DR. ARVIND : TODAY IS INDEPENDENCE DAY!!!!!!!!!!!!!!!!!!!!!!!!!!", 10000},
};

void speak(const Speech& speech) {
    cout << speech.text;
    delay(speech.wait_ms);
}

}  // namespace

void thesu2() {
    trace_screen("thesu2");

    setbkcolor(0);
    // The only placing of the cursor in the film: whatever was written before
    // (the loading counter, a quiz score), the council starts in row 2.
    gotoxy(1, 1);
    for (const Speech& speech : kCouncil) speak(speech);

    clearviewport();
    star_field();
    saucer_pass(7);
    clearviewport();

    date_card("15th  ");
}

void thesu4() {
    trace_screen("thesu4");

    for (const Speech& speech : kLaunch) speak(speech);
    clearviewport();
}

}  // namespace nebulark
