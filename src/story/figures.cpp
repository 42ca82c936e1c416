// figures.cpp - the story film's shared figures: the slide, the saucer and its
// pass, the star field and the date card.
#include "story/figures.h"

namespace nebulark {

void slide(const char* text, int y, int from_x, int to_x, int wait_ms) {
    for (int x = from_x; x <= to_x; ++x) draw_erase(wait_ms, [&] { outtextxy(x, y, text); });
}

void saucer(int cx) {
    arc(cx, 52, 40, 140, 35);
    arc(cx, 12, 220, 320, 35);
    rectangle(cx - 35, 30, cx + 35, 34);
    line(cx, 30, cx, 34);
}

void saucer_pass(int wait_ms, int last_cx, SaucerStop stop) {
    for (int cx = 675; cx >= last_cx; --cx) {
        draw_erase(wait_ms, [cx] { saucer(cx); }, [&] {
            if (cx == stop.cx && stop.act) stop.act();
        });
    }
}

void star_field() {
    for (int j = 320; j < 5000; ++j) {
        // Two statements: the row is drawn from the generator before the column.
        const int y = random(j);
        const int x = random(j);
        putpixel(x, y, 15);
    }
}

void date_card(const char* day) {
    settextstyle(3, 0, 5);
    slide(day, 220, 0, 110, 1);
    outtextxy(110, 220, day);
    outtextxy(270, 220, "AUGUST,2047");
    delay(1500);
    clearviewport();
}

}  // namespace nebulark
