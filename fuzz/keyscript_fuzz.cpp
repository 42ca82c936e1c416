// SPDX-License-Identifier: MIT
// Arbitrary bytes as a key script: the parser must accept or reject them with
// a UsageError, and whatever it accepts must run headless to an end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform.h"
#include "run/launch.h"
#include "run/runner.h"

using namespace nebulark::platform;

namespace {

bool well_formed(const ScriptKey& k) { return k.code != 0 || k.scan != 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool key_file = data[0] & 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    RunOptions options;
    try {
        options.keys = parse_key_script(text, key_file);
    } catch (const UsageError&) {
        return 0;
    }
    for (const ScriptKey& k : options.keys.untimed()) {
        if (!well_formed(k)) __builtin_trap();
    }
    std::int64_t last_ns = 0;
    for (const KeyScript::Timed& k : options.keys.timed()) {
        // In time order, within the range a script may name.
        if (!well_formed(k.key) || k.at_ns < last_ns || k.at_ns > kMaxScriptMs * 1e6) __builtin_trap();
        last_ns = k.at_ns;
    }
    if (options.keys.size() != options.keys.untimed().size() + options.keys.timed().size()) __builtin_trap();

    // A program that reads and polls by turns until the keys run out or time is up.
    options.headless = true;
    options.draw_rate = 0;
    options.dwell_ms = data[0] >> 1;
    options.max_time_ms = 100000;  // polling for a far timed key spins at most this long
    auto backend = make_headless_backend(options);
    const int status = run(options, *backend, [] {
        for (int i = 0; i < 64; ++i) {
            if (i % 3 == 0) {
                while (!nebulark::kbhit()) {
                }
            }
            nebulark::getch();
            nebulark::delay(i);
        }
    });
    if (status != 0 && status != 3 && status != 4) __builtin_trap();
    return 0;
}
