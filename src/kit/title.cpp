// Placeholder until the screen is built.
#include "screens.h"
namespace nebulark {
void ti1() {}
}  // namespace nebulark
