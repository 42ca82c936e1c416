// SPDX-License-Identifier: MIT
// text.cpp - the text style, outtextxy and the measures of text.
//
// Font 0 is an 8 x 8 bitmap font, each pixel drawn as a size x size block.
// Fonts 1 to 10 are stroked: Hershey faces drawn as thin solid lines in the
// current colour (never in the line style), at the face and scale that the
// font's size table gives (sizes 1 and 2 are drawn larger than a straight
// line from the larger sizes would make them, to stay readable). Text is laid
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
#include "platform.h"

namespace nebulark {

namespace detail::fonts {

namespace {

// The stroked fonts: face and scale of each font number, and the file name
// that installuserfont knows it by. The scales are pixels per font unit at
// size 1; they are set so that the longest texts of the presentation fit
// their places (the banner and menu labels in complex, the message screen and
// the quiz in triplex script, the planet table in the small font, the caption
// of the comet's path in sans-serif, ...).
constexpr StrokeFont kStrokeFonts[10] = {
    //  name           file         face          sx     sy
    {"triplex",        "TRIPLEX",   "rowmant",   0.40,  0.40  },  // 1: Roman triplex
    {"small",          "SMALL",     "futural",   0.085, 0.085 },  // 2
    {"sans-serif",     "SANSSERIF", "futuram",   0.237, 0.28  },  // 3: double-stroke sans
    {"gothic",         "GOTHIC",    "gothiceng", 0.30,  0.30  },  // 4: Gothic English
    {"script",         "SCRIPT",    "scripts",   0.30,  0.30  },  // 5: script simplex
    {"simplex",        "SIMPLEX",   "rowmans",   0.30,  0.30  },  // 6: Roman simplex
    {"triplex script", "TSCR",      "scriptc",   0.25,  0.30  },  // 7: script complex
    {"complex",        "COMPLEX",   "rowmand",   0.60,  0.60  },  // 8: Roman duplex
    {"european",       "EUROPEAN",  "timesi",    0.30,  0.30  },  // 9: Times italic
    {"bold",           "BOLD",      "timesrb",   0.35,  0.35  },  // 10: Times bold
};

// The sizes that the straight line would leave unreadable at 640 x 480. Each
// is drawn at least as large as a pupil reads it on the screen (capitals 8
// pixels tall or more, lower case 5 or more), and a face drawn with two or
// three strokes side by side is drawn with its single-stroke sibling where its
// strokes would run together into blots. Heights grow more than widths: the
// long rows of the presentation are placed by their widths. Sizes not listed
// are n times the font's scale; the complex face's two strokes at size 1 draw
// as bold lines that keep the letters open, so the banner and the menu labels
// stay as they are.
//
// The script faces' capitals lose their shapes below size 3 (a T reads as an
// I or a J, an F as a 7), so the two script fonts draw their small sizes in
// the simplex face, leaned only slightly (at 8 to 13 pixels a steeper lean
// breaks every upright into steps), taller than wide and with a pixel between
// letters, so that M, N, W and A stay apart and open. Size 1 is held narrow by
// the caption at the foot of the star's birth, which must end left of the
// ring that rises through it, and by the rule of 71 '=' under the alien
// message's heading; there an '=' advances little more than its strokes are
// long, so that the rule still reads as two lines.
//
// The small font at size 5 sets texts whose columns are aligned with blanks,
// and rows stacked 10 pixels apart (the planet table, the Big Bang's two top
// lines): there a blank is as wide as a digit (a figure space), so that a
// value stands under its heading whatever the blanks before it, and the
// capitals, 8 pixels tall, stand 7 to 14 pixels below the text's y, between
// the rules drawn above and below the rows and clear of the row beneath. The
// smaller sizes share that cell, so that no size is shorter than a smaller
// one. Where a size's letters would touch, a few font units of tracking keep
// a pixel between them.
struct StrokeSize {
    int font, size;
    const char* face;
    double sx, sy;
    double slant = 0;
    int tracking = 0;           // font units added to every advance
    int top = kCellTop;         // font unit at the text's y
    bool figure_space = false;  // a blank advances as far as a digit
    int equals = 0;             // advance of '=' in font units; 0 for the face's own
};
constexpr double kLean = 0.12;
constexpr int kSmallCell = -33;  // the small font's top at sizes 1 to 5
constexpr StrokeSize kSmallSizes[] = {
    // font size  face         sx     sy       slant  tracking  top         figure space  '='
    {1,    1,     "rowmans",   0.40,  0.40},
    {2,    1,     "futural",   0.28,  1.0 / 3, 0,     0,        kSmallCell},
    {2,    2,     "futural",   0.30,  1.0 / 3, 0,     0,        kSmallCell},
    {2,    3,     "futural",   0.32,  1.0 / 3, 0,     0,        kSmallCell},
    {2,    4,     "futural",   0.34,  1.0 / 3, 0,     0,        kSmallCell},
    {2,    5,     "futural",   0.37,  1.0 / 3, 0,     2,        kSmallCell, true},
    {3,    1,     "futural",   0.36,  0.40,    0,     3},
    {3,    2,     "futural",   0.47,  0.56},
    {4,    1,     "gothiceng", 0.50,  0.50},
    {5,    1,     "rowmans",   0.30,  0.43,    kLean, 3},
    {5,    2,     "rowmans",   0.52,  0.64,    kLean, 3},
    {6,    1,     "rowmans",   0.30,  0.38},
    {7,    1,     "rowmans",   0.30,  0.43,    kLean, 3,        kCellTop,   false,        19},
    {7,    2,     "rowmans",   0.52,  0.64,    kLean, 3},
    {9,    1,     "timesi",    0.30,  0.38},
    {10,   1,     "timesr",    0.35,  0.38},
};

}  // namespace

const StrokeFont* stroke_font(int font) {
    return font >= 1 && font <= 10 ? &kStrokeFonts[font - 1] : nullptr;
}

const StrokeFace* find_face(const char* name) {
    for (std::size_t i = 0; i < kStrokeFaceCount; ++i) {
        if (std::strcmp(kStrokeFaces[i].name, name) == 0) return &kStrokeFaces[i];
    }
    return nullptr;
}

StrokeScale stroke_scale(int font, int size) {
    // Every font and size, resolved once.
    static const auto table = [] {
        std::array<std::array<StrokeScale, 10>, 10> t{};
        for (int f = 1; f <= 10; ++f) {
            const StrokeFont& font_entry = kStrokeFonts[f - 1];
            const StrokeFace* face = find_face(font_entry.face);
            for (int n = 1; n <= 10; ++n) {
                t[f - 1][n - 1] = {face, font_entry.sx * n, font_entry.sy * n, 0};
            }
        }
        for (const StrokeSize& step : kSmallSizes) {
            const StrokeFace* face = find_face(step.face);
            int blank = 0;
            if (face && step.figure_space) {
                const StrokeGlyph& digit = face->glyphs['0' - kFirstCode];
                blank = digit.right - digit.left;
            }
            t[step.font - 1][step.size - 1] = {face,  step.sx,    step.sy,    step.slant,
                                                 step.top, blank, step.equals, step.tracking};
        }
        return t;
    }();
    if (font < 1 || font > 10 || size < 1 || size > 10) return {nullptr, 0, 0, 0};
    return table[font - 1][size - 1];
}

}  // namespace detail::fonts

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
// every point of every glyph is rounded twice. Below 2^52 the truncation and
// the fraction left over are exact.
i64 scaled(double units, double scale) {
    const double x = units * scale;
    if (!(std::fabs(x) < 0x1p52)) return std::llround(x);
    const auto whole = static_cast<i64>(x);
    const double fraction = x - static_cast<double>(whole);
    return whole + (fraction >= 0.5 ? 1 : fraction <= -0.5 ? -1 : 0);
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
// hairlines, the thin solid lines of line(). Keeps the box of everything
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
        painter_.hairline(x1, y1, x2, y2);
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
        // Cut to the clip's columns once; most blocks are a few pixels of a
        // row, written without a memset call.
        const detail::Clip& c = painter_.clip();
        xa = std::max(xa, c.x0);
        xb = std::min(xb, c.x1);
        if (xa > xb) return;
        for (i64 y = std::max(ya, c.y0); y <= std::min(yb, c.y1); ++y) painter_.clipped_run(xa, xb, y);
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

// A stroked text laid out in its own units: the strokes draw_stroked_text
// makes of it, and the box of their points. Animations draw the same few
// texts over and over (a word flown in, drawn and erased at each step), and
// laying out the glyphs, with two roundings per point, is most of a text's
// cost.
class TextLayout {
public:
    void segment(i64 u1, i64 v1, i64 u2, i64 v2) {
        ops_.push_back({u1, v1, u2, v2});
        take(u1, v1);
        take(u2, v2);
    }

    // Draws the text as draw_stroked_text would, pixel for pixel and box for box.
    void draw(Placer& p) const {
        if (ops_.empty() || p.passes_by(u0_, v0_, u1_, v1_)) return;
        for (const Segment& op : ops_) p.segment(op.u1, op.v1, op.u2, op.v2);
    }

private:
    void take(i64 u, i64 v) {
        u0_ = std::min(u0_, u);
        u1_ = std::max(u1_, u);
        v0_ = std::min(v0_, v);
        v1_ = std::max(v1_, v);
    }

    struct Segment {
        i64 u1, v1, u2, v2;
    };
    std::vector<Segment> ops_;
    i64 u0_ = INT64_MAX, v0_ = INT64_MAX, u1_ = INT64_MIN, v1_ = INT64_MIN;
};

// Texts up to this length keep their layouts: every row of every page.
constexpr std::size_t kLaidOutTextMax = 128;

// The layouts of the last texts drawn more than once, by text and by what
// decides its glyphs; nullptr for a text met for the first time (of the last
// few hundred), which is drawn as it is laid out and not kept: most rows of a
// page are drawn once.
const TextLayout* layout_of(const Style& st, std::string_view text) {
    struct Entry {
        const fonts::StrokeFace* face = nullptr;
        double sx = 0, sy = 0, slant = 0;
        int font = 0, size = 0;  // the font's advances of ' ' and '=', its tracking and top
        std::string text;
        TextLayout layout;
        bool used = false;
    };
    static std::array<Entry, 32> recent;
    static std::size_t next = 0;
    for (Entry& e : recent) {
        if (e.used && e.face == st.face && e.sx == st.sx && e.sy == st.sy && e.slant == st.slant &&
            e.font == st.font && e.size == st.size && e.text == text) {
            return &e.layout;
        }
    }
    // The texts met once, by a hash of the text and its style.
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](std::uint64_t v) {
        hash ^= v;
        hash *= 1099511628211ull;
    };
    for (unsigned char c : text) mix(c);
    mix(reinterpret_cast<std::uintptr_t>(st.face));
    mix(static_cast<std::uint64_t>(st.font));
    mix(static_cast<std::uint64_t>(st.size));
    mix(static_cast<std::uint64_t>(st.sx * 1e6));
    mix(static_cast<std::uint64_t>(st.sy * 1e6));
    mix(static_cast<std::uint64_t>(st.slant * 1e6));
    static std::array<std::uint64_t, 256> seen{};
    static std::size_t next_seen = 0;
    if (std::find(seen.begin(), seen.end(), hash) == seen.end()) {
        seen[next_seen] = hash;
        next_seen = (next_seen + 1) % seen.size();
        return nullptr;
    }
    Entry& e = recent[next];
    next = (next + 1) % recent.size();
    e = Entry{st.face, st.sx, st.sy, st.slant, st.font, st.size, std::string(text), {}, true};
    draw_stroked_text(e.layout, st, text);
    return &e.layout;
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
    } else if (const TextLayout* layout = s.size() <= kLaidOutTextMax ? layout_of(st, s) : nullptr) {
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
