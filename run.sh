#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and starts THE NEBULARK. Options are handed to the program.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target nebulark
exec ./build/nebulark "$@"
