// SPDX-License-Identifier: MIT
// text_test.cpp - outtextxy, the text style, the measures of text and the
// places where the presentation's longest texts must fit.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <optional>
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


struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << '[' << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ']';
}

int px(int x, int y) { return detail::fb().px[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]; }

// The smallest box holding every pixel that is not colour 0.
std::optional<Box> ink_box() {
    std::optional<Box> box;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            if (px(x, y) == 0) continue;
            if (!box) box = Box{x, y, x, y};
            box->left = std::min(box->left, x);
            box->right = std::max(box->right, x);
            box->top = std::min(box->top, y);
            box->bottom = std::max(box->bottom, y);
        }
    }
    return box;
}

int ink_outside(int l, int t, int r, int b) {
    int n = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) n += px(x, y) != 0 && (x < l || x > r || y < t || y > b);
    return n;
}


class Text : public test::PlatformTest {
protected:

    // Draws one text and returns its trace event.
    static test::Event draw(int x, int y, const std::string& s) {
        trace().clear();
        outtextxy(x, y, s.c_str());
        EXPECT_EQ(trace().size(), 1u);
        return test::parse_event(trace().back());
    }

    static std::optional<Box> box_of(const test::Event& e) {
        if (e.is_null("box")) return std::nullopt;
        const auto b = e.array("box");
        EXPECT_EQ(b.size(), 4u);
        return Box{static_cast<int>(b[0]), static_cast<int>(b[1]), static_cast<int>(b[2]), static_cast<int>(b[3])};
    }

    static std::optional<Box> box_of_text(int font, int dir, int size, int x, int y, const std::string& s) {
        settextstyle(font, dir, size);
        return box_of(draw(x, y, s));
    }
};

// ---- The box in the trace ---------------------------------------------------------

// The traced box is exactly the extent of what the text drew, in every font and
// both directions, also when part of it is blank or when it is drawn inside a viewport.
TEST_F(Text, TracedBoxIsTheExtentOfThePixelsDrawn) {
    struct Case {
        int font, dir, size, x, y;
        const char* s;
    };
    std::vector<Case> cases = {
        {0, 0, 1, 10, 10, "Ag|_"},  {0, 0, 3, 7, 300, "  Wq"},   {0, 1, 2, 300, 20, "Vertical"},
        {7, 1, 2, 100, 100, "Ascript"}, {8, 1, 1, 500, 10, "THE NEBULARK"}, {2, 0, 5, 5, 90, "   58*  1427*"},
    };
    for (int font = 1; font <= 10; ++font) {
        cases.push_back({font, 0, 1, 20, 30, "Jgy{}"});
        cases.push_back({font, 0, 4, 3, 200, " (Qp@"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "font " << c.font << " dir " << c.dir << " size " << c.size << " \"" << c.s << '"');
        detail::reset_graphics();
        const auto traced = box_of_text(c.font, c.dir, c.size, c.x, c.y, c.s);
        ASSERT_TRUE(traced.has_value());
        EXPECT_EQ(*traced, *ink_box());
    }

    // Viewport coordinates become screen coordinates in the box.
    detail::reset_graphics();
    setviewport(100, 50, 400, 300, 1);
    const auto traced = box_of_text(8, 0, 1, 10, 10, "VIEW");
    ASSERT_TRUE(traced.has_value());
    EXPECT_EQ(*traced, *ink_box());
    EXPECT_GE(traced->left, 110);
    EXPECT_GE(traced->top, 60);
}

// A text drawn again, or drawn wholly outside the clip, is not laid out anew:
// it still draws the same pixels and charges them, and a text outside the
// clip draws and charges nothing and still traces the box it would have.
TEST_F(Text, RedrawnAndClippedAwayTextsKeepTheirPixelsAndBoxes) {
    struct Case {
        int font, dir, size;
        const char* s;
    };
    const Case cases[] = {{10, 0, 6, "        N"}, {7, 0, 1, "press any key"}, {0, 0, 2, "Bitmap"}, {3, 1, 2, "Up"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        detail::reset_graphics();
        const auto start = detail::fb().writes;
        const auto first = box_of_text(c.font, c.dir, c.size, 200, 150, c.s);
        ASSERT_TRUE(first.has_value());
        const auto drawn = detail::fb().px;
        const auto writes = detail::fb().writes - start;
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(box_of_text(c.font, c.dir, c.size, 200, 150, c.s), first);
            EXPECT_EQ(detail::fb().px, drawn);
        }
        EXPECT_EQ(detail::fb().writes - start, 3 * writes);

        // Moved off every edge of the screen, then off a clipping viewport.
        const int shifts[][2] = {{-1000, 0}, {1000, 0}, {0, -700}, {0, 700}};
        for (const auto& shift : shifts) {
            detail::reset_graphics();
            const auto before = detail::fb().writes;
            const auto moved = box_of_text(c.font, c.dir, c.size, 200 + shift[0], 150 + shift[1], c.s);
            ASSERT_TRUE(moved.has_value());
            EXPECT_EQ(*moved, (Box{first->left + shift[0], first->top + shift[1], first->right + shift[0],
                                   first->bottom + shift[1]}));
            EXPECT_FALSE(ink_box().has_value());
            EXPECT_EQ(detail::fb().writes, before);
        }
        detail::reset_graphics();
        setviewport(first->right + 1, 0, 639, 479, 1);
        const auto beside = box_of_text(c.font, c.dir, c.size, 200 - (first->right + 1), 150, c.s);
        EXPECT_EQ(beside, first);
        EXPECT_FALSE(ink_box().has_value());
    }
}

TEST_F(Text, TextsThatDrawNothingHaveANullBox) {
    for (int font : {0, 3, 8}) {
        SCOPED_TRACE(font);
        settextstyle(font, 0, 2);
        for (const char* s : {"", "    ", "\t", "\t \t"}) {
            const auto e = draw(50, 50, s);
            EXPECT_TRUE(e.is_null("box")) << '"' << s << '"';
        }
    }
    EXPECT_FALSE(ink_box().has_value());
}

// ---- Where a text stands ------------------------------------------------------------

// "H" has no part outside its glyph cell in any face. In the text's own frame
// (u along it from its start, v across it from its top) its ink lies within
// 0..textwidth and 0..textheight; at most it touches the first pixel of the
// next cell. Direction 1 turns that frame, with the cell's top-left corner at
// (x, y) all the same.
TEST_F(Text, TopLeftCornerOfTheCellIsAtTheAnchor) {
    for (int font = 0; font <= 10; ++font) {
        for (int size : {1, 4, 10}) {
            for (int dir : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "font " << font << " size " << size << " dir " << dir);
                detail::reset_graphics();
                settextstyle(font, dir, size);
                const int along = textwidth("HH"), across = textheight("HH");
                const auto box = box_of(draw(100, 90, "HH"));
                ASSERT_TRUE(box.has_value());
                Box own = *box;  // u left..right, v top..bottom
                if (dir == 0) {
                    own = {box->left - 100, box->top - 90, box->right - 100, box->bottom - 90};
                } else {
                    own = {90 + along - 1 - box->bottom, box->left - 100, 90 + along - 1 - box->top, box->right - 100};
                }
                EXPECT_GE(own.left, 0) << own;
                EXPECT_GE(own.top, 0) << own;
                EXPECT_LE(own.right, along) << own;
                EXPECT_LE(own.bottom, across) << own;
                // The ink fills most of the cell along the text, so the cell is not
                // simply oversized.
                EXPECT_GT(own.width() * 2, along);
            }
        }
    }
}

// Direction 1 is the horizontal text turned a quarter counter-clockwise: it
// reads from bottom to top, the tops of the letters facing left. For the bitmap
// font the turned picture is exact, pixel for pixel.
TEST_F(Text, DirectionOneTurnsTheTextCounterClockwise) {
    settextstyle(0, 0, 2);
    const int length = textwidth("Fg"), height = textheight("Fg");
    outtextxy(10, 10, "Fg");
    std::vector<int> flat;
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < length; ++u) flat.push_back(px(10 + u, 10 + v));
    detail::reset_graphics();
    settextstyle(0, 1, 2);
    outtextxy(300, 100, "Fg");
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < length; ++u)
            ASSERT_EQ(px(300 + v, 100 + length - 1 - u), flat[static_cast<std::size_t>(v * length + u)])
                << "u " << u << " v " << v;

    // Stroked: the box turns the same way, and the first letter is the lowest.
    for (int font : {1, 7, 8}) {
        SCOPED_TRACE(font);
        detail::reset_graphics();
        const auto flat_box = box_of_text(font, 0, 2, 50, 60, "Ly.");
        settextstyle(font, 1, 2);
        const int len = textwidth("Ly.");
        const auto turned = box_of_text(font, 1, 2, 400, 100, "Ly.");
        ASSERT_TRUE(flat_box && turned);
        EXPECT_EQ(turned->left - 400, flat_box->top - 60);
        EXPECT_EQ(turned->right - 400, flat_box->bottom - 60);
        EXPECT_EQ(turned->top - 100, len - 1 - (flat_box->right - 50));
        EXPECT_EQ(turned->bottom - 100, len - 1 - (flat_box->left - 50));
        const auto first = box_of_text(font, 1, 2, 400, 100, "L  ");
        const auto last = box_of_text(font, 1, 2, 400, 100, "  .");
        ASSERT_TRUE(first && last);
        EXPECT_GT(first->top, last->bottom);
    }
}

// ---- The text style -------------------------------------------------------------------

TEST_F(Text, FontOutside0To10IsTheBitmapFontAtSize1) {
    settextstyle(0, 0, 1);
    outtextxy(20, 20, "Ab9");
    const auto reference = detail::fb().px;
    for (int font : {11, 99, -1}) {
        SCOPED_TRACE(font);
        detail::reset_graphics();
        settextstyle(font, 0, 7);
        EXPECT_EQ(textwidth("Ab9"), 24);
        EXPECT_EQ(textheight("Ab9"), 8);
        const auto e = draw(20, 20, "Ab9");
        EXPECT_EQ(e.num("font"), 0);
        EXPECT_EQ(e.num("size"), 1);
        EXPECT_TRUE(detail::fb().px == reference);
    }
}

TEST_F(Text, SizesAreHeldTo1To10) {
    struct Case {
        int asked, held;
    };
    for (const Case c : {Case{0, 1}, Case{-4, 1}, Case{11, 10}, Case{1000, 10}}) {
        for (int font : {0, 6}) {
            SCOPED_TRACE(testing::Message() << "font " << font << " size " << c.asked);
            settextstyle(font, 0, c.held);
            const int width = textwidth("Size"), height = textheight("Size");
            settextstyle(font, 0, c.asked);
            EXPECT_EQ(textwidth("Size"), width);
            EXPECT_EQ(textheight("Size"), height);
            EXPECT_EQ(draw(0, 0, "Size").num("size"), c.held);
        }
    }
}

// The bitmap font: each pixel of the 8 x 8 glyph becomes a size x size block.
TEST_F(Text, BitmapFontScalesByWholePixels) {
    setcolor(14);
    settextstyle(0, 0, 3);
    outtextxy(5, 7, "A");
    const std::uint8_t* rows = detail::fonts::kFont8x8.glyph('A');
    ASSERT_NE(rows, nullptr);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool on = (rows[y / 3] >> (7 - x / 3)) & 1;
            ASSERT_EQ(px(5 + x, 7 + y), on ? 14 : 0) << x << "," << y;
        }
    EXPECT_EQ(ink_outside(5, 7, 28, 30), 0);
}

// At size 1 (the text rows of most pages) each glyph row is its bits; cut by
// each edge of a clipping viewport, only the bits inside it are written and
// charged, and the box is still the whole text's.
TEST_F(Text, BitmapTextAtSize1IsItsGlyphBitsCutByTheViewport) {
    const std::string s = "Ag|_M";
    constexpr int kLeft = 100, kTop = 100, kRight = 300, kBottom = 200;
    struct Case {
        int x, y;  // in the viewport
    };
    for (const Case c : {Case{-13, 40}, Case{-3, -3}, Case{182, 40}, Case{197, 90}, Case{60, -5}, Case{60, 96}, Case{50, 50}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        detail::reset_graphics();
        setviewport(kLeft, kTop, kRight, kBottom, 1);
        setcolor(11);
        settextstyle(0, 0, 1);
        auto expected = detail::fb().px;  // all colour 0 after the reset
        std::optional<Box> whole;
        std::uint64_t inside = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const std::uint8_t* rows = detail::fonts::kFont8x8.glyph(static_cast<unsigned char>(s[i]));
            for (int r = 0; r < 8; ++r)
                for (int b = 0; b < 8; ++b) {
                    if (!((rows[r] >> (7 - b)) & 1)) continue;
                    const int x = kLeft + c.x + 8 * static_cast<int>(i) + b, y = kTop + c.y + r;
                    if (!whole) whole = Box{x, y, x, y};
                    whole = Box{std::min(whole->left, x), std::min(whole->top, y), std::max(whole->right, x),
                                std::max(whole->bottom, y)};
                    if (x < kLeft || x > kRight || y < kTop || y > kBottom) continue;
                    expected[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] = 11;
                    ++inside;
                }
        }
        const auto start = detail::fb().writes;
        EXPECT_EQ(box_of(draw(c.x, c.y, s)), whole);
        EXPECT_EQ(detail::fb().writes - start, inside);
        EXPECT_TRUE(detail::fb().px == expected);
    }
}

// Text takes the current colour (modulo 16) and ignores the line style: a
// dotted thick line style draws the same thin solid strokes.
TEST_F(Text, DrawnInTheCurrentColourNeverInTheLineStyle) {
    settextstyle(8, 0, 2);
    setcolor(15);
    outtextxy(30, 40, "Wave");
    const auto solid = detail::fb().px;
    detail::reset_graphics();
    settextstyle(8, 0, 2);
    setlinestyle(1, 0, 3);
    setcolor(20);
    const auto e = draw(30, 40, "Wave");
    EXPECT_EQ(e.num("color"), 4);
    for (std::size_t i = 0; i < solid.size(); ++i) {
        ASSERT_EQ(detail::fb().px[i], solid[i] ? 4 : 0) << "pixel " << i % SCREEN_WIDTH << "," << i / SCREEN_WIDTH;
    }
}

TEST_F(Text, TraceRecordsTheCallAndItsStyle) {
    setcolor(13);
    settextstyle(7, 1, 3);
    detail::set_draw_rate(1'000'000);
    const double before = detail::now_ms();
    const auto e = draw(-5, 470, "press\tkey");
    EXPECT_GT(detail::now_ms(), before);  // drawing took time ...
    EXPECT_EQ(e.t(), before);             // ... and the event is stamped with its start
    EXPECT_EQ(e.ev(), "text");
    EXPECT_EQ(e.num("x"), -5);
    EXPECT_EQ(e.num("y"), 470);
    EXPECT_EQ(e.str("s"), "press\tkey");
    EXPECT_EQ(e.num("font"), 7);
    EXPECT_EQ(e.num("dir"), 1);
    EXPECT_EQ(e.num("size"), 3);
    EXPECT_EQ(e.num("color"), 13);
}

// A tab (or any code outside 32..126) draws nothing and takes a blank's width.
TEST_F(Text, TabDrawsNothingAndAdvancesLikeABlank) {
    for (int font : {0, 5, 7}) {
        SCOPED_TRACE(font);
        settextstyle(font, 0, 2);
        EXPECT_EQ(textwidth("\tA"), textwidth(" A"));
        const auto tab = box_of(draw(40, 40, "\tA\x01Z"));
        const auto blank = box_of(draw(40, 40, " A Z"));
        EXPECT_EQ(tab, blank);
    }
}

// Each code draws its own glyph: a minus is a flat stroke and a bar an upright
// one in every font, which a table shifted by one code would not give.
TEST_F(Text, GlyphsStandAtTheirCodes) {
    for (int font = 0; font <= 10; ++font) {
        SCOPED_TRACE(font);
        const auto minus = box_of_text(font, 0, 4, 100, 100, "-");
        const auto bar = box_of_text(font, 0, 4, 100, 100, "|");
        ASSERT_TRUE(minus && bar);
        EXPECT_GE(minus->width(), 3 * minus->height());
        EXPECT_GE(bar->height(), 3 * bar->width());
    }
}

TEST_F(Text, EveryStrokedFontHasItsFace) {
    for (int font = 1; font <= 10; ++font) {
        const auto* f = detail::fonts::stroke_font(font);
        ASSERT_NE(f, nullptr);
        EXPECT_NE(detail::fonts::find_face(f->face), nullptr) << f->name << ": " << f->face;
    }
    EXPECT_EQ(detail::fonts::stroke_font(0), nullptr);
    EXPECT_EQ(detail::fonts::stroke_font(11), nullptr);
    // Every size has a face too: a small size that names a face the build
    // lacks would fall back to the bitmap font.
    for (int font = 1; font <= 10; ++font)
        for (int size = 1; size <= 10; ++size)
            EXPECT_NE(detail::fonts::stroke_scale(font, size).face, nullptr) << "font " << font << " size " << size;
}

// ---- Clipping ---------------------------------------------------------------------------

// A stroke of the text is the platform's thin line between the same two points,
// pixel for pixel: for every glyph drawn as one straight stroke, in every
// stroked font at small and large sizes, in both directions, whole and cut by a
// viewport through its middle (where a clipped line starts mid-way).
TEST_F(Text, StrokesAreThePixelsOfLine) {
    std::vector<std::uint8_t> text_px, line_px;
    int compared = 0;
    for (int font = 1; font <= 10; ++font) {
        for (int size : {1, 4, 10}) {
            const auto scale = detail::fonts::stroke_scale(font, size);
            ASSERT_NE(scale.face, nullptr) << "font " << font;
            for (int code = detail::fonts::kFirstCode; code <= 126; ++code) {
                const auto& g = scale.face->glyphs[code - detail::fonts::kFirstCode];
                const std::int8_t* pts = scale.face->points + 2 * static_cast<std::size_t>(g.first);
                if (g.count != 2 || pts[0] == detail::fonts::kPenUp || pts[2] == detail::fonts::kPenUp) continue;
                const char text[] = {static_cast<char>(code), 0};
                for (int dir : {0, 1}) {
                    SCOPED_TRACE("font " + std::to_string(font) + " size " + std::to_string(size) + " '" + text +
                                 "' direction " + std::to_string(dir));
                    // The stroke's two ends: its first and last pixel along its longer axis.
                    detail::reset_graphics();
                    settextstyle(font, dir, size);
                    outtextxy(200, 100, text);
                    const auto box = ink_box();
                    if (!box || (box->width() == 1 && box->height() == 1)) continue;
                    const bool xmajor = box->width() >= box->height();
                    int lo = INT_MAX, hi = INT_MIN, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                        for (int x = 0; x < SCREEN_WIDTH; ++x) {
                            if (px(x, y) == 0) continue;
                            const int m = xmajor ? x : y;
                            if (m < lo) lo = m, x1 = x, y1 = y;
                            if (m > hi) hi = m, x2 = x, y2 = y;
                        }
                    }
                    const int cut_x = (box->left + box->right) / 2, cut_y = (box->top + box->bottom) / 2;
                    for (bool cut : {false, true}) {
                        auto draw_in_viewport = [&](auto draw_it, std::vector<std::uint8_t>& out) {
                            detail::reset_graphics();
                            if (cut) setviewport(cut_x, cut_y, 639, 479, 1);
                            const int ox = cut ? cut_x : 0, oy = cut ? cut_y : 0;
                            draw_it(ox, oy);
                            out.assign(detail::fb().px.begin(), detail::fb().px.end());
                        };
                        draw_in_viewport([&](int ox, int oy) {
                            settextstyle(font, dir, size);
                            outtextxy(200 - ox, 100 - oy, text);
                        }, text_px);
                        draw_in_viewport([&](int ox, int oy) {
                            line(x1 - ox, y1 - oy, x2 - ox, y2 - oy);
                        }, line_px);
                        EXPECT_EQ(text_px, line_px) << (cut ? "cut by a viewport" : "whole");
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 50);  // the faces have such glyphs: '-', '/', '|' and their kin
}


TEST_F(Text, ClipsAtTheViewportEdges) {
    const std::string row(120, 'M');
    setviewport(100, 100, 300, 200, 1);
    settextstyle(8, 0, 3);
    const auto box = box_of(draw(-1000, 20, row));
    ASSERT_TRUE(box.has_value());
    EXPECT_LT(box->left, -800);  // the box is the whole text, before clipping
    EXPECT_GT(box->right, 300);
    EXPECT_EQ(ink_outside(100, 100, 300, 200), 0);
    EXPECT_TRUE(ink_box().has_value());

    // Without clipping the same text runs on past the viewport to the screen's edge.
    detail::reset_graphics();
    setviewport(100, 100, 300, 200, 0);
    settextstyle(8, 0, 3);
    draw(-1000, 20, row);
    const auto unclipped = ink_box();
    ASSERT_TRUE(unclipped.has_value());
    EXPECT_EQ(unclipped->left, 0);
    EXPECT_EQ(unclipped->right, 639);
}

// Texts far off the screen, at the ends of the coordinate range, draw nothing
// on it and still report where they would be.
TEST_F(Text, TextsFarOffTheScreenAreSafe) {
    struct Case {
        int x, y;
    };
    for (const Case c : {Case{-1000, 200}, Case{INT_MIN, 100}, Case{INT_MAX, 100}, Case{100, INT_MIN},
                         Case{100, INT_MAX}, Case{INT_MIN, INT_MIN}}) {
        for (int font : {0, 10}) {
            for (int dir : {0, 1}) {
                for (int size : {1, 10}) {
                    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " font " << font << " dir " << dir
                                                    << " size " << size);
                    detail::reset_graphics();
                    settextstyle(font, dir, size);
                    const auto e = draw(c.x, c.y, "      B");
                    EXPECT_FALSE(e.is_null("box"));
                    EXPECT_FALSE(ink_box().has_value());
                }
            }
        }
    }
}

// ---- installuserfont ----------------------------------------------------------------------

TEST_F(Text, InstallUserFontMatchesFileNamesWithoutOpeningThem) {
    struct Case {
        const char* name;
        int font;
    };
    const Case cases[] = {
        {"tscr.CHR", 7}, {"TSCR.CHR", 7}, {"triplex.fnt", 1}, {"SMALL", 2}, {"sansserif", 3},
        {"gothic", 4}, {"Script", 5}, {"simplex", 6}, {"complex.fnt", 8}, {"european", 9},
        {"Bold", 10}, {"tscr", 7}, {"fonts/tscr.CHR", 7}, {"C:\\FONTS\\COMPLEX.FNT", 8},
        {"tscrx.CHR", -1}, {"nosuch", -1}, {"", -1}, {nullptr, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(installuserfont(c.name), c.font) << (c.name ? c.name : "nullptr");
}

// ---- The presentation's tightest texts -------------------------------------------------------
// Each text, drawn where its screen draws it, must keep inside the space the
// screen gives it: the banner outline, the menu boxes, the message frame, the
// quiz oval, the table rows, the screen.
struct Fit {
    const char* what;
    int font, size, x, y;
    const char* s;
    Box room;  // inclusive
};

const Box kScreen = {0, 0, 639, 479};
const Box kPage = {32, 12, 608, 468};  // inside the frame's red outline
const Box kLeftBox = {63, 181, 235, 199};   // row 0 of the left column, inside its lines
const Box kRightBox = {398, 181, 565, 199};
const Box kMessageField = {21, 21, 619, 459};  // inside the white band

std::vector<Fit> tight_fits() {
    std::vector<Fit> fits = {
        {"banner, black copy", 8, 1, 245, 5, "THE NEBULARK", {230, 12, 400, 28}},
        {"banner, white copy", 8, 1, 246, 5, "THE NEBULARK", {230, 12, 400, 28}},
        {"bottom box", 8, 1, 273, 385, "  EXIT", {250, 391, 385, 409}},
        {"message heading", 7, 1, 60, 80, "MESSAGE RECEIVED AT THE ISRO (INDIAN SPACE REASEARCH ORGANISATION)",
         kMessageField},
        {"message separator", 7, 1, 40, 100, "=======================================================================",
         kMessageField},
        {"menu prompt", 7, 1, 45, 445, "press the highlighted character to access...", kPage},
        {"opinion question", 7, 4, 20, 110, " HOW DID U LIKE THE SOFTWARE?", kPage},
        {"opinion heading", 7, 5, 185, 55, "OPINION BAR", {32, 12, 608, 174}},
        {"quiz row", 7, 2, 75, 155, " The thickness of milkyway at its centre is ..", {75, 140, 565, 200}},
        {"quiz row", 7, 2, 80, 155, "  Fusion of____nuclei is the source of stellar ", {75, 140, 565, 200}},
        {"quiz row", 7, 2, 95, 155, "Which star is nearest to the earth after sun", {75, 140, 565, 200}},
        {"farewell", 7, 3, 0, 220, "       thanks a lot......for accesing this software", kScreen},
        {"film end title", 2, 9, 20, 240, "AN ZEB CREATIVE UNIT PRESENTATION", kScreen},
        {"film title", 2, 9, 20, 240, "A FILM BY ZEB CREATIVE UNIT ", kScreen},
        {"opening", 6, 9, 95, 240, "HOME PAGE ", kScreen},
        {"title subtitle", 3, 3, 0, 320, "           KNOW YOUR EARTH'S NEIGHBOURHOOD", kScreen},
        {"introduction heading", 4, 3, 15, 40, "                 INTRODUCTION", {32, 30, 608, 99}},
        {"page heading over panel rows", 3, 3, 226, 30, "WHITE DWARF STAR", {32, 30, 608, 69}},
        {"last title letter", 10, 6, 10, 200, "               K", kScreen},
        {"news", 8, 1, 50, 50, " THE HUMANITY IS SAVED ONCE AGAIN...HIP HIP HURRAY..", kScreen},
        {"news", 8, 1, 8, 210, "AN U.F.O. WAS SPOTTED OFF THE COAST OF KANYAKUMARI", kScreen},
        {"news", 8, 1, 5, 280, "THE STAR LINER BEGINS HER FIRST VOYAGE TO AUSTRALIA", kScreen},
        {"film caption", 8, 1, 5, 0, "THE STAR LINER IS CRUSING THROUGH ", kScreen},
        {"film caption below the craft's track", 8, 1, 50, 50, " THE E.T.TERMINATOR HAS STARTED ON IT'S MISSION",
         {0, 41, 639, 479}},
        {"film title, second word", 3, 5, 320, 220, "SUPERIOR  ", kScreen},
        {"date card", 3, 5, 270, 220, "AUGUST,2047", kScreen},
        {"message row", 7, 1, 60, 250, " soon they will be a part of intergalactic history..ha..ha..ha.......",
         kMessageField},
        {"presents", 1, 2, 266, 450, "PRESENTS", kScreen},
        {"explosion", 5, 8, 100, 240, "EXPLOSION", kScreen},
        {"big bang caption", 2, 5, 10, 5, "Universe was a compact point mass before big bang.After the explosion , ",
         {0, 0, 639, 49}},
        {"big bang caption", 2, 5, 10, 15, "Expansion of the universe and then the slowering of the expansion",
         {0, 0, 639, 49}},
        {"big bang prompt", 7, 3, 102, 245, "Press any key to continue", {50, 50, 590, 430}},
        {"page heading over panel rows", 3, 3, 226, 30, "GENERAL   INFO  ", {32, 30, 608, 74}},
        {"page heading over panel rows", 3, 3, 226, 30, "  BLACK HOLE", {32, 30, 608, 69}},
        {"supernova", 5, 6, 170, 200, "SUPERNOVA ", kScreen},
        // Left of the ring that rises through x 326..334 while the caption stands.
        {"birth caption at the foot", 7, 1, 10, 460, "  THE CONTRACTING MOLECULES OF HYDROGEN IN SPACE",
         {0, 448, 325, 479}},
        {"birth caption at the foot", 7, 1, 10, 460, "   PROTOSTAR IS FORMED - CLOUD OF  HYDROGEN GAS ", kScreen},
        {"animation prompt", 7, 1, 10, 455, "press any key to continue ...   ", kScreen},
        {"birth caption at the left edge", 7, 1, 2, 20, "STAR IS BORN WITH INNER ILLUMINATED CORE OF HYDROGEN ",
         kScreen},
        {"red giant caption at the top", 7, 1, 10, 0, "CONTRACTING INNER HYDROGEN CORE & EXPANDING He CORE   ", kScreen},
        {"white dwarf caption", 7, 1, 10, 20, "OUTER CORE IS LOST & INNER CORE IS ILLUMINATED WHITE   ", kScreen},
        {"row beside the star panel", 0, 1, 35, 70, "Initially the stars contain a lot of hydrogen.", {32, 12, 404, 468}},
        {"planet table header", 2, 5, 12, 30,
         "        MERCURY  VENUS  EARTH  MARS  JUPITER  SATURN  URANUS  NEPTUNE  PLUTO", {2, 11, 638, 44}},
        {"Milky Way title", 2, 6, 249, 32, "MILKY WAY GALAXY", {12, 12, 628, 171}},  // above the bulge
        {"Earth caption", 7, 1, 0, 10, "\t      3-D REPRESENTATION OF INTERNAL STRUCTURE OF EARTH",
         {0, 0, 639, 39}},  // above the globe
        {"Earth legend", 7, 1, 50, 455, "CRUST", {41, 448, 149, 479}},  // between the swatches
        {"Earth legend", 7, 1, 200, 455, "MANTLE", {191, 448, 319, 479}},
        {"Earth legend", 7, 1, 380, 455, "CORE", {361, 448, 449, 479}},
        {"Earth legend", 7, 1, 490, 455, " SURFACE", {491, 448, 639, 479}},
        {"comet caption", 3, 3, 25, 20, "PATH FOLLOWED BY HALEYS COMET AROUND THE SUN", kScreen},
        {"sun label", 0, 1, 250, 260, "SUN", {0, 258, 639, 479}},  // under the sun's circle
        {"constellations heading over the sky panel", 3, 3, 226, 30, "CONSTELLATIONS", {32, 30, 608, 69}},
    };
    // Every menu label, in both columns (14 characters at most).
    for (const char* label : {"COSMO THEORY", "THE SOLAR SYS", "PLANET EARTH  ", "OTHER RESIDENT", " DIV IVEZEVIV",
                              "CONSTELATIONS", "  THE COMET   ", " GENERAL INFO", " STAR'S BIRTH", "DEATH OF STAR",
                              " NEUTRON STAR", " BLACK HOLE  ", "STEADY STATE "}) {
        fits.push_back({"left label", 8, 1, 76, 175, label, kLeftBox});
        fits.push_back({"right label", 8, 1, 406, 175, label, kRightBox});
    }
    return fits;
}

bool inside(const Box& b, const Box& room) {
    return b.left >= room.left && b.top >= room.top && b.right <= room.right && b.bottom <= room.bottom;
}

TEST_F(Text, TheTightestTextsFitTheirPlaces) {
    for (const Fit& f : tight_fits()) {
        SCOPED_TRACE(testing::Message() << f.what << ": \"" << f.s << '"');
        detail::reset_graphics();
        const auto box = box_of_text(f.font, 0, f.size, f.x, f.y, f.s);
        ASSERT_TRUE(box.has_value());
        EXPECT_TRUE(inside(*box, f.room)) << "box " << *box << " room " << f.room;
    }
}

// The planet table: rows of up to 80 characters across the screen, some of
// them only 10 pixels apart, with at least one blank row between them.
TEST_F(Text, PlanetTableRowsSpanTheScreenWithoutTouching) {
    struct Row {
        int y;
        const char* s;
    };
    const std::vector<std::vector<Row>> groups = {
        {{30, "        MERCURY  VENUS  EARTH  MARS  JUPITER  SATURN  URANUS  NEPTUNE  PLUTO"}},
        {{50, "DISTANCE    58*    108*   150*   228*   778*   1427*   2870*   4504*    5900* "}, {65, "FROM SUN"}},
        {{90, "TIME TAKEN  88-    225-  365.2-  687-  11.75+   29.5+    84+     165+    248+"}, {100, "REVELUTION  "}},
        {{125, "DIAMETER   4880   12100  12760  6780  142800  120000   50800   48600    6000"},
         {135, "OF PLANET"}, {145, " IN KM "}},
        {{180, "MOONS       00      00     01     02     12      16      05      02       00  "}},
        {{200, "TIME TAKEN  58-   243-    24H   24037H  9.5H   10.14H   10.49H  15.48H    6.9H"}, {210, "ROTATION"}},
        {{230, "*1000000km   -days   +years  Hhours"}},
    };
    for (const auto& group : groups) {
        std::optional<Box> above;
        for (const Row& r : group) {
            SCOPED_TRACE(r.s);
            const auto box = box_of_text(2, 0, 5, 5, r.y, r.s);
            ASSERT_TRUE(box.has_value());
            EXPECT_TRUE(inside(*box, {2, r.y, 638, 249})) << *box;  // inside the table's white box
            if (above) {
                EXPECT_LT(above->bottom + 1, box->top) << *above << " touches " << *box;
            }
            above = box;
        }
    }
}

// The circled C of the farewell stands inside its circle of radius 25.
TEST_F(Text, FarewellCStandsInsideItsCircle) {
    const auto box = box_of_text(3, 0, 5, 310, 110, "C");
    ASSERT_TRUE(box.has_value());
    for (int x : {box->left, box->right})
        for (int y : {box->top, box->bottom}) EXPECT_LT(std::hypot(x - 320, y - 140), 25.0) << x << "," << y;
}

}  // namespace
}  // namespace nebulark
