// SPDX-License-Identifier: MIT
// trail.cpp - the border trail shared by the title, the farewell and the quiz.
#include "kit/trail.h"

#include "platform.h"

namespace nebulark {

void border_trail(int steps, int stride, int step_ms) {
    for (int k = 0; k < steps; ++k) {
        const int d = stride * k;
        setcolor(13);
        circle(-20 + d, 30, 5);
        circle(650 - d, 450, 5);
        circle(20, d, 5);
        circle(620, 480 - d, 5);
        if (step_ms > 0) delay(step_ms);
    }
}

}  // namespace nebulark
