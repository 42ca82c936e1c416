// SPDX-License-Identifier: MIT
// quoted.cpp - a given text as the messages show it.
#include "core/quoted.h"

#include <algorithm>
#include <cstdio>

namespace nebulark::platform {

// Builds the quoted text byte by byte; a newline comes out as \x0a, and a backslash is doubled so
// that it cannot be mistaken for an escape.
std::string quoted(std::string_view text, std::size_t limit) {
    std::string out = "'";
    // Counts input bytes, so escapes can make the result longer than the limit.
    const std::size_t shown = std::min(text.size(), limit);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < ' ' || c >= 0x7F || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, c == '\\' ? "\\\\" : "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < text.size()) out += "...";
    return out + "'";
}

}  // namespace nebulark::platform
