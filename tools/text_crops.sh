#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Crops every small stroked text that pupils must read out of a build's
# headless pictures: the tour of every screen (tools/identity.py) runs once
# with a trace at drawing rate 0; then, for each small text, a run stops just
# after the text is drawn and the text is cut out of that run's last picture
# by the box the trace gives it. Each crop is written at 1x as NAME.png and,
# for looking at the pixels, three times enlarged as NAME-x3.png; NAME is the
# screen and the text's number on it (menu-01, quiz-12, ...), and index.txt
# lists each NAME with its font, size and text. Comparing two builds:
#
#   bash tools/text_crops.sh OLD_BUILD/nebulark /tmp/crops/before
#   bash tools/text_crops.sh build/nebulark /tmp/crops/after
#
# The small texts are those in the fonts and sizes listed in SMALL below
# (font:size): triplex script at 1 and 2, sans-serif at 1, triplex at 2, the
# small font at 5 and 6, complex at 1.
set -euo pipefail

SMALL="7:1 7:2 3:1 1:2 2:5 2:6 8:1"

die() {
    echo "text_crops: $*" >&2
    exit 1
}
(($# == 2)) || die "usage: text_crops.sh PATH_TO_NEBULARK OUTPUT_DIR"
BIN=$1
OUT=$2
[[ -x $BIN ]] || die "$BIN is not an executable"
command -v convert >/dev/null || die "convert (imagemagick) is not installed"
mkdir -p "$OUT" || die "cannot create $OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
TOOLS=$(cd "$(dirname "$0")" && pwd)

TOUR=$(python3 -c "import sys; sys.path.insert(0, sys.argv[1]); import identity; print(identity.TOUR)" "$TOOLS") ||
    die "cannot read the tour from $TOOLS/identity.py"
"$BIN" --headless --draw-rate 0 --keys "$TOUR" --trace "$WORK/tour.jsonl" >/dev/null 2>"$WORK/tour.err" ||
    die "the tour ended with status $?: $(head -n 1 "$WORK/tour.err")"

# One line per small text, at its first drawing: NAME T LEFT TOP WIDTH HEIGHT,
# the box widened by 3 pixels and kept on the screen; index.txt beside it.
python3 - "$WORK/tour.jsonl" "$SMALL" "$OUT/index.txt" >"$WORK/crops" <<'EOF'
import json, sys
trace, small, index = sys.argv[1], set(sys.argv[2].split()), sys.argv[3]
seen, count, screen = set(), {}, "start"
with open(trace) as f, open(index, "w") as listing:
    for line in f:
        e = json.loads(line)
        if e["ev"] == "screen":
            screen = e["name"]
        if e["ev"] != "text" or f"{e['font']}:{e['size']}" not in small or not e["box"]:
            continue
        key = (e["s"], e["x"], e["y"], e["font"], e["size"])
        if key in seen:
            continue
        seen.add(key)
        count[screen] = count.get(screen, 0) + 1
        name = f"{screen}-{count[screen]:02}"
        left, top, right, bottom = e["box"]
        left, top = max(left - 3, 0), max(top - 3, 0)
        right, bottom = min(right + 3, 639), min(bottom + 3, 479)
        print(name, e["t"], left, top, right - left + 1, bottom - top + 1)
        listing.write(f"{name}\tfont {e['font']} size {e['size']}\t{json.dumps(e['s'])}\n")
EOF

# The last picture of the tour stopped when the clock passes T; every text
# drawn at T is still on it.
declare -A picture_at
runs=0
while read -r name t left top width height; do
    if [[ -z ${picture_at[$t]:-} ]]; then
        runs=$((runs + 1))
        dir="$WORK/at-$runs"
        status=0
        "$BIN" --headless --draw-rate 0 --keys "$TOUR" --max-time "$t" --snap "$dir" >/dev/null 2>"$dir.err" ||
            status=$?
        ((status == 4)) || die "the tour stopped at $t ms ended with status $status, not 4: $(head -n 1 "$dir.err")"
        picture_at[$t]=$(ls "$dir"/*.png | sort | tail -n 1)
    fi
    convert "${picture_at[$t]}" -crop "${width}x${height}+${left}+${top}" +repage "$OUT/$name.png" ||
        die "cannot write $OUT/$name.png"
    convert "$OUT/$name.png" -filter point -resize 300% "$OUT/$name-x3.png" || die "cannot write $OUT/$name-x3.png"
    echo "$OUT/$name.png"
done <"$WORK/crops"
