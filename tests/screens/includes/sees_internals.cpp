// SPDX-License-Identifier: MIT
// Built as a screen is: the platform's own headers are not on a screen's
// include path, so this must not compile.
#include "draw/state.h"

namespace nebulark {
void probe_internal_header() { detail::mark_dirty(); }
}  // namespace nebulark
