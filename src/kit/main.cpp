// SPDX-License-Identifier: MIT
// main.cpp - the run sequence: graphics start, the opening screens once, then
// the main menu, which ends the process from its EXIT entry.
#include "screens.h"

namespace nebulark {

void start_graphics() {
    int gd = 0;  // automatic detection
    int gm = 0;
    initgraph(&gd, &gm, "");
    graphdefaults();
    clearviewport();
}

void main() {
    start_graphics();

    ti1();
    music(2);
    intro();
    clearviewport();
    open();
    kj();
    menu();
}

}  // namespace nebulark
