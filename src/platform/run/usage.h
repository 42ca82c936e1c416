// SPDX-License-Identifier: MIT
// usage.h - the error of a bad command line or key script, and how its message
// shows what was given.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nebulark::platform {

// Thrown by the parsers with a one-line message naming the bad token.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A --start name that is no chapter: the message lists the chapters, and is
// the whole answer (no usage line after it).
struct UnknownChapter : UsageError {
    using UsageError::UsageError;
};

// `text` in single quotes, safe to print in a message: bytes other than
// printable ASCII written as \xHH, and cut with "..." after `limit` bytes.
std::string quoted(std::string_view text, std::size_t limit = 40);

}  // namespace nebulark::platform
