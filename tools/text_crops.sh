#!/usr/bin/env bash
# Crops the small texts that pupils must read from headless snapshots of a
# build: the main menu's prompt, the title's credit line with "press any key
# to start up", a quiz verdict and the quiz question with "10^14". Each is
# written at 1x as NAME.png and, for looking at the pixels, three times
# enlarged as NAME-x3.png. Comparing two builds side by side:
#
#   bash tools/text_crops.sh OLD_BUILD/nebulark /tmp/crops/before
#   bash tools/text_crops.sh build/nebulark /tmp/crops/after
set -euo pipefail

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

# The last snapshot of a headless run whose keys run out at a key wait.
snapshot_at() {
    local name=$1 keys=$2 status=0
    "$BIN" --headless --draw-rate 0 --keys "$keys" --snap "$WORK/$name" >/dev/null 2>"$WORK/$name.err" || status=$?
    ((status == 3)) || die "the run to the $name ended with status $status, not 3: $(head -n 1 "$WORK/$name.err")"
    ls "$WORK/$name"/*.png | sort | tail -n 1
}

# crop NAME SNAPSHOT WIDTHxHEIGHT+LEFT+TOP
crop() {
    convert "$2" -crop "$3" +repage "$OUT/$1.png" || die "cannot write $OUT/$1.png"
    convert "$OUT/$1.png" -filter point -resize 300% "$OUT/$1-x3.png" || die "cannot write $OUT/$1-x3.png"
    echo "$OUT/$1.png"
}

title=$(snapshot_at title "")
menu=$(snapshot_at menu "x x")
# Ten answers of the first choice: the last question, then the verdict.
question=$(snapshot_at question "x x Q 1 1 1 1 1 1 1 1 1")
verdict=$(snapshot_at verdict "x x Q 1 1 1 1 1 1 1 1 1 1")

crop menu-prompt "$menu" 300x30+35+440
crop title-credit "$title" 330x70+40+355
crop quiz-verdict "$verdict" 420x60+30+155
crop quiz-caret "$question" 420x40+100+315
