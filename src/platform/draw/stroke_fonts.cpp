// SPDX-License-Identifier: MIT
// stroke_fonts.cpp - what draws each stroked font: the face and scale of each
// font number, the sizes drawn otherwise than a straight line from the larger
// ones would draw them, and the table of every font and size resolved.
#include <array>
#include <cstring>

#include "draw/fonts.h"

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

namespace {

// Every font and size resolved to what draws it, the first time one is
// asked for: a fixed table of 100 entries.
struct ScaleTable {
    std::array<std::array<StrokeScale, 10>, 10> scales{};
    bool built = false;

    void build() {
        for (int f = 1; f <= 10; ++f) {
            const StrokeFont& font_entry = kStrokeFonts[f - 1];
            const StrokeFace* face = find_face(font_entry.face);
            for (int n = 1; n <= 10; ++n) {
                scales[f - 1][n - 1] = {face, font_entry.sx * n, font_entry.sy * n, 0};
            }
        }
        for (const StrokeSize& step : kSmallSizes) {
            const StrokeFace* face = find_face(step.face);
            int blank = 0;
            if (face && step.figure_space) {
                const StrokeGlyph& digit = face->glyphs['0' - kFirstCode];
                blank = digit.right - digit.left;
            }
            scales[step.font - 1][step.size - 1] = {face,     step.sx, step.sy,     step.slant,
                                                    step.top, blank,   step.equals, step.tracking};
        }
        built = true;
    }
} g_scale_table;

}  // namespace

StrokeScale stroke_scale(int font, int size) {
    if (font < 1 || font > 10 || size < 1 || size > 10) return {nullptr, 0, 0, 0};
    if (!g_scale_table.built) g_scale_table.build();
    return g_scale_table.scales[font - 1][size - 1];
}

void reset_tables() { g_scale_table.built = false; }

}  // namespace detail::fonts

}  // namespace nebulark
