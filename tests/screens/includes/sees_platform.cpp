// SPDX-License-Identifier: MIT
// Built as a screen is: the platform's one public header is there.
#include "platform.h"

namespace nebulark {
void probe_public_header() { clearviewport(); }
}  // namespace nebulark
