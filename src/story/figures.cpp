// SPDX-License-Identifier: MIT
// figures.cpp - the story film's shared figures: the slide, the caption, the
// title card, the saucer and its pass, the star field and the date card.
#include "story/figures.h"

namespace nebulark {

void slide(const char* text, int y, int from_x, int to_x, int wait_ms) {
    for (int x = from_x; x <= to_x; ++x) draw_erase_white(wait_ms, [&] { outtextxy(x, y, text); });
    outtextxy(to_x, y, text);
}

void caption(int font, std::initializer_list<CaptionLine> lines, int hold_ms) {
    settextstyle(font, 0, 1);
    for (const CaptionLine& l : lines) outtextxy(l.x, l.y, l.text);
    delay(hold_ms);
    clearviewport();
}

void title_card(const char* text) {
    settextstyle(2, 0, 9);
    slide(text, 240, -100, 20, 0);
    delay(3000);
    clearviewport();
}

void saucer(int cx) {
    arc(cx, 52, 40, 140, 35);
    arc(cx, 12, 220, 320, 35);
    rectangle(cx - 35, 30, cx + 35, 34);
    line(cx, 30, cx, 34);
}

void saucer_pass(int wait_ms, int last_cx, SaucerStop stop) {
    for (int cx = 675; cx >= last_cx; --cx) {
        draw_erase_white(wait_ms, [cx] { saucer(cx); }, [&] {
            if (cx == stop.cx && stop.act) stop.act();
        });
    }
}

void star_field() { star_field({.first = 320, .last = 4999}); }

void date_card(const char* day) {
    settextstyle(3, 0, 5);
    slide(day, 220, 0, 110, 1);
    outtextxy(270, 220, "AUGUST,2047");
    delay(1500);
    clearviewport();
}

}  // namespace nebulark
