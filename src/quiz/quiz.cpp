// Placeholder until the screen is built.
#include "screens.h"
namespace nebulark {
void quiz() {}
}  // namespace nebulark
