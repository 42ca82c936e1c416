// SPDX-License-Identifier: MIT
// quoted.h - how a message shows what was given: a name, a path, a token.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nebulark::platform {

// `text` in single quotes, safe to print in a message: bytes other than
// printable ASCII written as \xHH, and cut with "..." after `limit` bytes.
std::string quoted(std::string_view text, std::size_t limit = 40);

}  // namespace nebulark::platform
