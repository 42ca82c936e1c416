// SPDX-License-Identifier: MIT
// readable_text_test.cpp - stroked text that a pupil reads on the 640 x 480
// screen: at every font and size, capitals and lower case tall enough, the
// openings of the letters (the eye of an e, the bowls of a B) still open, the
// caret drawn as a caret, and clipped text cut exactly at the viewport.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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


constexpr int kMinCapitals = 8;   // pixels, from the top to the bottom of a capital's box
constexpr int kMinLowerCase = 5;  // pixels, the box of a lower-case letter

struct Box {
    int left, top, right, bottom;
    int height() const { return bottom - top + 1; }
};

std::string what(int font, int size, char c) {
    return "font " + std::to_string(font) + " size " + std::to_string(size) + " '" + c + "'";
}

int px(int x, int y) { return detail::fb().px[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]; }

// The holes in the ink of a box: regions of colour 0 that no 4-connected path
// of colour 0 joins to the box's edge, the box a pixel larger than the ink on
// every side. Thin strokes are 8-connected, so a hole is an opening of the glyph.
int hole_count(Box ink) {
    const Box b = {ink.left - 1, ink.top - 1, ink.right + 1, ink.bottom + 1};
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1;
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    auto flood = [&](int sx, int sy) {
        std::vector<std::pair<int, int>> stack{{sx, sy}};
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const auto i = static_cast<std::size_t>(y * w + x);
            if (seen[i] || px(b.left + x, b.top + y) != 0) continue;
            seen[i] = 1;
            stack.insert(stack.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
        }
    };
    flood(0, 0);  // a corner of the margin, outside the ink
    int holes = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!seen[static_cast<std::size_t>(y * w + x)] && px(b.left + x, b.top + y) == 0) {
                flood(x, y);
                ++holes;
            }
        }
    return holes;
}

class ReadableText : public test::PlatformTest {
protected:
    // The box of one glyph of a font at a size, from the trace.
    static Box glyph_box(int font, int size, char c) {
        detail::reset_graphics();
        settextstyle(font, 0, size);
        trace().clear();
        const char s[2] = {c, 0};
        outtextxy(100, 100, s);
        const auto box = test::parse_event(trace().back()).array("box");
        return {static_cast<int>(box[0]), static_cast<int>(box[1]), static_cast<int>(box[2]),
                static_cast<int>(box[3])};
    }
};

// Every stroked font at every size: no size is too small to read, whatever
// screen uses it, the new ones included.
TEST_F(ReadableText, EveryFontAndSizeIsTallEnoughToRead) {
    std::vector<std::string> faults;
    for (int font = 1; font <= 10; ++font) {
        for (int size = 1; size <= 10; ++size) {
            for (char c = 'A'; c <= 'z'; ++c) {
                if (!std::isalpha(static_cast<unsigned char>(c))) continue;
                const int least = std::isupper(static_cast<unsigned char>(c)) ? kMinCapitals : kMinLowerCase;
                const int h = glyph_box(font, size, c).height();
                if (h < least) faults.push_back(what(font, size, c) + " " + std::to_string(h) + " px");
            }
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// A size is never smaller than the one below it, across or along the text.
TEST_F(ReadableText, LargerSizesAreNeverSmaller) {
    const char* sample = "THE NEBULARK press any key";
    for (int font = 1; font <= 10; ++font) {
        int width = 0, height = 0, capital = 0;
        for (int size = 1; size <= 10; ++size) {
            SCOPED_TRACE(what(font, size, 'H'));
            const int h = glyph_box(font, size, 'H').height();
            settextstyle(font, 0, size);
            EXPECT_GE(textwidth(sample), width);
            EXPECT_GE(textheight(sample), height);
            EXPECT_GE(h, capital);
            width = textwidth(sample);
            height = textheight(sample);
            capital = h;
        }
    }
}

// The openings of a letter stay open: at every font and size, each letter of
// the fixture keeps at least as many enclosed blank regions as it has
// openings. Strokes drawn side by side that run together fill them (a
// triple-stroked e at size 1 is a blot with no eye).
TEST_F(ReadableText, OpeningsOfTheLettersStayOpen) {
    struct Letter {
        char c;
        int openings;
    };
    const Letter letters[] = {{'e', 1}, {'a', 1}, {'o', 1}, {'d', 1}, {'B', 2}, {'8', 2}, {'R', 1}, {'g', 1}};
    std::vector<std::string> faults;
    for (int font = 1; font <= 10; ++font) {
        for (int size = 1; size <= 10; ++size) {
            for (const Letter& l : letters) {
                const int holes = hole_count(glyph_box(font, size, l.c));
                if (holes < l.openings) faults.push_back(what(font, size, l.c) + " " + std::to_string(holes) + " open");
            }
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// "10^14": the caret is an inverted V in the upper part of the capitals, its
// two feet on its lowest row; an up arrow would run down to the baseline on
// one middle pixel.
TEST_F(ReadableText, CaretIsACaret) {
    for (int font = 1; font <= 10; ++font) {
        for (int size = 1; size <= 10; ++size) {
            SCOPED_TRACE(what(font, size, '^'));
            const Box capital = glyph_box(font, size, 'H');
            const Box caret = glyph_box(font, size, '^');
            EXPECT_LT(caret.bottom, capital.top + 2 * capital.height() / 3);
            EXPECT_GE(caret.right - caret.left, 2);
            EXPECT_NE(px(caret.left, caret.bottom), 0);
            EXPECT_NE(px(caret.right, caret.bottom), 0);
            EXPECT_EQ(px((caret.left + caret.right) / 2, caret.bottom), 0);
        }
    }
}

// The presentation's small texts at 1x: no letter touches the letters before
// it. Each letter's own pixels (those the text gains when the letter is
// added) keep at least one blank pixel, in all eight directions, from the
// pixels of the text before it; a letter drawn into its neighbour (M into A,
// a leaning T into the S before it) fails.
TEST_F(ReadableText, LettersOfTheSmallTextsStayApart) {
    struct Case {
        int font, size;
        const char* s;
    };
    const Case cases[] = {
        {7, 1, "STAR IS BORN WITH INNER ILLUMINATED CORE OF HYDROGEN"},
        {7, 1, "PROTOSTAR IS FORMED - CLOUD OF  HYDROGEN GAS"},
        {7, 1, "CONTRACTING INNER HYDROGEN CORE & EXPANDING He CORE"},
        {7, 1, "CRUST MANTLE CORE SURFACE"},
        {7, 1, "MESSAGE RECEIVED AT THE ISRO (INDIAN SPACE REASEARCH ORGANISATION)"},
        {7, 1, "we are here to destroy the people of the earth, the scum"},
        {7, 1, "press the highlighted character to access"},
        {7, 2, "Pluto 1.49 * 10^14 Km 9.46 * 10^12 Km"},
        {7, 2, "VERY POOR , YOU NEED A THOROUGH STUDY OF THE TEXT"},
        {7, 2, "The galaxy closest to Milky Way is Andromeda Nebula"},
        {3, 1, "WE KNOW THAT WE ARE NOT ALONE IN THIS UNIVERSE"},
        {3, 1, "AND THE PRIDE OF INDIAN NAVAL TECHNOLOGY IS DESTROYED"},
        {2, 5, "MOONS 00 01 02 12 16 05 TIME TAKEN 24037H 10.14H REVELUTION"},
        {2, 5, "Universe was a compact point mass before big bang.After the explosion"},
    };
    constexpr int kX = 4, kY = 100;
    auto ink_of = [](int font, int size, const std::string& s) {
        detail::reset_graphics();
        settextstyle(font, 0, size);
        outtextxy(kX, kY, s.c_str());
        return detail::fb().px;
    };
    std::vector<std::string> faults;
    for (const Case& c : cases) {
        const std::string s = c.s;
        for (std::size_t i = 1; i < s.size(); ++i) {
            if (s[i] == ' ') continue;
            const auto before = ink_of(c.font, c.size, s.substr(0, i));
            const auto with = ink_of(c.font, c.size, s.substr(0, i + 1));
            bool own = false, touches = false;
            for (int y = kY; y < kY + 40; ++y)
                for (int x = kX; x < SCREEN_WIDTH - 1; ++x) {
                    const auto at = static_cast<std::size_t>(y * SCREEN_WIDTH + x);
                    if (with[at] == 0 || before[at] != 0) continue;
                    own = true;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            touches = touches || before[static_cast<std::size_t>((y + dy) * SCREEN_WIDTH + x + dx)] != 0;
                }
            if (!own || touches)
                faults.push_back(what(c.font, c.size, s[i]) + " at " + std::to_string(i) + " of \"" + s + '"');
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// Text in a clipping viewport is the same text drawn on the whole screen, cut
// at the viewport's edges: every stroke that crosses an edge, in any
// direction, keeps its pixels inside and loses those outside.
TEST_F(ReadableText, ClippedTextIsTheWholeTextCutAtTheViewport) {
    struct Case {
        int font, dir, size, x, y;
    };
    const Case cases[] = {{8, 0, 1, -7, 3}, {7, 0, 2, -30, -9}, {1, 1, 3, 5, -40}, {4, 0, 4, -50, 12},
                          {5, 1, 1, -3, -20}, {3, 0, 5, -101, -17}};
    const char* s = "Wavy /\\ lines: gyS8@&%";
    const int left = 200, top = 150, right = 330, bottom = 175;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "font " << c.font << " dir " << c.dir << " size " << c.size);
        detail::reset_graphics();
        settextstyle(c.font, c.dir, c.size);
        outtextxy(left + c.x, top + c.y, s);
        auto whole = detail::fb().px;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (x < left || x > right || y < top || y > bottom) {
                    whole[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] = 0;
                }
        detail::reset_graphics();
        setviewport(left, top, right, bottom, 1);
        settextstyle(c.font, c.dir, c.size);
        outtextxy(c.x, c.y, s);
        EXPECT_TRUE(detail::fb().px == whole);
        EXPECT_NE(std::count(whole.begin(), whole.end(), 15), 0);
    }
}

}  // namespace
}  // namespace nebulark
