#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build under wine, against the Linux build:
#  - the headless tour and the random key runs of tools/identity.py give the
#    same snapshots and traces byte for byte (the folder separator of the
#    paths in `snap` events aside);
#  - bad command lines end with the same status and the same message, and a
#    trace is refused when it is the key file, also through a second name (a
#    hard link), but not when it is another file; snapshots replace an
#    earlier run's picture but not a folder; Cyrillic names make the same
#    files;
#  - under Xvfb the window opens, a click on a menu item opens it,
#    PrintScreen writes the whole picture, and Ctrl+Q and closing the window
#    end the program with status 0.
#
#   bash tests/windows/wine_test.sh LINUX_NEBULARK NEBULARK_EXE
#
# wine runs headless (no dialogs, WINEDEBUG=-all) in a prefix of its own,
# made once in the Windows build's cache (scripts/windows-env.sh).
set -u
cd "$(dirname "$0")/../.."
LINUX=$(realpath "${1:?usage: wine_test.sh LINUX_NEBULARK NEBULARK_EXE}")
EXE=$(realpath "${2:?usage: wine_test.sh LINUX_NEBULARK NEBULARK_EXE}")
SOURCE=$PWD
WORK=$(mktemp -d)
XVFB_PID=""
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill -KILL "$p" 2>/dev/null; done
  [[ -n ${WINEPREFIX:-} ]] && wineserver -k 2>/dev/null
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
note() { echo "wine test: $*"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

for tool in wine xdotool Xvfb import compare convert python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh --windows --tests installs it)"
done

# ---- wine, once -----------------------------------------------------------------
source scripts/windows-env.sh
export WINEPREFIX=$windows_cache/wine-prefix-$(wine --version 2>/dev/null | tr -c 'A-Za-z0-9.\n' '-')
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  started=$(now_ms)
  wineboot --init >/dev/null 2>&1 || fail "wineboot could not make the prefix $WINEPREFIX"
  wineserver --wait
  note "made the wine prefix $WINEPREFIX in $(($(now_ms) - started)) ms"
fi

# ---- The same pictures and traces -------------------------------------------------
started=$(now_ms)
python3 tools/identity.py "$LINUX" "$WORK/linux" >/dev/null || fail "the Linux recording failed"
python3 tools/identity.py "$EXE" "$WORK/windows" --wrapper wine --jobs 4 >/dev/null || fail "the recording under wine failed"
# The files of snapshot events are named as the system does: snaps\0001.png.
for trace in "$WORK"/windows/*/trace.jsonl; do
  sed -i 's/"ev":"snap","file":"snaps\\\\/"ev":"snap","file":"snaps\//' "$trace"
done
diff -r -q "$WORK/linux" "$WORK/windows" >"$WORK/identity.diff" ||
  fail "the Windows build shows or traces otherwise than the Linux build: $(head -n 5 "$WORK/identity.diff")"
runs=$(find "$WORK/windows" -name trace.jsonl | wc -l)
snaps=$(find "$WORK/windows" -name '*.png' | wc -l)
note "$runs headless runs, $snaps snapshots and their traces byte-identical to Linux's ($(($(now_ms) - started)) ms)"

# ---- The command line -------------------------------------------------------------
# Each case runs in a folder of its own with the same files, from both
# builds; status, messages, the trace and the names of the files there must
# match, paths joined with the system's separator aside (a quoted path shows
# Windows' \ as \\). old/0001.png is an earlier run's picture,
# taken/0001.png a folder.
mkdir -p "$WORK/cases"
case_dir() {
  local d=$WORK/cases/$1
  rm -rf "$d"
  mkdir -p "$d/folder" "$d/snaps" "$d/old" "$d/taken/0001.png"
  echo "an earlier picture" >"$d/old/0001.png"
  printf 'Space Space # to the main menu\nE\n' >"$d/k.keys"
  ln "$d/k.keys" "$d/link.keys"
  echo "$d"
}
# Status, standard error, the files in the folder and the trace.
outcome() {
  local d=$1 name=$2
  shift 2
  (cd "$d" && "$@" >/dev/null 2>stderr; echo "$?" >status)
  {
    cat "$d/status"
    sed 's/\\\\/\//g' "$d/stderr"
    (cd "$d" && find . -type f | LC_ALL=C sort && cmp -s old/0001.png - <<<"an earlier picture" && echo "old/0001.png kept")
    [[ -f $d/t.jsonl ]] && sed 's/\\\\/\//g' "$d/t.jsonl"
  } >"$WORK/cases/$name.out"
}
CASES=(
  "--bogus"
  "--dwell"
  "--dwell soon"
  "--scale 0"
  "--keys x --keys-file k.keys"
  "--start nowhere"
  "--headless --keys @x:q"
  "--headless --keys-file missing.keys"
  "--headless --keys-file folder"
  "--headless --keys-file k.keys --trace k.keys"
  "--headless --keys-file k.keys --trace link.keys"
  "--headless --keys-file k.keys --trace snaps/0001.png --snap snaps"
  "--headless --keys-file k.keys --trace t.jsonl"
  "--headless --keys Space --trace t.jsonl --snap k.keys"
  "--headless --keys Space --snap old"
  "--headless --keys Space --snap taken"
  "--headless --keys Space --snap снимки --trace след.jsonl"
)
for i in "${!CASES[@]}"; do
  read -r -a args <<<"${CASES[i]}"
  outcome "$(case_dir "linux-$i")" "linux-$i" "$LINUX" "${args[@]}"
  outcome "$(case_dir "windows-$i")" "windows-$i" wine "$EXE" "${args[@]}"
  cmp -s "$WORK/cases/linux-$i.out" "$WORK/cases/windows-$i.out" ||
    fail "nebulark ${CASES[i]}: Linux: $(head -c 300 "$WORK/cases/linux-$i.out" | tr '\n' ' ') - Windows: $(head -c 300 "$WORK/cases/windows-$i.out" | tr '\n' ' ')"
done
grep -q "is the key file" "$WORK/cases/windows-10.out" || fail "a trace through a second name of the key file was not refused"
# Accepted: the run goes on to the end of its keys (status 3) and traces it.
[[ $(head -n 1 "$WORK/cases/windows-12.out") == 3 && -s $WORK/cases/windows-12/t.jsonl ]] ||
  fail "a key file and a trace that are different files were not accepted"
note "${#CASES[@]} command lines: the same status and messages (a second name of the key file refused as the trace, another file accepted)"

# ---- The window under Xvfb -------------------------------------------------------
# A wine server started without a display keeps to none: a new one for the window.
wineserver -k 2>/dev/null
wineserver -w
Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp -noreset 9>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 100); do [[ -s $WORK/display ]] && break; sleep 0.05; done
[[ -s $WORK/display ]] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"
cd "$WORK" || exit 1

window_of() {
  local pid=$1 w
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || fail "nebulark.exe ended before its window appeared: $(cat "$WORK"/*.err)"
    w=$(xdotool search --onlyvisible --name '^THE NEBULARK$' 2>/dev/null | head -n 1)
    [[ -n $w ]] && { echo "$w"; return; }
    sleep 0.05
  done
  fail "no window titled THE NEBULARK appeared"
}
await_trace() {
  local pattern=$1 what=$2
  for _ in $(seq 400); do grep -q "$pattern" "$WORK/trace.jsonl" 2>/dev/null && return 0; sleep 0.05; done
  fail "$what"
}
# Grabs the window until it shows `expected` (a picture of the window's size).
await_picture() {
  local w=$1 expected=$2 what=$3
  local until=$(($(now_ms) + 60000))
  while (($(now_ms) < until)); do
    import -window "$w" "$WORK/grab.png" 2>/dev/null &&
      [[ $(compare -metric AE "$WORK/grab.png" "$expected" null: 2>&1) == 0 ]] && return 0
    sleep 0.1
  done
  fail "the window never showed $what (differing pixels: $(compare -metric AE "$WORK/grab.png" "$expected" null: 2>&1))"
}
# The run ends at once: its trace's exit event comes within a second. The
# process itself takes wine about two seconds more to wind up.
await_exit() {
  local pid=$1 since=$2 what=$3 trace=$4 status ended=""
  while kill -0 "$pid" 2>/dev/null && (($(now_ms) - since < 10000)); do
    [[ -z $ended ]] && grep -q '"ev":"exit","code":0' "$trace" 2>/dev/null && ended=$(($(now_ms) - since))
    sleep 0.02
  done
  kill -0 "$pid" 2>/dev/null && fail "$what: still running after $(($(now_ms) - since)) ms"
  wait "$pid"
  status=$?
  ((status == 0)) || fail "$what: exit status $status, not 0: $(cat "$WORK"/*.err)"
  [[ -n $ended ]] || tail -n 1 "$trace" | grep -q '"ev":"exit","code":0' || fail "$what: the trace has no exit event"
  [[ -n $ended && $ended -gt 1000 ]] && fail "$what: the run took $ended ms to end"
  note "$what: the run ended after ${ended:-?} ms, the process with status 0 after $(($(now_ms) - since)) ms"
}

"$LINUX" --headless --keys "x x" --snap "$WORK/menu" >/dev/null 2>&1
menu=$(ls "$WORK"/menu/*.png | tail -n 1)
convert "$menu" -filter point -resize 200% "$WORK/menu-x2.png"
wine "$EXE" --scale 2 --scale-mode integer --trace trace.jsonl --screenshot-dir shots >run.out 2>run.err &
PID=$!
PIDS+=("$PID")
W=$(window_of "$PID") || exit 1
xdotool windowfocus "$W" 2>/dev/null
import -window root "$WORK/title-window.png" 2>/dev/null
xdotool key x
xdotool key x
await_picture "$W" "$WORK/menu-x2.png" "the main menu, pixel for pixel at scale 2, after two keys"
note "the window opened and showed the main menu pixel for pixel after two keys"
xdotool key Print
for _ in $(seq 200); do [[ -f shots/nebulark-0001.png ]] && break; sleep 0.05; done
[[ -f shots/nebulark-0001.png ]] || fail "PrintScreen saved no shots/nebulark-0001.png: $(cat run.err)"
sleep 0.2
[[ $(compare -metric AE shots/nebulark-0001.png "$menu" null: 2>&1) == 0 ]] ||
  fail "the screenshot is not the whole 640 x 480 main menu"
grep -q 'nebulark-0001.png' run.out || fail "PrintScreen did not print the path"
note "PrintScreen wrote the whole main menu as shots/nebulark-0001.png"
import -window root "$WORK/menu-window.png" 2>/dev/null
# GALAXY's box spans x 53..245 on the line y = 240 of the picture, at scale 2.
xdotool mousemove --window "$W" 300 480 click 1
await_trace '"ev":"screen","name":"gal"' "a click on GALAXY did not open the galaxy"
note "a click on GALAXY opened the galaxy"
sleep 1
import -window root "$WORK/galaxy-window.png" 2>/dev/null
sent=$(now_ms)
xdotool key ctrl+q
await_exit "$PID" "$sent" "Ctrl+Q" trace.jsonl

wine "$EXE" --trace close.jsonl >close.out 2>close.err &
PID=$!
PIDS+=("$PID")
W=$(window_of "$PID") || exit 1
sleep 0.5
sent=$(now_ms)
python3 "$SOURCE/tests/support/close_window.py" "$W" || fail "the window could not be asked to close"
await_exit "$PID" "$sent" "closing the window" close.jsonl
if [[ -n ${NEBULARK_WINE_SHOTS:-} ]]; then
  mkdir -p "$NEBULARK_WINE_SHOTS"
  cp "$WORK"/*-window.png "$NEBULARK_WINE_SHOTS"/
fi
