// The executable: the platform's runner starts the presentation's main routine.
#include "run/launch.h"
#include "screens.h"

int main(int argc, char** argv) { return nebulark::platform::launch(argc, argv, nebulark::main); }
