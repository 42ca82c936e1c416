// SPDX-License-Identifier: MIT
// figures.cpp - the random star field.
#include "kit/figures.h"

#include "platform.h"

namespace nebulark {

void star_field(const StarField& field) {
    for (int i = field.first; i <= field.last; ++i) {
        // Two statements: the row is drawn from the generator before the column.
        const int y = random(i + field.y_spread) + field.y_top;
        const int x = random(i + field.x_spread);
        putpixel(x, y, 15);
    }
}

}  // namespace nebulark
