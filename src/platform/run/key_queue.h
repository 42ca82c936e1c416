// SPDX-License-Identifier: MIT
// key_queue.h - the key queue the program reads (getch, kbhit) and the keys
// enter: its size, and what a poll of it costs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "run/backend.h"

namespace nebulark::detail {

using platform::kKeyQueueCapacity;

// First in, first out, at most kKeyQueueCapacity codes (run/backend.h). A
// key enters whole or not at all: when its codes (one, or 0 and a scan code)
// do not all fit, the key is dropped, so the queue never holds half a key. Each code that enters is traced
// as "type", at `at_ms` when given (a timed key typed late by a long advance).
bool type_key_codes(const int* codes, std::size_t count, double at_ms = -1);
std::size_t keys_waiting();

// What one kbhit() call costs in virtual time, so that a loop that only polls
// still lets time pass.
inline constexpr std::int64_t kKbhitStepNs = 1'000'000;

}  // namespace nebulark::detail
