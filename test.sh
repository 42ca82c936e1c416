#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test: the normal build, the sanitizer build,
# a build with CMake's default generator and its install, the Windows build
# under wine, a short fuzzing run, and the browser build with its test in
# headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh --tests --web --windows
# As many jobs as cores, unless CMAKE_BUILD_PARALLEL_LEVEL says otherwise.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# ctest's own summary, kept for the closing line.
run_ctest() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs" | tee "$logs/$1.log"
}

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
run_ctest build

echo "== sanitizer build and test"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEBULARK_SANITIZE=ON -DNEBULARK_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
run_ctest build-asan

# As a packager builds: CMake's default generator (Unix Makefiles) from an
# empty folder, then an install into a staging root.
echo "== default-generator build and install"
rm -rf build-make
cmake -S . -B build-make -DCMAKE_BUILD_TYPE=Release -DNEBULARK_TESTS=OFF -DNEBULARK_BENCH=OFF >/dev/null
cmake --build build-make -j "$jobs"
DESTDIR="$PWD/build-make/staging" cmake --install build-make --prefix /usr >/dev/null
for file in usr/bin/nebulark usr/share/applications/org.nebulark.Nebulark.desktop \
  usr/share/metainfo/org.nebulark.Nebulark.metainfo.xml usr/share/man/man1/nebulark.1.gz \
  usr/share/icons/hicolor/256x256/apps/org.nebulark.Nebulark.png; do
  [[ -s build-make/staging/$file ]] || { echo "test.sh: the install lacks /$file" >&2; exit 1; }
done
build-make/staging/usr/bin/nebulark --version

# The Windows build (SDL2 and libpng cross-built once into a cache outside the
# clone), then its tests under wine against the Linux build.
echo "== Windows build and its tests under wine"
bash scripts/windows.sh
bash tests/windows/wine_test.sh build/nebulark build-windows/nebulark.exe

if [[ -f fuzz/CMakeLists.txt ]]; then
  echo "== fuzzing (short bounded run)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DNEBULARK_FUZZ=ON -DNEBULARK_TESTS=OFF -DNEBULARK_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  bash fuzz/run.sh build-fuzz
fi

echo "== browser build and test (headless Chromium)"
./web.sh --build-only
bash tests/web/run.sh build-web build/nebulark | tee "$logs/web.log"

# One closing line over both test runs.
total=$(cat "$logs"/*.log | sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' |
  awk '{ failed += $1; total += $2 } END { print total - failed, failed }')
read -r passed failed <<<"$total"
echo "tests: $passed passed, $failed failed"
