// SPDX-License-Identifier: MIT
// text.cpp - the text style, outtextxy and the measures of text.
//
// Font 0 is an 8 x 8 bitmap font, each pixel drawn as a size x size block.
// Fonts 1 to 10 are stroked: Hershey faces drawn as thin solid lines in the
// current colour (never in the line style), at the face and scale that the
// font's size table gives (stroke_fonts.cpp: sizes 1 and 2 are drawn larger
// than a straight line from the larger sizes would make them, to stay
// readable). Text is laid
// out along its own axes first (u along the text, v across it, both from the
// cell's top-left corner) and then placed on the screen: horizontally as it
// stands, or turned a quarter counter-clockwise for direction 1, so that it
// reads from bottom to top with the cell's top-left corner still at (x, y).
//
// Text draws through one painter for the whole text, clipped at the viewport,
// and charges the drawing time once per text: a row of text is hundreds of
// short strokes, too many to pay for a raster call each.
#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "draw/fonts.h"
#include "draw/painter.h"
#include "draw/screen_words.h"
#include "draw/state.h"
#include "draw/text_layout.h"
#include "platform.h"

namespace nebulark {

namespace {

using i64 = std::int64_t;
namespace fonts = detail::fonts;

// The style in force, resolved to what draws it.
struct Style {
    int font, direction, size;
    const fonts::StrokeFace* face;  // nullptr for font 0
    double sx, sy;                  // pixels per font unit at this size
    double slant;                   // font units to the right per unit above the baseline
    int top;                        // font unit at the text's y
    int blank, equals;              // advances of ' ' and '=' in font units; 0 for the face's own
    int tracking;                   // font units added to every advance
};

Style current_style() {
    const auto& s = detail::gs();
    // A face the build lacks leaves the bitmap font to draw the text.
    const fonts::StrokeScale scale = fonts::stroke_scale(s.font, s.size);
    return {s.font, s.direction, s.size, scale.face, scale.sx, scale.sy, scale.slant, scale.top, scale.blank,
            scale.equals, scale.tracking};
}

// Rounds half away from zero, as std::llround does, without its library call:
// every point of every glyph is rounded twice. Below 2^31 adding just under a
// half, away from zero, and truncating gives the same: a fraction of a half
// or more carries to the next whole number, anything less stays below it
// (the sum is rounded to the nearest double, and a fraction under a half is
// at least a unit of its last place short of it).
i64 scaled(double units, double scale) {
    const double x = units * scale;
    if (!(std::fabs(x) < 0x1p31)) return std::llround(x);
    return static_cast<i64>(x + std::copysign(0.49999999999999994, x));
}

// Codes outside 32..126 (a tab, say) draw nothing and advance as a blank does.
int table_code(unsigned char c) {
    return c >= fonts::kFirstCode && c <= fonts::kLastCode ? c : ' ';
}

bool drawable(unsigned char c) { return c > ' ' && c <= fonts::kLastCode; }

// How far one character moves the pen of a stroked style, in font units.
int glyph_advance(const Style& st, unsigned char c) {
    const int code = table_code(c);
    const auto& g = st.face->glyphs[code - fonts::kFirstCode];
    int own = g.right - g.left;
    if (code == ' ' && st.blank > 0) own = st.blank;
    if (code == '=' && st.equals > 0) own = st.equals;
    return own + st.tracking;
}

// Length of the text along its direction, in pixels.
i64 advance_of(const Style& st, std::string_view text) {
    if (!st.face) return static_cast<i64>(text.size()) * 8 * st.size;
    i64 units = 0;
    for (unsigned char c : text) units += glyph_advance(st, c);
    return scaled(static_cast<double>(units), st.sx);
}

// Extent of the text's cell across its direction, in pixels.
i64 cell_height(const Style& st) {
    if (!st.face) return 8 * st.size;
    return scaled(fonts::kCellBottom - st.top, st.sy);
}

// Places the text's own (u, v) on the screen and draws through one painter:
// the clip rectangle is worked out once per text and the pixels written are
// charged to the clock once, when the text is done. Strokes are the painter's
// thin solid lines, as line() draws them. Keeps the box of everything
// drawn, clipped or not, in screen coordinates.
class Placer {
public:
    Placer(int x, int y, int direction, i64 length, int colour)
        : painter_(detail::colour_number(colour)), vertical_(direction == 1), length_(length),
          ox_(painter_.sx(x)), oy_(painter_.sy(y)) {}

    // A thin solid line between two points of the text, both ends included.
    void segment(i64 u1, i64 v1, i64 u2, i64 v2) {
        i64 x1, y1, x2, y2;
        place(u1, v1, x1, y1);
        place(u2, v2, x2, y2);
        grow(x1, y1);
        grow(x2, y2);
        painter_.line(x1, y1, x2, y2);
    }

    // A w x h block of pixels whose corner nearest the text's origin is (u, v).
    void block(i64 u, i64 v, i64 w, i64 h) {
        i64 xa, ya, xb, yb;
        place(u, v, xa, ya);
        place(u + w - 1, v + h - 1, xb, yb);
        if (xa > xb) std::swap(xa, xb);
        if (ya > yb) std::swap(ya, yb);
        grow(xa, ya);
        grow(xb, yb);
        // Only the rows in the clip; most blocks are a few pixels of a row,
        // which a span writes without a memset call.
        const detail::Clip& c = painter_.clip();
        for (i64 y = std::max(ya, c.y0); y <= std::min(yb, c.y1); ++y) painter_.span(xa, xb, y);
    }

    // One row of a bitmap glyph at size 1 in horizontal text: a pixel for
    // each set bit of the eight, from column u. Writes and boxes what a block
    // for each run of set bits would.
    void bit_row(i64 u, i64 v, unsigned bits) {
        if (bits == 0) return;
        const auto byte = static_cast<std::uint8_t>(bits);
        const i64 x = ox_ + u, y = oy_ + v;
        grow(x + std::countl_zero(byte), y);
        grow(x + 7 - std::countr_zero(byte), y);
        painter_.ink_row(x, y, byte, 8);
    }
    bool vertical() const { return vertical_; }

    // Whether a text whose points all lie in the box (u0, v0) to (u1, v1) of
    // its own units would write nothing: the box lies wholly outside the clip.
    // Such a text only takes the box into the box of everything drawn.
    bool passes_by(i64 u0, i64 v0, i64 u1, i64 v1) {
        i64 xa, ya, xb, yb;
        place(u0, v0, xa, ya);
        place(u1, v1, xb, yb);
        const detail::Clip& c = painter_.clip();
        if (std::max(xa, xb) >= c.x0 && std::min(xa, xb) <= c.x1 && std::max(ya, yb) >= c.y0 &&
            std::min(ya, yb) <= c.y1) {
            return false;
        }
        grow(xa, ya);
        grow(xb, yb);
        return true;
    }

    bool empty() const { return left_ > right_; }
    // The box in screen coordinates, cut to what a trace number can hold.
    int left() const { return narrow(left_); }
    int top() const { return narrow(top_); }
    int right() const { return narrow(right_); }
    int bottom() const { return narrow(bottom_); }

private:
    // Horizontal text keeps its axes; vertical text turns a quarter
    // counter-clockwise within the same top-left corner, so that u = 0 (the
    // start of the text) lies at the bottom of its column.
    void place(i64 u, i64 v, i64& x, i64& y) const {
        if (vertical_) {
            x = ox_ + v;
            y = oy_ + length_ - 1 - u;
        } else {
            x = ox_ + u;
            y = oy_ + v;
        }
    }

    void grow(i64 x, i64 y) {
        left_ = std::min(left_, x);
        right_ = std::max(right_, x);
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
    }

    static int narrow(i64 v) { return static_cast<int>(std::clamp<i64>(v, INT_MIN, INT_MAX)); }

    detail::Painter painter_;
    bool vertical_;
    i64 length_;
    i64 ox_, oy_;              // screen position of the text's (0, 0)
    i64 left_ = INT64_MAX, top_ = INT64_MAX, right_ = INT64_MIN, bottom_ = INT64_MIN;
};

// One bitmap glyph: at size 1 across, each row is written from its bits as
// they stand; otherwise each run of set bits in a row becomes one block.
void bitmap_glyph(Placer& p, const std::uint8_t* rows, i64 u0, int size) {
    if (size == 1 && !p.vertical()) {
        for (int r = 0; r < fonts::kFont8x8.height; ++r) p.bit_row(u0, r, rows[r]);
        return;
    }
    for (int r = 0; r < fonts::kFont8x8.height; ++r) {
        const unsigned bits = rows[r];
        int c = 0;
        while (c < 8) {
            if (!((bits >> (7 - c)) & 1)) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < 8 && ((bits >> (7 - c)) & 1)) ++c;
            p.block(u0 + start * size, static_cast<i64>(r) * size, static_cast<i64>(c - start) * size, size);
        }
    }
}

// A leaning face turns about the middle of its capitals (font units -12 to 9).
constexpr double kSlantPivot = -1.5;

// One stroked glyph whose advance starts at `pen_units` along the text; a
// glyph given an advance other than its own stands in the middle of it.
// Points that round to the pixel before them add nothing to a stroke and are
// passed over; a stroke that stays on one pixel is a dot.
template <typename Sink>
void stroke_glyph(Sink& p, const Style& st, const fonts::StrokeGlyph& g, i64 pen_units, int advance) {
    const std::int8_t* pts = st.face->points + 2 * static_cast<std::size_t>(g.first);
    bool down = false, drawn = false;
    i64 pu = 0, pv = 0;
    const double base_u =
        static_cast<double>(pen_units - g.left) + (advance - (g.right - g.left)) / 2.0;
    for (std::size_t i = 0; i < g.count; ++i) {
        const int hx = pts[2 * i], hy = pts[2 * i + 1];
        if (hx == fonts::kPenUp) {
            if (down && !drawn) p.segment(pu, pv, pu, pv);
            down = false;
            continue;
        }
        const i64 u = scaled(base_u + hx + st.slant * (kSlantPivot - hy), st.sx);
        const i64 v = scaled(hy - st.top, st.sy);
        if (!down) {
            down = true;
            drawn = false;
        } else if (u != pu || v != pv) {
            p.segment(pu, pv, u, v);
            drawn = true;
        }
        pu = u;
        pv = v;
    }
    if (down && !drawn) p.segment(pu, pv, pu, pv);
}

// Text in the bitmap font needs no laying out: it is always drawn directly.
void draw_bitmap_text(Placer& p, const Style& st, std::string_view text) {
    const i64 step = 8 * static_cast<i64>(st.size);
    i64 u = 0;
    for (unsigned char c : text) {
        if (drawable(c)) bitmap_glyph(p, fonts::kFont8x8.glyph(c), u, st.size);
        u += step;
    }
}

// Text in a stroked font, into a Placer or a TextLayout.
template <typename Sink>
void draw_stroked_text(Sink& p, const Style& st, std::string_view text) {
    i64 pen = 0;
    for (unsigned char c : text) {
        const int advance = glyph_advance(st, c);
        if (drawable(c)) stroke_glyph(p, st, st.face->glyphs[table_code(c) - fonts::kFirstCode], pen, advance);
        pen += advance;
    }
}

// The kept layout of a stroked text met before, laid out now if it was met
// once; nullptr for a text met for the first time (of the last few hundred),
// which is drawn as it is laid out and not kept: most rows of a page are
// drawn once.
const detail::TextLayout* layout_of(const Style& st, std::string_view text) {
    bool fresh = false;
    detail::TextLayout* layout =
        detail::text_layouts::find({st.face, st.sx, st.sy, st.slant, st.font, st.size}, text, fresh);
    if (layout && fresh) {
        draw_stroked_text(*layout, st, text);
        detail::text_layouts::kept(*layout);
    }
    return layout;
}

// "tscr.CHR", "fonts/TSCR.CHR" and "tscr" all name the triplex script font.
std::string_view base_name(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    const auto dot = path.find('.');
    if (dot != std::string_view::npos) path = path.substr(0, dot);
    return path;
}

}  // namespace

// A font outside 0..10 is rejected for the 8 x 8 bitmap font at size 1. Sizes
// are held to 1..10 and any direction but 1 is horizontal.
void settextstyle(int font, int direction, int size) {
    if (detail::tracing_draw()) detail::trace_draw("settextstyle", {font, direction, size});
    auto& s = detail::gs();
    s.direction = direction == 1 ? 1 : 0;
    if (font < 0 || font > 10) {
        s.font = 0;
        s.size = 1;
        return;
    }
    s.font = font;
    s.size = std::clamp(size, 1, 10);
}

void outtextxy(int x, int y, const char* text) {
    const std::string_view s = text ? std::string_view(text) : std::string_view();
    const Style st = current_style();
    const int colour = detail::gs().colour;
    const double start_ms = detail::now_ms();
    Placer p(x, y, st.direction, advance_of(st, s), colour);
    // A stroked text drawn before keeps its layout; a long one, or one met
    // for the first time, is laid out as it is drawn.
    if (!st.face) {
        draw_bitmap_text(p, st, s);
    } else if (const detail::TextLayout* layout = layout_of(st, s)) {
        layout->draw(p);
    } else {
        draw_stroked_text(p, st, s);
    }
    if (auto* listener = detail::drawing_listener(); listener && !p.empty()) {
        listener->text({p.left(), p.top(), p.right(), p.bottom()}, colour, s);
    }
    if (!detail::tracing()) return;
    detail::TraceEvent e("text", start_ms);
    e.num("x", x).num("y", y).str("s", s).num("font", st.font).num("dir", st.direction).num("size", st.size)
        .num("color", colour);
    if (p.empty()) {
        e.null("box");
    } else {
        e.ints("box", {p.left(), p.top(), p.right(), p.bottom()});
    }
    e.emit();
}

int textwidth(const char* text) {
    const i64 w = advance_of(current_style(), text ? std::string_view(text) : std::string_view());
    return static_cast<int>(std::min<i64>(w, INT_MAX));
}

int textheight(const char* text) {
    (void)text;  // every text of a style has the same cell height
    return static_cast<int>(cell_height(current_style()));
}

// Matches the font file names case-insensitively, without path or extension;
// opens no file. An unknown name gives -1, which settextstyle turns into the
// bitmap font.
int installuserfont(const char* name) {
    if (!name) return -1;
    const std::string_view base = base_name(name);
    for (int font = 1; font <= 10; ++font) {
        if (detail::same_letters(base, fonts::stroke_font(font)->file)) return font;
    }
    return -1;
}

}  // namespace nebulark
