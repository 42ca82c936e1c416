#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A short bounded fuzzing run of every target in BUILD_DIR/fuzz; fails on the
# first crash, leak, sanitizer report or hang; the failing input is kept
# beside the target in BUILD_DIR/fuzz.
#   bash fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET]
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET]}
seconds=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for target in keyscript_fuzz options_fuzz draw_fuzz; do
  bin="$build/fuzz/$target"
  if [[ ! -x "$bin" ]]; then
    echo "fuzz: $bin is missing" >&2
    exit 1
  fi
  mkdir -p "$work/$target"
  # Inputs that once found a fault are replayed first, every run.
  seeds=()
  [[ -d fuzz/corpus/$target ]] && seeds=("fuzz/corpus/$target")
  echo "== $target ($seconds s)"
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -artifact_prefix="$build/fuzz/$target-" -print_final_stats=1 "$work/$target" "${seeds[@]}" \
      >"$work/$target.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$work/$target.log" || true
  else
    echo "fuzz: $target failed" >&2
    tail -n 60 "$work/$target.log" >&2
    for a in "$build/fuzz/$target"-*; do
      [[ -e "$a" ]] && echo "fuzz: the input is kept in $a" >&2
    done
    status=1
  fi
done
exit $status
