// SPDX-License-Identifier: MIT
#include "support/picture.h"

#include <cstddef>
#include <cstdint>

#include "draw/fonts.h"
#include "screen.h"

namespace test {

// Reads a finished picture back through one row-major index: both the lit-pixel count and the text
// matching fetch pixels through at. Coordinates are not range-checked, so an x past the right edge
// lands in the next row.
int at(const Picture& p, int x, int y) { return p[static_cast<std::size_t>(y * nebulark::SCREEN_WIDTH + x)]; }

int lit(const Picture& p, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += at(p, x, y) != 0;
    return n;
}

std::string console_row(const Picture& p, int row) {
    const auto& font = nebulark::detail::fonts::kFont8x16;
    std::string out;
    for (int col = 1; col <= 80; ++col) {
        // Rows and columns count from 1: row 2, column 3 starts at x0 = 16, y0 = 16.
        const int x0 = (col - 1) * 8, y0 = (row - 1) * 16;
        char found = '?';
        for (int c = 32; c <= 126 && found == '?'; ++c) {
            const std::uint8_t* glyph = font.glyph(c);
            bool same = true;
            for (int r = 0; r < 16 && same; ++r)
                for (int i = 0; i < 8 && same; ++i) {
                    // Bit 7 is the leftmost pixel; any nonzero colour counts as set.
                    same = (at(p, x0 + i, y0 + r) != 0) == (((glyph[r] >> (7 - i)) & 1) != 0);
                }
            if (same) found = static_cast<char>(c);
        }
        out += found;
    }
    // For an all-blank row npos + 1 wraps to 0, which erases everything.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

}  // namespace test
