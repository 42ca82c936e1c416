// SPDX-License-Identifier: MIT
// runner.h - one run of the program on a backend.
#pragma once

#include <functional>

#include "run/backend.h"
#include "run/options.h"

namespace nebulark::platform {

// Runs `program` with a fresh platform state on the given backend and returns
// the exit status (0 by exit(0) or returning, 3 keys ran out, 4 time limit).
// Throws std::runtime_error when a trace or snapshot file cannot be written.
int run(const RunOptions& options, Backend& backend, const std::function<void()>& program);

}  // namespace nebulark::platform
