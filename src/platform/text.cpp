// text.cpp - the text style, outtextxy and the measures of text.
//
// Font 0 is an 8 x 8 bitmap font, each pixel drawn as a size x size block.
// Fonts 1 to 10 are stroked: Hershey faces drawn as thin solid lines in the
// current colour (never in the line style), scaled by the size. Text is laid
// out along its own axes first (u along the text, v across it, both from the
// cell's top-left corner) and then placed on the screen: horizontally as it
// stands, or turned a quarter counter-clockwise for direction 1, so that it
// reads from bottom to top with the cell's top-left corner still at (x, y).
//
// All pixels go through detail::raw_line / raw_span / raw_pixel, which clip at
// the viewport and charge the drawing time.
#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fonts.h"
#include "internal.h"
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

}  // namespace detail::fonts

namespace {

using i64 = std::int64_t;
namespace fonts = detail::fonts;

// The style in force, resolved to what draws it.
struct Style {
    int font, direction, size;
    const fonts::StrokeFace* face;  // nullptr for font 0
    double sx, sy;                  // pixels per font unit at this size
};

// The face of each stroked font, looked up once.
const fonts::StrokeFace* face_of(int font) {
    static const auto faces = [] {
        std::array<const fonts::StrokeFace*, 11> f{};
        for (int n = 1; n <= 10; ++n) f[static_cast<std::size_t>(n)] = fonts::find_face(fonts::stroke_font(n)->face);
        return f;
    }();
    return font >= 1 && font <= 10 ? faces[static_cast<std::size_t>(font)] : nullptr;
}

Style current_style() {
    const auto& s = detail::gs();
    Style st{s.font, s.direction, s.size, nullptr, 0, 0};
    // A face the build lacks leaves the bitmap font to draw the text.
    if (const fonts::StrokeFont* f = fonts::stroke_font(s.font)) {
        st.face = face_of(s.font);
        st.sx = f->sx * s.size;
        st.sy = f->sy * s.size;
    }
    return st;
}

i64 scaled(double units, double scale) { return std::llround(units * scale); }

// Codes outside 32..126 (a tab, say) draw nothing and advance as a blank does.
int table_code(unsigned char c) {
    return c >= fonts::kFirstCode && c <= fonts::kLastCode ? c : ' ';
}

bool drawable(unsigned char c) { return c > ' ' && c <= fonts::kLastCode; }

// Length of the text along its direction, in pixels.
i64 advance_of(const Style& st, std::string_view text) {
    if (!st.face) return static_cast<i64>(text.size()) * 8 * st.size;
    i64 units = 0;
    for (unsigned char c : text) {
        const auto& g = st.face->glyphs[table_code(c) - fonts::kFirstCode];
        units += g.right - g.left;
    }
    return scaled(static_cast<double>(units), st.sx);
}

// Extent of the text's cell across its direction, in pixels.
i64 cell_height(const Style& st) {
    if (!st.face) return 8 * st.size;
    return scaled(fonts::kCellBottom - fonts::kCellTop, st.sy);
}

// Places the text's own (u, v) on the viewport and draws through the raw
// plotting; keeps the box of everything drawn in screen coordinates.
class Placer {
public:
    Placer(int x, int y, int direction, i64 length, int colour)
        : x_(x), y_(y), vertical_(direction == 1), length_(length), colour_(colour) {}

    void segment(i64 u1, i64 v1, i64 u2, i64 v2) {
        i64 x1, y1, x2, y2;
        place(u1, v1, x1, y1);
        place(u2, v2, x2, y2);
        grow(x1, y1);
        grow(x2, y2);
        if (x1 == x2 && y1 == y2) {
            detail::raw_pixel(narrow(x1), narrow(y1), colour_);
        } else {
            detail::raw_line(narrow(x1), narrow(y1), narrow(x2), narrow(y2), colour_);
        }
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
        if (!visible_rows(ya, yb)) return;
        for (i64 y = ya; y <= yb; ++y) detail::raw_span(narrow(xa), narrow(xb), narrow(y), colour_);
    }

    bool empty() const { return left_ > right_; }
    // The box in screen coordinates, cut to what a trace number can hold.
    int left() const { return narrow(left_ + origin_x()); }
    int top() const { return narrow(top_ + origin_y()); }
    int right() const { return narrow(right_ + origin_x()); }
    int bottom() const { return narrow(bottom_ + origin_y()); }

private:
    // Horizontal text keeps its axes; vertical text turns a quarter
    // counter-clockwise within the same top-left corner, so that u = 0 (the
    // start of the text) lies at the bottom of its column.
    void place(i64 u, i64 v, i64& x, i64& y) const {
        if (vertical_) {
            x = x_ + v;
            y = y_ + length_ - 1 - u;
        } else {
            x = x_ + u;
            y = y_ + v;
        }
    }

    void grow(i64 x, i64 y) {
        left_ = std::min(left_, x);
        right_ = std::max(right_, x);
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
    }

    // Rows of a block outside the screen are skipped here rather than one by
    // one in raw_span; a long column of text far off the screen costs nothing.
    static bool visible_rows(i64 ya, i64 yb) {
        const auto& v = detail::gs().view;
        return yb + v.top >= 0 && ya + v.top < detail::H;
    }

    static int narrow(i64 v) { return static_cast<int>(std::clamp<i64>(v, INT_MIN, INT_MAX)); }
    static i64 origin_x() { return detail::gs().view.left; }
    static i64 origin_y() { return detail::gs().view.top; }

    i64 x_, y_;
    bool vertical_;
    i64 length_;
    int colour_;
    i64 left_ = INT64_MAX, top_ = INT64_MAX, right_ = INT64_MIN, bottom_ = INT64_MIN;
};

// One bitmap glyph: each run of set bits in a row becomes one block.
void bitmap_glyph(Placer& p, const std::uint8_t* rows, i64 u0, int size) {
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

// One stroked glyph whose left bearing stands at `pen_units` along the text.
void stroke_glyph(Placer& p, const Style& st, const fonts::StrokeGlyph& g, i64 pen_units) {
    const std::int8_t* pts = st.face->points + 2 * static_cast<std::size_t>(g.first);
    bool down = false;
    i64 pu = 0, pv = 0;
    std::size_t stroke_points = 0;
    for (std::size_t i = 0; i < g.count; ++i) {
        const int hx = pts[2 * i], hy = pts[2 * i + 1];
        if (hx == fonts::kPenUp) {
            if (down && stroke_points == 1) p.segment(pu, pv, pu, pv);  // a stroke of one point is a dot
            down = false;
            stroke_points = 0;
            continue;
        }
        const i64 u = scaled(static_cast<double>(pen_units + hx - g.left), st.sx);
        const i64 v = scaled(hy - fonts::kCellTop, st.sy);
        if (down) p.segment(pu, pv, u, v);
        down = true;
        ++stroke_points;
        pu = u;
        pv = v;
    }
    if (down && stroke_points == 1) p.segment(pu, pv, pu, pv);
}

void draw_text(Placer& p, const Style& st, std::string_view text) {
    if (!st.face) {
        const i64 step = 8 * static_cast<i64>(st.size);
        i64 u = 0;
        for (unsigned char c : text) {
            if (drawable(c)) bitmap_glyph(p, fonts::kFont8x8.glyph(c), u, st.size);
            u += step;
        }
        return;
    }
    i64 pen = 0;
    for (unsigned char c : text) {
        const auto& g = st.face->glyphs[table_code(c) - fonts::kFirstCode];
        if (drawable(c)) stroke_glyph(p, st, g, pen);
        pen += g.right - g.left;
    }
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
    draw_text(p, st, s);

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
