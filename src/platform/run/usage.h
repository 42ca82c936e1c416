// SPDX-License-Identifier: MIT
// usage.h - the error of a bad command line or key script (its message shows
// what was given as core/quoted.h quotes it).
#pragma once

#include <stdexcept>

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

}  // namespace nebulark::platform
