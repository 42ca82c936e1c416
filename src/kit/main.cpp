// Placeholder until the run sequence is built.
#include "screens.h"
namespace nebulark {
void main() {
    int gd = 0, gm = 0;
    initgraph(&gd, &gm, "");
    graphdefaults();
    clearviewport();
    getch();
}
}  // namespace nebulark
