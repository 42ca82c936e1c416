// SPDX-License-Identifier: MIT
// fonts.h - the font tables that text and the console grid draw from.
//
// The glyph data is generated at build time (tools/fontgen.cpp) from the
// Hershey fonts and from two console fonts; the choice of face and scale for
// each stroked font number and size lives in stroke_fonts.cpp. Every table covers the
// printable ASCII codes 32 to 126 only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nebulark::detail::fonts {

inline constexpr int kFirstCode = 32;
inline constexpr int kLastCode = 126;
inline constexpr int kGlyphCount = kLastCode - kFirstCode + 1;

// ---- Stroked faces ------------------------------------------------------------------
// Font units, y downwards: capitals run from -12 to the baseline at 9, the
// tallest glyphs reach -16 and descenders 16 (21 in the script faces).
inline constexpr std::int8_t kPenUp = -128;  // a point (kPenUp, kPenUp) lifts the pen

struct StrokeGlyph {
    std::int8_t left, right;  // bearings; the pen advances by right - left
    std::uint16_t first;      // first x, y pair in the face's points
    std::uint16_t count;      // number of pairs
};

struct StrokeFace {
    const char* name;           // the Hershey file's name without extension, e.g. "rowmand"
    const StrokeGlyph* glyphs;  // kGlyphCount entries, code 32 first
    const std::int8_t* points;  // x, y pairs
};

extern const StrokeFace kStrokeFaces[];
extern const std::size_t kStrokeFaceCount;

const StrokeFace* find_face(const char* name);  // nullptr when the build has no such face

// What stroked font number `font` (1..10) is: its name, the file name that
// installuserfont matches, its face, and its pixels per font unit at size 1
// across (sx) and down (sy). Size n multiplies both by n.
struct StrokeFont {
    const char* name;
    const char* file;
    const char* face;
    double sx, sy;
};
const StrokeFont* stroke_font(int font);  // nullptr outside 1..10

// The text cell of the stroked fonts in font units: top-left corner of the
// text at (x, y) puts font unit kCellTop at y. The space above the capitals
// keeps stroked text clear of a line just above its anchor.
inline constexpr int kCellTop = -24;
inline constexpr int kCellBottom = 16;

// What draws stroked font `font` (1..10) at text size `size` (1..10): the
// face, whose strokes and advances are used, its pixels per font unit, and
// the slant: a point h font units above the middle of the capitals moves
// h * slant font units to the right (and one below it to the left), so that a
// leaning glyph keeps to its cell. `top` is the font unit at the text's y
// (kCellTop for most sizes); `blank` and `equals` replace the advances of a
// blank and of '=' in font units, 0 keeping the face's own; `tracking` font
// units are added to every advance. A glyph whose advance is not its own
// stands in the middle of it. face is nullptr outside those ranges or when
// the build lacks the face.
struct StrokeScale {
    const StrokeFace* face;
    double sx, sy;
    double slant;
    int top = kCellTop;
    int blank = 0;
    int equals = 0;
    int tracking = 0;
};
StrokeScale stroke_scale(int font, int size);
// Forgets the resolved table of every font and size; the next stroke_scale
// resolves it again.
void reset_tables();

// ---- Bitmap fonts -------------------------------------------------------------------
struct BitmapFont {
    const char* source;        // the console font it was made from
    int width, height;         // pixels; width is always 8
    const std::uint8_t* rows;  // kGlyphCount glyphs of `height` rows, leftmost pixel in bit 7

    // The rows of one code's glyph; nullptr outside 32..126.
    const std::uint8_t* glyph(int code) const {
        if (code < kFirstCode || code > kLastCode) return nullptr;
        return rows + static_cast<std::size_t>((code - kFirstCode) * height);
    }
};

extern const BitmapFont kFont8x8;   // font 0 of outtextxy
extern const BitmapFont kFont8x16;  // the console grid's cells

}  // namespace nebulark::detail::fonts
