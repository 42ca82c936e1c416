// SPDX-License-Identifier: MIT
// Arbitrary bytes as a command line, arguments separated by NUL bytes: the
// parser must accept or reject them with a UsageError, and whatever it
// accepts must run headless to an end, whatever the numbers, however far the
// clock is pushed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"
#include "run/launch.h"
#include "run/runner.h"

using namespace nebulark::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"nebulark"};
    std::string arg;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    args.push_back(arg);
    std::vector<char*> argv;
    for (std::string& a : args) {
        // A key file could name anything on this machine, /dev/zero among them.
        if (a.rfind("--keys-file", 0) == 0) return 0;
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    CommandLine cl;
    try {
        cl = parse_command_line(static_cast<int>(args.size()), argv.data());
    } catch (const UsageError&) {
        return 0;
    }
    RunOptions& o = cl.options;
    if (!(o.dwell_ms >= 0 && o.dwell_ms <= kMaxScriptMs)) __builtin_trap();
    if (!(o.max_time_ms == -1 || (o.max_time_ms >= 0 && o.max_time_ms <= kMaxScriptMs))) __builtin_trap();
    if (!(o.draw_rate == 0 || (o.draw_rate >= 1 && o.draw_rate <= 1e12))) __builtin_trap();
    if (o.scale < 0 || o.scale > 16) __builtin_trap();

    // Only the numbers and the keys run; nothing is written.
    o.headless = true;
    o.snap_dir.clear();
    o.trace_file.clear();
    o.trace_draw = false;
    o.transcript_file.clear();
    o.record_file.clear();
    o.screenshot_dir.clear();
    auto backend = make_headless_backend(o);
    const int status = run(o, *backend, [] {
        for (int i = 0; i < 24; ++i) {
            nebulark::setcolor(i);
            nebulark::line(0, i, 639, 479 - i);
            // A bounded poll: with a long dwell the key comes only to getch.
            for (int n = 0; n < 200 && !nebulark::kbhit(); ++n) {
            }
            nebulark::getch();
            nebulark::delay(i * 100);
        }
    });
    // 5: the longest dwells took the clock to its end.
    if (status != 0 && status != 3 && status != 4 && status != kClockEndStatus) __builtin_trap();
    return 0;
}
