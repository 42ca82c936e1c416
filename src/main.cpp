// SPDX-License-Identifier: MIT
// The executable: the platform's runner starts the presentation's main routine,
// or the chapter the command line names.
#include "kit/chapters.h"
#include "run/launch.h"
#include "screens.h"

int main(int argc, char** argv) {
    return nebulark::platform::launch(argc, argv,
                                      {.program = nebulark::main,
                                       .chapters = nebulark::chapters(),
                                       .titles = nebulark::screen_titles(),
                                       .descriptions = nebulark::screen_descriptions()});
}
