// SPDX-License-Identifier: MIT
// Key scripts: the memory a parsed script takes, and how soon a run with a
// large key file is ready to start. Counters: "bytes_per_key" is the memory of
// the parsed keys divided by their number (goal: about 16 or less, whatever
// the mix); BM_KeyFile50MB's time is from the command line to a headless
// backend holding the script (goal: under a second).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "run/launch.h"

namespace platform = nebulark::platform;
namespace fs = std::filesystem;

namespace {

// A script of `keys` keys; `timed_percent` of them timed (at random times in a
// day of virtual time, so they need sorting), the others letters and names.
std::string generated_script(std::size_t keys, int timed_percent) {
    static const char* const kKeys[] = {"q", "O", "a", "Enter", "Space", "Up", "F12", "PgDn", "7"};
    std::mt19937 rng(17);
    std::string text;
    for (std::size_t i = 0; i < keys; ++i) {
        const char* key = kKeys[rng() % std::size(kKeys)];
        if (static_cast<int>(rng() % 100) < timed_percent) {
            text += "@" + std::to_string(rng() % 86'400'000) + "." + std::to_string(rng() % 1000) + ":" + key;
        } else {
            text += key;
        }
        text += i % 16 == 15 ? '\n' : ' ';
    }
    return text;
}

void report(benchmark::State& state, const platform::KeyScript& keys) {
    state.counters["keys"] = static_cast<double>(keys.size());
    state.counters["bytes_per_key"] = static_cast<double>(keys.bytes()) / static_cast<double>(keys.size());
}

}  // namespace

// Arg: the share of timed keys, in percent.
static void BM_KeyScriptParse(benchmark::State& state) {
    const std::string text = generated_script(1'000'000, static_cast<int>(state.range(0)));
    platform::KeyScript keys;
    for (auto _ : state) {
        keys = platform::parse_key_script(text, false);
        benchmark::DoNotOptimize(keys);
    }
    report(state, keys);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_KeyScriptParse)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// 25 million one-letter keys in 50 MB, the largest script of keys a user is
// likely to write; Arg 1 makes half of them timed keys instead (fewer keys in
// the same 50 MB, each taking more room).
static void BM_KeyFile50MB(benchmark::State& state) {
    const fs::path path = fs::temp_directory_path() / ("nebulark-bench-keys-" + std::to_string(::getpid()));
    {
        std::ofstream out(path, std::ios::binary);
        if (state.range(0) == 0) {
            std::string line;
            for (int i = 0; i < 24; ++i) line += "q ";
            line += "q\n";
            for (std::size_t written = 0; written < 50'000'000; written += line.size()) out << line;
        } else {
            std::string chunk = generated_script(100'000, 50);
            for (std::size_t written = 0; written + chunk.size() <= 50'000'000; written += chunk.size()) out << chunk;
        }
    }
    std::string a0 = "nebulark", a1 = "--headless", a2 = "--keys-file", a3 = path.string();
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    platform::KeyScript keys;
    for (auto _ : state) {
        const platform::CommandLine cl = platform::parse_command_line(4, argv);
        auto backend = platform::make_headless_backend(cl.options);
        benchmark::DoNotOptimize(backend);
        keys = cl.options.keys;
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    fs::remove(path);
    report(state, keys);
}
BENCHMARK(BM_KeyFile50MB)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
