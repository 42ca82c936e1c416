// SPDX-License-Identifier: MIT
// card.cpp - drawing the menu card from its values.
#include "menus/card.h"

#include <cctype>

#include "screens.h"

namespace nebulark {

namespace {

int row_line(int r) { return 190 + 50 * r; }  // centre line of box row r
int row_text(int r) { return 175 + 50 * r; }  // top of the labels on row r

// Arc centres of the box ends, by column: the left end, then the right end.
constexpr int kBoxLeft[2] = {63, 398};
constexpr int kBoxRight[2] = {235, 565};

// The key a tap on an item stands for: its highlighted letter, or for an item
// without one (the opinion bar's answers) the first character of its label;
// 0 for an empty row.
int item_key(const char* keys, const char* label) {
    int key = 0;
    if (keys) {
        for (const char* k = keys; *k; ++k)
            if (*k != ' ') key = static_cast<unsigned char>(*k);
        return key;
    }
    while (label && *label == ' ') ++label;
    return label ? static_cast<unsigned char>(*label) : 0;
}

void draw_heading(const MenuCard& card, int script) {
    settextstyle(script, 0, 5);
    setcolor(card.heading_colour);
    outtextxy(180, 50, card.heading);
    // The black copy lies down and to the right, so the coloured one reads as
    // standing out of the page.
    setcolor(0);
    outtextxy(185, 55, card.heading);
}

void draw_boxes(const MenuCard& card) {
    setcolor(0);
    for (const Span& span : card.connectors)
        for (int r = 0; r < card.box_rows; ++r) line(span.from, row_line(r), span.to, row_line(r));
    const int columns = static_cast<int>(card.columns.size());
    for (int r = 0; r < card.box_rows; ++r) {
        for (int c = 0; c < columns; ++c) arc(kBoxLeft[c], row_line(r), 90, 270, 10);
        for (int c = 0; c < columns; ++c) arc(kBoxRight[c], row_line(r), 270, 90, 10);
    }
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < card.box_rows; ++r) {
            line(kBoxLeft[c], row_line(r) - 10, kBoxRight[c], row_line(r) - 10);
            line(kBoxLeft[c], row_line(r) + 10, kBoxRight[c], row_line(r) + 10);
            // A tap anywhere on the box, its rounded ends included.
            const MenuColumn& column = card.columns[static_cast<std::size_t>(c)];
            if (const int key = item_key(column.keys[r], column.labels[r]))
                tap_area(kBoxLeft[c] - 10, row_line(r) - 10, kBoxRight[c] + 10, row_line(r) + 10, key);
        }
    }
}

// Labels and key letters are drawn row by row, both columns of a row together.
void draw_texts(const MenuCard& card, bool keys) {
    settextstyle(8, 0, 1);
    for (int r = 0; r < 4; ++r) {
        setcolor(keys ? 15 : 0);
        if (card.row_pause_ms > 0) delay(card.row_pause_ms);
        for (const MenuColumn& column : card.columns) {
            const char* text = keys ? column.keys[r] : column.labels[r];
            if (text) outtextxy(keys ? column.key_x : column.label_x, row_text(r), text);
        }
    }
}

void draw_bottom_box(const MenuCard& card) {
    setcolor(0);
    arc(250, 400, 90, 270, 10);
    line(250, 390, 385, 390);
    line(250, 410, 385, 410);
    arc(385, 400, 270, 90, 10);
    settextstyle(8, 0, 1);
    if (card.bottom_label) outtextxy(273, 385, card.bottom_label);
    setcolor(15);
    if (card.bottom_key) outtextxy(274, 385, card.bottom_key);
    if (const int key = item_key(card.bottom_key, card.bottom_label)) tap_area(240, 390, 395, 410, key);
}

}  // namespace

void draw_card(const MenuCard& card) {
    const int script = installuserfont("tscr.CHR");
    setlinestyle(0, 0, 1);
    for (CardStep step : card.order) {
        switch (step) {
            case CardStep::heading:
                draw_heading(card, script);
                break;
            case CardStep::question:
                settextstyle(script, 0, 4);
                setcolor(0);
                if (card.question) outtextxy(20, 110, card.question);
                break;
            case CardStep::boxes:
                draw_boxes(card);
                break;
            case CardStep::labels:
                draw_texts(card, false);
                break;
            case CardStep::key_letters:
                draw_texts(card, true);
                break;
            case CardStep::bottom_box:
                draw_bottom_box(card);
                break;
            case CardStep::prompt:
                settextstyle(7, 0, 1);
                setcolor(0);
                outtextxy(card.prompt_x, 445, card.prompt);
                break;
        }
    }
}

int read_choice() {
    setcolor(0);
    const int key = getch();
    music(4);
    return key;
}

// Black on the sweep's black background, a thin solid line, the frame's solid
// light-blue fill and the complex font at size 1.
void menu_leaves_state() {
    setbkcolor(0);
    setlinestyle(0, 0, 1);
    setfillstyle(1, 9);
    settextstyle(8, 0, 1);
    setcolor(0);
}

bool dispatch(std::span<const MenuChoice> choices, int key) {
    for (const MenuChoice& choice : choices) {
        if (key != choice.letter && key != std::tolower(static_cast<unsigned char>(choice.letter))) continue;
        clearviewport();
        if (choice.cue) music(4);
        if (!choice.screen) return false;
        choice.screen();
        return true;
    }
    return true;
}

}  // namespace nebulark
