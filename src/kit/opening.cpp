// Placeholder until the screen is built.
#include "screens.h"
namespace nebulark {
void intro() {}
void open() {}
void kj() {}
}  // namespace nebulark
