#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the sanitizer build
# and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh --tests
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build and test"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEBULARK_SANITIZE=ON -DNEBULARK_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [[ -f fuzz/CMakeLists.txt ]]; then
  echo "== fuzzing (short bounded run)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DNEBULARK_FUZZ=ON -DNEBULARK_TESTS=OFF -DNEBULARK_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  bash fuzz/run.sh build-fuzz
fi
