// SPDX-License-Identifier: MIT
// textpage.cpp - drawing a text page from its parameters.
#include "topics/textpage.h"

#include "screens.h"

namespace nebulark {

void show_text_page(const TextPage& page) {
    if (page.clear_first) clearviewport();
    baground();

    // The heading takes the black the frame leaves.
    settextstyle(page.heading_font, 0, page.heading_size);
    outtextxy(page.heading_x, page.heading_y, page.heading);

    settextstyle(page.body_font, 0, page.body_size);
    setcolor(0);
    for (int i = 0; i < page.rows; ++i) {
        // Row i starts i * row_width characters after `text`: with a width of 48, row 2 is at
        // offset 96 and, by default, at y = 130.
        outtextxy(page.left, page.top + page.step * i, page.text + i * page.row_width);
        if (page.row_delay_ms > 0) delay(page.row_delay_ms);
    }

    if (page.panel) {
        setviewport(page.panel->left, page.panel->top, page.panel->right, page.panel->bottom, 1);
        clearviewport();
        if (page.picture) page.picture();
    }

    if (page.pulse) {
        while (!kbhit()) page.pulse();
        // kbhit() only tests for the key, so without this read it stays waiting for the caller's
        // next getch().
        if (page.read_key) getch();
    } else {
        getch();
    }

    // This has to follow the last pulse, which draws in panel coordinates, and precede the ending,
    // where clearviewport() would otherwise clear the panel alone.
    if (page.panel) graphdefaults();

    switch (page.ending) {
        case Ending::wipe_and_clear:
            close();
            clearviewport();
            break;
        case Ending::clear:
            clearviewport();
            break;
        case Ending::wipe:
            close();
            break;
        case Ending::none:
            break;
    }
}

}  // namespace nebulark
