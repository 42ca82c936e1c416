// SPDX-License-Identifier: MIT
// console.cpp - console stream output: an 80 x 30 grid of 8 x 16 text cells
// drawn onto the graphics screen at the text cursor.
//
// Cells are in screen coordinates whatever the viewport, and opaque: each
// character paints its whole cell, the glyph in white (15) on colour 0, so a
// rewritten cell keeps nothing of what stood there. `cout` has no buffer:
// every character is drawn as it arrives. It is unit-buffered for the trace
// only: the flush at the end of each << operation turns what that operation
// wrote into one "console" event.
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string>

#include "draw/fonts.h"
#include "draw/painter.h"
#include "draw/screen_words.h"
#include "draw/state.h"
#include "platform.h"

namespace nebulark {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 30;
constexpr int kGotoRows = 25;  // gotoxy reaches only the first 25 rows
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kTabStop = 8;
constexpr std::uint8_t kConsoleColour = 15;

struct Cursor {
    int col = 1, row = 1;  // 1-based
};
Cursor g_cursor;
std::string g_unreported;  // written since the last "console" event

const detail::fonts::BitmapFont& cell_font() { return detail::fonts::kFont8x16; }

// Paints the cell under the cursor; codes the font lacks show as a blank cell.
void paint_cell(unsigned char c) {
    const std::uint8_t* glyph = cell_font().glyph(c);
    const int x0 = (g_cursor.col - 1) * kCellWidth, y0 = (g_cursor.row - 1) * kCellHeight;
    detail::Painter p(kConsoleColour, detail::screen_rect());
    for (int r = 0; r < kCellHeight; ++r) {
        const unsigned bits = glyph && r < cell_font().height ? glyph[r] : 0;
        p.bit_row(x0, y0 + r, bits, kCellWidth);
    }
    if (auto* listener = detail::drawing_listener()) listener->cell(g_cursor.col, g_cursor.row, static_cast<char>(c));
}

// The whole screen moves up one row of cells; the new bottom row is colour 0.
void scroll_up() {
    detail::Painter p(0, detail::screen_rect(), true);
    p.scroll_up(kCellHeight);
    if (auto* listener = detail::drawing_listener()) listener->scroll();
}

void next_row() {
    g_cursor.col = 1;
    if (++g_cursor.row > kRows) {
        scroll_up();
        g_cursor.row = kRows;
    }
}

void put(char ch) {
    g_unreported += ch;
    switch (ch) {
        case '\n':
            next_row();
            return;
        case '\r':
            g_cursor.col = 1;
            return;
        case '\t': {
            // Tab stops at columns 1, 9, 17, ...; past column 80 is the next row.
            const int next = (g_cursor.col - 1) / kTabStop * kTabStop + kTabStop + 1;
            if (next > kColumns) {
                next_row();
            } else {
                g_cursor.col = next;
            }
            return;
        }
        default:
            paint_cell(static_cast<unsigned char>(ch));
            if (++g_cursor.col > kColumns) next_row();
    }
}

void report() {
    if (g_unreported.empty()) return;
    detail::TraceEvent("console").str("s", g_unreported).num("row", g_cursor.row).num("col", g_cursor.col).emit();
    g_unreported.clear();
}

class ConsoleBuffer : public std::streambuf {
protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        put(traits_type::to_char_type(ch));
        return ch;
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) put(s[i]);
        return n;
    }

    int sync() override {
        report();
        return 0;
    }
};

ConsoleBuffer g_buffer;

}  // namespace

std::ostream cout(&g_buffer);
namespace {
[[maybe_unused]] const bool g_unit_buffered = (cout.setf(std::ios::unitbuf), true);
}  // namespace

void gotoxy(int column, int row) {
    report();
    detail::TraceEvent("gotoxy").num("col", column).num("row", row).emit();
    if (column < 1 || column > kColumns || row < 1 || row > kGotoRows) return;
    g_cursor.col = column;
    g_cursor.row = row;
}

int wherex() { return g_cursor.col; }
int wherey() { return g_cursor.row; }

namespace detail {

void reset_console() {
    g_unreported.clear();
    g_cursor = Cursor{};
    cout.clear();
    cout.setf(std::ios::unitbuf);
}

}  // namespace detail

}  // namespace nebulark
