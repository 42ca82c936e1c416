#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How fast clips are recorded: the Big Bang (its page, the animation and the
# menu, about 30 s) in each format, with the time it took, the clip's length
# and size, and the speed as a multiple of real time. A figure to read, not
# a test.
#
#   bash tools/record_speed.sh PATH_TO_NEBULARK [EXTRA OPTIONS...]
set -eu
BIN=$(realpath "${1:?usage: record_speed.sh PATH_TO_NEBULARK [OPTIONS...]}")
shift
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
printf '%-8s %8s %8s %10s %8s\n' format clip_s took_s bytes speed
for ext in gif png mp4 webm; do
    started=$(date +%s%N)
    status=0
    "$BIN" --headless --start bigbang --keys Space --record "$WORK/bigbang.$ext" "$@" 2>/dev/null || status=$?
    ended=$(date +%s%N)
    ((status == 3 || status == 4)) || { echo "$ext: the recording ended with status $status" >&2; exit 1; }
    length=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames,r_frame_rate \
        -of csv=p=0 "$WORK/bigbang.$ext" | awk -F, '{split($1, r, "/"); printf "%.2f", $2 * r[2] / r[1]}')
    took=$(awk -v a="$started" -v b="$ended" 'BEGIN {printf "%.2f", (b - a) / 1e9}')
    printf '%-8s %8s %8s %10s %7.1fx\n' "$ext" "$length" "$took" "$(stat -c %s "$WORK/bigbang.$ext")" \
        "$(awk -v l="$length" -v t="$took" 'BEGIN {print l / t}')"
done
