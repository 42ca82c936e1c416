// Placeholder until the screen is built.
#include "screens.h"
namespace nebulark {
void exit2() {}
void ti2() {}
}  // namespace nebulark
