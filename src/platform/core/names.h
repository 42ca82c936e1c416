// SPDX-License-Identifier: MIT
// names.h - how names given by the user match: key names, font file names.
#pragma once

#include <string_view>

namespace nebulark::detail {

// Whatever their case: "enter" is "Enter", "TSCR" is "tscr".
bool same_letters(std::string_view a, std::string_view b);

}  // namespace nebulark::detail
