// menu.cpp - the main menu: eight topics in two columns and EXIT below.
#include "menus/card.h"
#include "screens.h"

namespace nebulark {

namespace {

constexpr MenuColumn kColumns[] = {
    {.label_x = 75,
     .key_x = 76,
     .labels = {"COSMO THEORY", "   GALAXY", "    STARS", "THE SOLAR SYS"},
     .keys = {"C", "   G", "    S", "T"}},
    {.label_x = 405,
     .key_x = 406,
     .labels = {"PLANET EARTH  ", "OTHER RESIDENT", " DIV IVEZEVIV", "     QUIZ"},
     // The story's H is placed by two blanks, not by the blank and D before it.
     .keys = {"P  ", "O", "  H", "     Q"}},
};

constexpr Span kConnectors[] = {{32, 50}, {245, 385}, {575, 608}};

constexpr CardStep kOrder[] = {
    CardStep::heading, CardStep::prompt,      CardStep::boxes,
    CardStep::labels,  CardStep::key_letters, CardStep::bottom_box,
};

constexpr MenuCard kCard = {
    .heading = "MAIN MENU",
    .heading_colour = 5,
    .columns = kColumns,
    .connectors = kConnectors,
    // The labels, then the key letters, come up two at a time.
    .row_pause_ms = 30,
    .bottom_label = "  EXIT",
    .bottom_key = "  E",
    .prompt = "press the highlighted character to access...",
    .order = kOrder,
};

}  // namespace

void menu() {
    trace_screen("menu");
    for (;;) {
        op();
        baground();
        draw_card(kCard);
        setcolor(0);
        const int key = getch();
        music(4);

        switch (key) {
            case 'C': case 'c':
                clearviewport();
                music(4);
                iother();
                break;
            case 'S': case 's':
                clearviewport();
                music(4);
                stars();
                break;
            case 'O': case 'o':
                clearviewport();
                music(4);
                other();
                break;
            case 'Q': case 'q':
                clearviewport();
                quiz();
                break;
            case 'E': case 'e':
                // The opinion bar clears the screen itself; nothing is drawn after it.
                exit2();
                exit(0);
            default:
                break;  // drawn again in full by the next pass
        }
    }
}

}  // namespace nebulark
