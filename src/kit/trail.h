// SPDX-License-Identifier: MIT
// trail.h - the border trail: four light-magenta circles that run along the
// screen edges and are never erased, so each leaves a band behind it.
#pragma once

namespace nebulark {

// Step k (0 .. steps-1) sets colour 13 and draws four circles of radius 5 at
// (-20 + stride*k, 30) along the top, (650 - stride*k, 450) along the bottom,
// (20, stride*k) down the left side and (620, 480 - stride*k) up the right side,
// then waits step_ms (no wait at all when step_ms is 0). The circles take the
// line thickness in force. Leaves the drawing colour light magenta.
//
// The title and the farewell run border_trail(670, 1, 5): every circle ends
// just past the far edge after about 3.4 seconds.
void border_trail(int steps, int stride, int step_ms);

}  // namespace nebulark
