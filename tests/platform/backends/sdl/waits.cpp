// SPDX-License-Identifier: MIT
// A program for the window test that waits in one way, over and over, so that
// the window can be closed while it waits there. NEBULARK_WAIT names the way:
//   delay   long delays with a little drawing between them
//   getch   blocking key reads
//   kbhit   a kbhit loop that draws between polls, as the star panels do
// The command line is the presentation's own.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "run/launch.h"

namespace nk = nebulark;

namespace {

void in_delays() {
    for (int i = 0;; ++i) {
        nk::putpixel(i % 640, 240, 15);
        nk::delay(60'000);
    }
}

void in_key_waits() {
    for (;;) nk::getch();
}

void in_a_kbhit_loop() {
    for (int r = 0;; ++r) {
        while (!nk::kbhit()) {
            nk::setcolor(r % 16);
            nk::circle(320, 240, 20 + r % 200);
            ++r;
        }
        nk::getch();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* way = std::getenv("NEBULARK_WAIT");
    void (*program)() = nullptr;
    if (way && std::strcmp(way, "delay") == 0) program = in_delays;
    if (way && std::strcmp(way, "getch") == 0) program = in_key_waits;
    if (way && std::strcmp(way, "kbhit") == 0) program = in_a_kbhit_loop;
    if (!program) {
        std::fprintf(stderr, "nebulark_waits: set NEBULARK_WAIT to delay, getch or kbhit\n");
        return 2;
    }
    return nk::platform::launch(argc, argv, {.program = program});
}
