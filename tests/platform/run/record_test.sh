#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Clips of headless runs (--record), decoded again with ffmpeg: a GIF and an
# animated PNG of a chapter hold, at the key waits they pass, exactly the
# headless snapshots of those waits, and as many frames as the run's virtual
# time gives; an MP4 has the expected frame count and duration; the Big
# Bang's flash blinks white frame by frame as drawn, and at no more than
# three flashes a second in the safe form. Without ffmpeg, into a folder that
# cannot take the clip, with an ffmpeg that fails and with a recording that
# is killed, there is a clear line and no broken file; a quit signal ends the
# recording with the clip whole. On a terminal a progress line shows the time
# recorded. Prints how fast each clip was recorded.
#
#   bash tests/platform/run/record_test.sh PATH_TO_NEBULARK
# Exit 77 (skipped) when ffmpeg is not installed.
set -u

BIN=$(realpath "${1:?usage: record_test.sh PATH_TO_NEBULARK}")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() { echo "record test: $*"; }

for tool in ffmpeg ffprobe compare python3; do
    if ! command -v "$tool" >/dev/null; then
        [[ $tool == ff* ]] && { echo "record test skipped: $tool is not installed" >&2; exit 77; }
        fail "$tool is not installed (scripts/setup.sh --tests installs it)"
    fi
done
cd "$WORK" || exit 1

# Frame n (0-based) of a clip as a PNG.
frame() { ffmpeg -v error -i "$1" -vf "select=eq(n\,$2)" -vsync 0 -frames:v 1 -pix_fmt rgb24 -y "$3"; }
frames_in() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# The exit event's moment and the snapshots' moments of a trace, in ms.
moments() { python3 -c '
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e["ev"] in ("snap", "exit"):
        print(e["ev"], e["t"], e.get("file", ""))
' "$1"; }

# ---- GIF and animated PNG: the snapshots at the key waits, and the frame count --------
# The asteroids page waits for its key (snapshot 1), the sub-menu for the
# next, which never comes (snapshot 2, the end): the clip holds that last
# picture for the dwell.
"$BIN" --headless --start asteroids --keys Space --snap snaps --trace asteroids.jsonl >/dev/null 2>&1
moments asteroids.jsonl >moments.txt
end_ms=$(awk '$1 == "exit" {print $2}' moments.txt)
for ext in gif png; do
    rate=60
    [[ $ext == gif ]] && rate=50
    started=$(now_ms)
    "$BIN" --headless --start asteroids --keys Space --record "asteroids.$ext" 2>"$ext.err"
    status=$?
    took=$(($(now_ms) - started))
    ((status == 3)) || fail "the $ext recording ended with status $status, not 3: $(cat "$ext.err")"
    [[ -s $ext.err ]] && fail "the $ext recording said: $(cat "$ext.err")"
    want=$(python3 -c "import math; print(math.floor(($end_ms + 500) * $rate / 1000) + 1)")
    got=$(frames_in "asteroids.$ext")
    ((got == want)) || fail "the $ext clip has $got frames, not the $want of $end_ms ms and a dwell at $rate per second"
    while read -r ev t file; do
        [[ $ev == snap ]] || continue
        n=$(python3 -c "import math; print(min(math.floor($t * $rate / 1000), $want - 1))")
        [[ $file == "$(ls snaps/*.png | tail -n 1)" ]] && n=$((want - 1))
        frame "asteroids.$ext" "$n" "frame.png"
        differ=$(compare -metric AE "frame.png" "$file" null: 2>&1)
        [[ $differ == 0 ]] || fail "frame $n of the $ext clip differs from $file in $differ pixels"
    done <moments.txt
    note "asteroids.$ext: $got frames at $rate per second, equal to both snapshots; $(python3 -c "print(f'{($end_ms + 500) / $took:.1f}')")x real time"
done

# The last picture held for the dwell ends by --max-time: the asteroids
# page's key wait begins at 366 ms, and 500 ms make 26 frames at 50 a second.
"$BIN" --headless --start asteroids --max-time 500 --record short.gif 2>/dev/null
got=$(frames_in short.gif)
((got == 26)) || fail "a clip to --max-time 500 whose keys ran out has $got frames, not 26"

# ---- MP4: frame count and duration; its picture twice the size ------------------------
started=$(now_ms)
"$BIN" --headless --start bigbang --keys Space --max-time 3000 --record bigbang.mp4 --trace mp4.jsonl 2>mp4.err
status=$?
took=$(($(now_ms) - started))
((status == 4)) || fail "the MP4 recording ended with status $status, not 4: $(cat mp4.err)"
end_ms=$(moments mp4.jsonl | awk '$1 == "exit" {print $2}')
want=$(python3 -c "import math; print(math.floor($end_ms * 60 / 1000) + 1)")
read -r size duration < <(ffprobe -v error -select_streams v:0 -show_entries stream=width,height:format=duration \
    -of csv=p=0 bigbang.mp4 | tr ',\n' 'x ')
got=$(frames_in bigbang.mp4)
((got == want)) || fail "the MP4 has $got frames, not $want"
[[ $size == 1280x960* ]] || fail "the MP4's picture is $size, not 1280x960"
python3 -c "import sys; sys.exit(abs($duration - $want / 60) > 0.02)" || fail "the MP4 lasts $duration s, not $want / 60"
note "bigbang.mp4: $got frames, ${duration} s, 1280x960; $(python3 -c "print(f'{$end_ms / $took:.1f}')")x real time"

# ---- The Big Bang's flash, safe and as drawn ------------------------------------------
# 50 passes of black for 25 ms and white for no time at all. As drawn, each
# white takes a frame of its own at 50 frames a second; in the safe form no
# second of the clip holds more than three flashes, and the flash is still
# there.
flash_frames() {  # MODE: the colour of a pixel the flash lights, frame by frame, as W or .
    "$BIN" --headless --start bigbang --keys Space --max-time 16000 --flashes "$1" --record "flash-$1.gif" \
        --trace flash.jsonl 2>/dev/null
    read -r first last < <(python3 -c '
import json, sys
t = [e["t"] for e in map(json.loads, open(sys.argv[1])) if e["ev"] == "bkcolor" and e["color"] == 15]
print(int(t[0] * 50 / 1000), int(t[-1] * 50 / 1000) + 25)
' flash.jsonl)
    ffmpeg -v error -i "flash-$1.gif" -vf crop=1:1:100:100 -vsync 0 -f rawvideo -pix_fmt rgb24 - |
        python3 -c "
import sys
d = sys.stdin.buffer.read()[$first * 3:($last + 1) * 3]
print(''.join('W' if d[i:i + 3] == b'\xff\xff\xff' else '.' for i in range(0, len(d), 3)))"
}
drawn=$(flash_frames as-drawn)
white=$(tr -cd W <<<"$drawn" | wc -c)
((white >= 45)) || fail "as drawn, the flash shows $white white frames in the GIF, not one for each of its 50 blinks: $drawn"
safe=$(flash_frames safe)
python3 -c "
import sys
s = sys.argv[1]
starts = [i for i in range(1, len(s)) if s[i] == 'W' and s[i - 1] != 'W']
worst = max(sum(1 for a in starts if i <= a < i + 50) for i in range(len(s)))
sys.exit(f'{worst} flashes in one second: {s}' if worst > 3 or not starts else 0)
" "$safe" || fail "in the safe form the flash"
note "the Big Bang's flash: as drawn $white white frames; safe: $safe"

# ---- Without ffmpeg, an ffmpeg that fails, a recording killed ---------------------------
mkdir clips
echo old >clips/kept.mp4
env PATH=/nonexistent "$BIN" --headless --start asteroids --record clips/new.gif >out.txt 2>err.txt
status=$?
((status == 1)) || fail "without ffmpeg: status $status, not 1"
[[ $(wc -l <err.txt) -eq 1 ]] && grep -q "apt install ffmpeg" err.txt || fail "without ffmpeg it said: $(cat err.txt)"
note "without ffmpeg: $(cat err.txt)"

mkdir fake
printf '#!/bin/sh\ncat >/dev/null\necho "Unknown encoder '"'"'libx264'"'"'" >&2\nexit 1\n' >fake/ffmpeg
chmod +x fake/ffmpeg
PATH="$WORK/fake:$PATH" "$BIN" --headless --start asteroids --record clips/kept.mp4 >out.txt 2>err.txt
status=$?
((status == 1)) || fail "with an ffmpeg that fails: status $status, not 1"
grep -q "Unknown encoder 'libx264'" err.txt || fail "with an ffmpeg that fails it said: $(cat err.txt)"
[[ $(cat clips/kept.mp4) == old ]] || fail "a failed recording touched the clip it was to replace"
note "an ffmpeg that fails: $(cat err.txt)"

"$BIN" --headless --start bigbang --keys Space --record clips/kept.mp4 >/dev/null 2>&1 &
pid=$!
sleep 1
kill -KILL "$pid"
wait "$pid" 2>/dev/null
sleep 0.2  # ffmpeg sees its input end and goes
[[ $(cat clips/kept.mp4) == old ]] || fail "a killed recording touched the clip it was to replace"
[[ $(ls -A clips) == kept.mp4 ]] || fail "a killed recording left $(ls -A clips | tr '\n' ' ')"
note "a recording killed (SIGKILL) leaves the earlier clip as it was and nothing else"

"$BIN" --headless --start bigbang --keys Space --record clips/kept.mp4 >/dev/null 2>&1 &
pid=$!
sleep 1
kill -TERM "$pid"
wait "$pid"
status=$?
((status == 0)) || fail "SIGTERM ended the recording with status $status, not 0"
got=$(frames_in clips/kept.mp4)
((got > 0)) || fail "after SIGTERM the clip does not decode"
[[ $(ls -A clips) == kept.mp4 ]] || fail "SIGTERM left $(ls -A clips | tr '\n' ' ')"
note "SIGTERM ends the recording with the clip whole: $got frames"

# Ctrl+C on a terminal interrupts the whole foreground group: the clip is
# still whole (ffmpeg, in a group of its own, is not interrupted with it).
setsid "$BIN" --headless --start bigbang --keys Space --record clips/group.mp4 >/dev/null 2>group.err &
pid=$!
sleep 1
kill -INT -- "-$pid"
wait "$pid"
status=$?
((status == 0)) || fail "SIGINT to the recording's process group: status $status, not 0: $(cat group.err)"
got=$(frames_in clips/group.mp4)
((got > 0)) || fail "after SIGINT to the process group the clip does not decode"
note "SIGINT to the whole process group (Ctrl+C) ends the recording with the clip whole: $got frames"

# ---- The progress line on a terminal ----------------------------------------------------
script -qec "'$BIN' --headless --start asteroids --keys Space --max-time 2000 --record progress.gif" /dev/null >progress.txt 2>&1
grep -q "recording progress.gif: 2.0 s of 2.0 s" progress.txt || fail "on a terminal the progress line reads: $(tr '\r' '\n' <progress.txt | tail -n 2)"
note "the progress line: $(tr '\r' '\n' <progress.txt | grep -a recording | tail -n 1)"
