#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the window backend in a real window: the pace of delay(5) x 636
# against its virtual duration, the story film's real against its virtual
# duration (about two minutes), the processor time of a program blocked in
# getch, the cost of one frame with each renderer, and the frames of the title
# animation shown whole against only their changed areas. Uses the display in
# DISPLAY when there is one, else starts its own Xvfb. FILTER picks some of
# them by a regular expression of benchmark names.
#
#   bash tools/measure_window.sh [BUILD_DIR]      (default: build)
#   FILTER=BM_WindowFilm bash tools/measure_window.sh
set -euo pipefail

BUILD=${1:-build}
BENCH="$BUILD/bench/nebulark_bench"
[[ -x $BENCH ]] || { echo "no $BENCH: build the nebulark_bench target first" >&2; exit 1; }

if [[ -z ${DISPLAY:-} ]]; then
    fd_file=$(mktemp)
    Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp 9>"$fd_file" 2>/dev/null &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null; rm -f "$fd_file"' EXIT
    for _ in $(seq 100); do [[ -s $fd_file ]] && break; sleep 0.05; done
    [[ -s $fd_file ]] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(tr -d '[:space:]' <"$fd_file")"
    echo "measuring under Xvfb on $DISPLAY (1920x1080)"
fi

"$BENCH" --benchmark_filter="${FILTER:-BM_Window}"
