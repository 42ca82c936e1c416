// SPDX-License-Identifier: MIT
// console_test.cpp - the console text grid: cursor moves, tabs, wrapping,
// scrolling, opaque cells and what the trace says of them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "draw/fonts.h"
#include "draw/framebuffer.h"
#include "draw/state.h"
#include "platform.h"
#include "support/harness.h"
#include "support/platform_fixture.h"

namespace nebulark {
namespace {


int px(int x, int y) { return detail::fb().px[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]; }

// What the cell at (col, row), 1-based, should hold for character c.
bool cell_shows(int col, int row, char c) {
    const std::uint8_t* glyph = detail::fonts::kFont8x16.glyph(static_cast<unsigned char>(c));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool on = glyph && ((glyph[y] >> (7 - x)) & 1);
            if (px((col - 1) * 8 + x, (row - 1) * 16 + y) != (on ? 15 : 0)) return false;
        }
    return true;
}


std::vector<test::Event> events(const std::string& ev) {
    std::vector<test::Event> out;
    for (const auto& line : test::PlatformTest::trace()) {
        auto e = test::parse_event(line);
        if (e.ev() == ev) out.push_back(std::move(e));
    }
    return out;
}

class Console : public test::PlatformTest {
protected:
    static void expect_cursor(int col, int row) {
        EXPECT_EQ(wherex(), col);
        EXPECT_EQ(wherey(), row);
    }
};

// ---- Cursor movement --------------------------------------------------------------

TEST_F(Console, TabMovesToTheNextColumnOnePastAMultipleOf8) {
    struct Case {
        int from, col, row;  // row 1 is where the tab starts
    };
    const Case cases[] = {{1, 9, 1}, {2, 9, 1}, {8, 9, 1}, {9, 17, 1}, {57, 65, 1}, {72, 73, 1},
                          {73, 1, 2}, {80, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        gotoxy(c.from, 1);
        cout << '\t';
        expect_cursor(c.col, c.row);
    }
    // A tab moves the cursor only: the cells it passes keep what they hold.
    gotoxy(1, 3);
    cout << "abcdef";
    gotoxy(2, 3);
    cout << "\tX";
    EXPECT_TRUE(cell_shows(2, 3, 'b'));
    EXPECT_TRUE(cell_shows(6, 3, 'f'));
    EXPECT_TRUE(cell_shows(9, 3, 'X'));
}

TEST_F(Console, LineBreaksAndColumn80StartTheNextRow) {
    gotoxy(79, 3);
    cout << "abc";
    EXPECT_TRUE(cell_shows(79, 3, 'a'));
    EXPECT_TRUE(cell_shows(80, 3, 'b'));
    EXPECT_TRUE(cell_shows(1, 4, 'c'));
    expect_cursor(2, 4);

    gotoxy(40, 10);
    cout << "x\ny";
    EXPECT_TRUE(cell_shows(40, 10, 'x'));
    EXPECT_TRUE(cell_shows(1, 11, 'y'));
    expect_cursor(2, 11);

    // A row of 85 characters goes on in the next row.
    gotoxy(1, 12);
    cout << std::string(80, '=') << "tail!";
    EXPECT_TRUE(cell_shows(80, 12, '='));
    EXPECT_TRUE(cell_shows(5, 13, '!'));
    expect_cursor(6, 13);
}

// Rows 26 to 30 are reached by output only; moving below row 30 scrolls the
// whole screen, graphics and all, up by 16 pixels and blanks the new bottom row.
TEST_F(Console, MovingBelowRow30ScrollsTheWholeScreenUp) {
    putpixel(100, 20, 12);  // row 2 of the cells
    putpixel(200, 470, 9);  // in row 30
    gotoxy(1, 25);
    cout << "\n\n\n\n\n";
    expect_cursor(1, 30);
    cout << "B";
    cout << '\n';
    expect_cursor(1, 30);
    EXPECT_TRUE(cell_shows(1, 29, 'B'));
    EXPECT_EQ(px(100, 4), 12);
    EXPECT_EQ(px(100, 20), 0);
    EXPECT_EQ(px(200, 454), 9);
    for (int y = 464; y < 480; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) ASSERT_EQ(px(x, y), 0) << x << "," << y;

    // A character in column 80 of row 30 scrolls as well.
    gotoxy(1, 25);
    cout << "\n\n\n\n\n";
    gotoxy(80, 25);
    cout << "\n\n\n\n\n" << std::string(79, ' ') << "Z";
    expect_cursor(1, 30);
    EXPECT_TRUE(cell_shows(80, 29, 'Z'));
}

TEST_F(Console, GotoxyOutsideTheWindowLeavesTheCursor) {
    struct Case {
        int col, row;
        bool moves;
    };
    const Case cases[] = {{1, 1, true},   {80, 25, true},  {0, 5, false},  {81, 5, false},
                          {5, 0, false},  {5, 26, false},  {5, 30, false}, {-1, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        gotoxy(10, 10);
        gotoxy(c.col, c.row);
        expect_cursor(c.moves ? c.col : 10, c.moves ? c.row : 10);
        const auto moves = events("gotoxy");
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.back().num("col"), c.col);
        EXPECT_EQ(moves.back().num("row"), c.row);
    }
    detail::reset_console();
    expect_cursor(1, 1);
}

// ---- Cells ------------------------------------------------------------------------------

// Each character paints its whole cell at once, without waiting for a line
// break: glyph in white on colour 0, nothing outside the cell, nothing left of
// what stood there before.
TEST_F(Console, CellsAreOpaqueAndShowAtOnce) {
    detail::fb().px.fill(4);
    gotoxy(3, 2);
    cout << "A";
    EXPECT_TRUE(cell_shows(3, 2, 'A'));
    int red = 0;
    for (auto p : detail::fb().px) red += p == 4;
    EXPECT_EQ(red, SCREEN_WIDTH * 480 - 8 * 16);

    gotoxy(3, 2);
    cout << "-";
    EXPECT_TRUE(cell_shows(3, 2, '-'));
    gotoxy(3, 2);
    cout << '\x01';  // a code the font has no glyph for: a blank cell
    EXPECT_TRUE(cell_shows(3, 2, ' '));
}

TEST_F(Console, CellsIgnoreTheViewport) {
    setviewport(100, 100, 300, 300, 1);
    gotoxy(1, 1);
    cout << "X";
    EXPECT_TRUE(cell_shows(1, 1, 'X'));
}

// Integers are written as the screens write them to standard output, and each
// << is one "console" event with the cursor after it.
TEST_F(Console, IntegersAndStringsWriteAlike) {
    gotoxy(40, 21);
    cout << "1234 -56";
    const auto as_string = detail::fb().px;
    detail::reset_graphics();
    test::PlatformTest::trace().clear();
    gotoxy(40, 21);
    cout << 1234 << ' ' << -56;
    EXPECT_TRUE(detail::fb().px == as_string);

    const auto writes = events("console");
    ASSERT_EQ(writes.size(), 3u);
    const std::array<std::string, 3> texts = {"1234", " ", "-56"};
    const std::array<int, 3> cols = {44, 45, 48};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].str("s"), texts[i]);
        EXPECT_EQ(writes[i].num("row"), 21);
        EXPECT_EQ(writes[i].num("col"), cols[i]);
    }
}

TEST_F(Console, WritingTakesDrawingTime) {
    detail::set_draw_rate(1e9);  // one nanosecond a pixel
    cout << "AB";
    EXPECT_EQ(detail::now_ns(), 2 * 8 * 16);
}

}  // namespace
}  // namespace nebulark
