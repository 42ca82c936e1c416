#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real window under Xvfb: nebulark opens its window at the desktop's scale,
# shows exactly the picture a headless run draws (each pixel a sharp 2 x 2
# block at whole factors), reacts to typed keys and to a click on a menu item,
# keeps Alt+Enter to itself, saves PrintScreen shots, keeps the picture
# centred when the window is resized, fills the window with the picture by
# default, goes full screen on a display without a window manager and back,
# shows the Big Bang's flash at no more than three blinks a second (each white
# blink a frame of its own with --flashes as-drawn), and
# ends with status 0 at once on Ctrl+Q, on a window close and on SIGTERM /
# SIGINT (also with its X server stopped), and holds the run on Pause without
# a change to it. With no display, or when the X
# server goes away, it says so in one line and ends with status 1. Two windows
# sharing a screenshot folder never write over each other's pictures.
#
#   bash tests/platform/backends/sdl/window_test.sh PATH_TO_NEBULARK
# Exit 77 (skipped) when no Xvfb can be started or a tool it needs is missing.
set -u

BIN=$(realpath "${1:?usage: window_test.sh PATH_TO_NEBULARK}")
WORK=$(mktemp -d)
XVFB_PID=""
PIDS=()
FLASH_PIDS=()

cleanup() {
    for p in "${PIDS[@]}"; do kill -KILL "$p" 2>/dev/null; done
    [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() { echo "window test: $*"; }

for tool in xdotool import compare convert python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "window test skipped: $tool is not installed (scripts/setup.sh --tests installs it)" >&2
        exit 77
    fi
done

# ---- A display of our own ---------------------------------------------------------
# Xvfb picks a free display number itself and writes it to the fd once it is
# ready to take clients. It must not reset when its last client leaves: a
# reset drops every client still in its handshake, and between the steps here
# the short-lived clients (xdotool, import, a program starting) often are the
# only ones, so a program starting then would find no display.
start_xvfb() {
    command -v Xvfb >/dev/null || return 1
    local try size=${1:-1920x1080}
    for try in 1 2 3; do
        rm -f "$WORK/display"
        XVFB_LOG="$WORK/xvfb-$size-$try.log"
        Xvfb -displayfd 9 -screen 0 "${size}x24" -nolisten tcp -noreset 9>"$WORK/display" 2>"$XVFB_LOG" &
        XVFB_PID=$!
        for _ in $(seq 100); do
            if [[ -s $WORK/display ]]; then
                export DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.05
        done
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    done
    return 1
}
if ! start_xvfb; then
    echo "window test skipped: Xvfb cannot be started" >&2
    cat "$XVFB_LOG" >&2 2>/dev/null
    exit 77
fi
unset WAYLAND_DISPLAY
cd "$WORK" || exit 1

# In a sanitizer build: the system's libraries behind SDL keep some memory to
# the end of the process; that is theirs, not a leak of ours.
cat >"$WORK/lsan.supp" <<'EOF'
leak:libdbus-1.so
EOF
export LSAN_OPTIONS="suppressions=$WORK/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# ---- Helpers --------------------------------------------------------------------
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The window of a process: polled until it is mapped.
window_of() {
    local pid=$1 w
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || fail "nebulark (pid $pid) ended before its window appeared, saying $(tail -q -n 2 "$WORK"/*.err 2>/dev/null); $(display_state)"
        w=$(xdotool search --onlyvisible --name '^THE NEBULARK$' 2>/dev/null | head -n 1)
        if [[ -n $w ]]; then
            echo "$w"
            return
        fi
        sleep 0.05
    done
    fail "no window titled THE NEBULARK appeared"
}

geometry() {  # WIDTHxHEIGHT of a window
    xdotool getwindowgeometry "$1" | awk '/Geometry:/ {print $2}'
}

grab() { import -window "$1" "$2" 2>/dev/null; }

same_picture() { compare -metric AE "$1" "$2" null: 2>/dev/null; }

# Grabs the window until it shows `expected` (a picture of the window's size).
await_picture() {
    local w=$1 expected=$2 what=$3 seconds=${4:-60}
    local until=$(($(now_ms) + seconds * 1000))
    while (($(now_ms) < until)); do
        grab "$w" "$WORK/grab.png" && same_picture "$WORK/grab.png" "$expected" && return 0
        sleep 0.1
    done
    cp "$WORK/grab.png" "$WORK/last-grab.png" 2>/dev/null
    fail "the window never showed $what (differing pixels: $(compare -metric AE "$WORK/grab.png" "$expected" null: 2>&1))"
}

# Waits for a process to end; fails unless it ends with status 0 within a
# fraction of a second of `since_ms`.
await_clean_exit() {
    local pid=$1 since=$2 what=$3 status
    while kill -0 "$pid" 2>/dev/null && (($(now_ms) - since < 1000)); do sleep 0.01; done
    local took=$(($(now_ms) - since))
    kill -0 "$pid" 2>/dev/null && fail "$what: still running after ${took} ms"
    wait "$pid"
    status=$?
    ((status == 0)) || fail "$what: exit status $status, not 0; its messages: $(cat "$WORK"/*.err)"
    note "$what: ended with status 0 after ${took} ms"
}

# WM_DELETE_WINDOW, what a window manager sends when the user closes a window
# (tests/support/close_window.py: to the ids given, or to each read from
# standard input after it says "ready").
CLOSER="$(dirname "$(realpath "$0")")/../../../support/close_window.py"
close_window() { python3 "$CLOSER" "$1"; }

# ---- Reference pictures from headless runs ----------------------------------------
# The last snapshot of a headless run that stops, keys used up, at a key wait:
# what the window must show at the same wait.
reference() {
    local name=$1 dir="$WORK/ref-$1"
    shift
    "$BIN" --headless "$@" --snap "$dir" >/dev/null 2>&1
    local status=$?
    ((status == 3)) || fail "headless reference run for the $name ended with status $status, not 3"
    cp "$(ls "$dir"/*.png | sort | tail -n 1)" "$WORK/$name.png"
    convert "$WORK/$name.png" -filter point -resize 200% "$WORK/$name-x2.png"
}
reference title
reference intro --keys "x"
reference menu --keys "x x"

# The events of a trace without their times, which a window run keeps in step
# with the real clock.
untimed() { sed -E 's/^\{"t":[^,]*,/{/' "$1"; }
"$BIN" --headless --keys "x x" --trace "$WORK/menu-trace.jsonl" >/dev/null 2>&1
untimed "$WORK/menu-trace.jsonl" | grep -v '"ev":"exit"' >"$WORK/menu-events.txt"

# ---- No display: one line, status 1 ---------------------------------------------
DISPLAY=:65000 "$BIN" >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err"
status=$?
((status == 1)) || fail "without a display: exit status $status, not 1"
[[ $(wc -l <"$WORK/nodisplay.err") -eq 1 ]] || fail "without a display: not one line on stderr: $(cat "$WORK/nodisplay.err")"
grep -q -- '--headless' "$WORK/nodisplay.err" || fail "without a display: the message does not mention --headless"
note "no display: $(cat "$WORK/nodisplay.err")"

# ---- The main run: picture, keys, Alt+Enter, PrintScreen, resizing, Ctrl+Q ---------
"$BIN" --scale-mode integer --trace "$WORK/trace.jsonl" --screenshot-dir "$WORK/shots" >"$WORK/run.out" 2>"$WORK/run.err" &
PID=$!
PIDS+=("$PID")
W=$(window_of "$PID") || exit 1
xdotool windowfocus "$W"
[[ $(geometry "$W") == 1280x960 ]] || fail "window is $(geometry "$W"), not 1280x960 (scale 2 on a 1080-line desktop)"

await_picture "$W" "$WORK/title-x2.png" "the finished title screen"
xdotool key x
await_picture "$W" "$WORK/intro-x2.png" "the introduction after a key"
xdotool key x
await_picture "$W" "$WORK/menu-x2.png" "the main menu after a second key"
note "title, introduction and menu shown pixel for pixel at scale 2"

# While the program waits for a key, the trace file already holds every event
# up to that wait: the same events as a headless run to the same wait.
untimed "$WORK/trace.jsonl" >"$WORK/menu-window-events.txt"
cmp -s "$WORK/menu-window-events.txt" "$WORK/menu-events.txt" ||
    fail "at the menu's key wait the trace file holds $(wc -l <"$WORK/menu-window-events.txt") events, not the $(wc -l <"$WORK/menu-events.txt") of a headless run to that wait"
note "the trace file holds all $(wc -l <"$WORK/menu-events.txt") events up to the menu's key wait"

# Alt+Enter there and back: the program sees no key of it, and the window shows
# the menu again. (Without a window manager the window keeps its size.)
xdotool key alt+Return
xdotool key alt+Return
await_picture "$W" "$WORK/menu-x2.png" "the menu after Alt+Enter twice" 10

xdotool key Print
for _ in $(seq 100); do [[ -f $WORK/shots/nebulark-0001.png ]] && break; sleep 0.05; done
[[ -f $WORK/shots/nebulark-0001.png ]] || fail "PrintScreen saved no shots/nebulark-0001.png"
sleep 0.2  # the file is written in one go, but let the writer close it
same_picture "$WORK/shots/nebulark-0001.png" "$WORK/menu.png" || fail "the screenshot is not the 640 x 480 menu picture"
grep -q 'nebulark-0001.png' "$WORK/run.out" || fail "PrintScreen did not print the path"
xdotool key Print
for _ in $(seq 100); do [[ -f $WORK/shots/nebulark-0002.png ]] && break; sleep 0.05; done
[[ -f $WORK/shots/nebulark-0002.png ]] || fail "a second PrintScreen did not save nebulark-0002.png"
note "PrintScreen saved shots/nebulark-0001.png and -0002.png"

# A wider and taller window: the picture stays at scale 2, centred, with black bars.
xdotool windowsize "$W" 1500 1000
for _ in $(seq 100); do [[ $(geometry "$W") == 1500x1000 ]] && break; sleep 0.05; done
convert "$WORK/menu-x2.png" -background black -gravity center -extent 1500x1000 "$WORK/menu-bars.png"
await_picture "$W" "$WORK/menu-bars.png" "the menu centred in a 1500 x 1000 window" 10
note "resized to 1500x1000: the picture stays at scale 2, centred"

# A click on GALAXY (its box spans x 53..245 on the line y = 240 of the
# picture, here at scale 2 from (110, 20)) opens the galaxy.
xdotool mousemove --window "$W" $((110 + 2 * 150)) $((20 + 2 * 240)) click 1
for _ in $(seq 100); do grep -q '"ev":"screen","name":"gal"' "$WORK/trace.jsonl" && break; sleep 0.05; done
grep -q '"ev":"screen","name":"gal"' "$WORK/trace.jsonl" || fail "a click on GALAXY did not open the galaxy"
note "a click on GALAXY opened the galaxy"

sent=$(now_ms)
xdotool key ctrl+q
await_clean_exit "$PID" "$sent" "Ctrl+Q in the galaxy"

tail -n 1 "$WORK/trace.jsonl" | grep -q '"ev":"exit","code":0' || fail "after Ctrl+Q the trace does not end with the exit event"
codes=$(grep -o '"ev":"key","code":[0-9]*' "$WORK/trace.jsonl" | grep -o '[0-9]*$' | tr '\n' ' ')
[[ $codes == "120 120 71 " ]] || fail "the program read the keys [ $codes], not [ 120 120 71 ] (Alt+Enter, PrintScreen and Ctrl+Q are the window's; the click is G)"
typed=$(grep -c '"ev":"type"' "$WORK/trace.jsonl")
((typed == 3)) || fail "$typed keys entered the queue, not 3"

# ---- The Big Bang's flash ------------------------------------------------------------
# 50 passes of black for 25 ms and white for no time at all. With --trace-draw
# the window traces each frame it shows ("frame", its moment and what colour
# 0 shows); the runs stop by --max-time once the flash is over. By default no
# second shows more than three white blinks; with --flashes as-drawn each
# white is shown as a frame of its own.
# Beside them, a short tour with --transcript: the window writes the words of
# each screen as the headless run does.
WORDS_KEYS="x x O A x Q"
"$BIN" --keys "$WORDS_KEYS" --max-time 26000 --transcript "$WORK/words-window.txt" >/dev/null 2>"$WORK/words.err" &
WORDS_PID=$!
PIDS+=("$WORDS_PID")
for mode in safe as-drawn; do
    "$BIN" --start bigbang --keys "x" --max-time 16000 --flashes "$mode" --trace "$WORK/flash-$mode.jsonl" \
        --trace-draw >/dev/null 2>"$WORK/flash-$mode.err" &
    PIDS+=("$!")
    FLASH_PIDS+=("$!")
done
for mode in safe as-drawn; do
    wait "${FLASH_PIDS[0]}"
    status=$?
    FLASH_PIDS=("${FLASH_PIDS[@]:1}")
    ((status == 4)) || fail "the run to the Big Bang's flash ($mode) ended with status $status, not 4: $(cat "$WORK/flash-$mode.err")"
done
flash_frames() {
    python3 - "$1" <<'PY'
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
start = next(i for i, e in enumerate(events) if e["ev"] == "screen" and e["name"] == "bigb")
changes = [e["t"] for e in events[start:] if e["ev"] == "bkcolor"]
# The first change is the animation's own black; the flash's 100 follow. A
# blink held back may show a little after the last.
if len(changes) < 101:
    sys.exit(f"only {len(changes)} background changes in the Big Bang")
first, last = changes[1], changes[100] + 500
shown = [(e["t"], e["bk"]) for e in events if e["ev"] == "frame" and first <= e["t"] <= last]
blinks = [t for i, (t, bk) in enumerate(shown) if bk == 15 and (i == 0 or shown[i - 1][1] != 15)]
most = max((sum(1 for u in blinks if t <= u <= t + 1000) for t in blinks), default=0)
print(sum(bk == 15 for _, bk in shown), sum(bk == 0 for _, bk in shown), len(blinks), most)
PY
}
flash=$(flash_frames "$WORK/flash-safe.jsonl") || fail "no flash in the trace: $flash"
read -r white black blinks most <<<"$flash"
((most >= 1 && most <= 3)) || fail "by default the window showed $most white blinks in one second of the flash (1 to 3)"
note "the Big Bang's flash by default: $blinks white blinks in $white white and $black black frames, at most $most in a second"
flash=$(flash_frames "$WORK/flash-as-drawn.jsonl") || fail "no flash in the trace: $flash"
read -r white black blinks most <<<"$flash"
((white >= 30 && black >= 20)) || fail "with --flashes as-drawn the window showed $white white and $black black frames during the flash (at least 30 and 20)"
note "the Big Bang's flash as drawn: $white white and $black black frames shown during its 50 passes"

wait "$WORDS_PID"
status=$?
((status == 4)) || fail "the tour with --transcript ended with status $status, not 4: $(cat "$WORK/words.err")"
"$BIN" --headless --keys "$WORDS_KEYS" --transcript "$WORK/words-headless.txt" >/dev/null 2>&1
cmp -s "$WORK/words-window.txt" "$WORK/words-headless.txt" ||
    fail "the window's transcript differs from the headless run's: $(diff "$WORK/words-window.txt" "$WORK/words-headless.txt" | head -5)"
grep -qx 'A: ASTEROIDS' "$WORK/words-window.txt" || fail "the window's transcript has no 'A: ASTEROIDS'"
note "--transcript: the window wrote the $(grep -c '^\[' "$WORK/words-window.txt") blocks of the headless run's transcript"

# ---- Pause in the middle of the title animation ----------------------------------------
# Pause holds the run for 3 s in all: the title says so, the picture stays, a
# click does not end it, and the x that ends the first half is not read. The
# trace up to the title's key wait is a headless run's to that wait, times
# included, with a pause and a resume event for each half.
"$BIN" --headless --trace "$WORK/title-trace.jsonl" >/dev/null 2>&1
grep -v '"ev":"exit"' "$WORK/title-trace.jsonl" >"$WORK/title-events.txt"
"$BIN" --scale-mode integer --trace "$WORK/pause.jsonl" >/dev/null 2>"$WORK/pause.err" &
PID=$!
PIDS+=("$PID")
W=$(window_of "$PID") || exit 1
xdotool windowfocus "$W"
sleep 1.5
paused_title='THE NEBULARK (paused: Pause or any key goes on)'
xdotool key Pause
for _ in $(seq 100); do [[ $(xdotool getwindowname "$W") == "$paused_title" ]] && break; sleep 0.02; done
[[ $(xdotool getwindowname "$W") == "$paused_title" ]] || fail "after Pause the window is titled '$(xdotool getwindowname "$W")'"
grab "$W" "$WORK/held1.png"
sleep 1.6
grab "$W" "$WORK/held2.png"
same_picture "$WORK/held1.png" "$WORK/held2.png" || fail "the picture changed while the run was paused"
same_picture "$WORK/held1.png" "$WORK/title-x2.png" && fail "the title animation was over before the pause"
xdotool key x
for _ in $(seq 100); do [[ $(xdotool getwindowname "$W") == "THE NEBULARK" ]] && break; sleep 0.02; done
[[ $(xdotool getwindowname "$W") == "THE NEBULARK" ]] || fail "a key did not end the pause"
sleep 0.3
xdotool key Pause
sleep 0.2
xdotool mousemove --window "$W" 640 480 click 1
sleep 1.5
[[ $(xdotool getwindowname "$W") == "$paused_title" ]] || fail "a click on the picture ended the pause"
xdotool key Pause
await_picture "$W" "$WORK/title-x2.png" "the finished title after two pauses"
grep -v '"ev":"pause"\|"ev":"resume"' "$WORK/pause.jsonl" >"$WORK/pause-events.txt"
cmp -s "$WORK/pause-events.txt" "$WORK/title-events.txt" ||
    fail "a paused run's trace differs from a headless run's to the title's key wait: $(diff "$WORK/pause-events.txt" "$WORK/title-events.txt" | head -n 4)"
held=$(python3 - "$WORK/pause.jsonl" <<'PY'
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
marks = [e for e in events if e["ev"] in ("pause", "resume")]
if [e["ev"] for e in marks] != ["pause", "resume", "pause", "resume"]:
    sys.exit("pause events %s" % [e["ev"] for e in marks])
if marks[0]["t"] != marks[1]["t"] or marks[2]["t"] != marks[3]["t"]:
    sys.exit("the virtual clock moved during a pause")
print(round(marks[1]["real"] - marks[0]["real"] + marks[3]["real"] - marks[2]["real"]))
PY
) || fail "the pause events: $held"
((held >= 2800)) || fail "the pauses held the run for $held ms, not about 3000"
kill -TERM "$PID"
wait "$PID" 2>/dev/null
note "Pause held the title animation for $held ms; its trace is a headless run's, with 2 pause and 2 resume events, and the keys and the click made meanwhile were not read"

# ---- Partial changes after resizes and full-screen switches ----------------------------
# The title animation changes small areas frame after frame; the window is
# resized and switched to full screen and back while it runs. Once it is over,
# the window shows the finished title exactly, scaled to each size it is given.
"$BIN" --scale-mode integer >/dev/null 2>"$WORK/resize.err" &
PID=$!
PIDS+=("$PID")
W=$(window_of "$PID") || exit 1
xdotool windowfocus "$W"
grab "$W" "$WORK/first.png"
for _ in $(seq 100); do
    sleep 0.05
    grab "$W" "$WORK/now.png"
    same_picture "$WORK/now.png" "$WORK/first.png" || break
done
xdotool windowsize "$W" 1500 1000
sleep 0.3
xdotool key alt+Return
sleep 0.3
xdotool key alt+Return
sleep 0.3
xdotool windowsize "$W" 1000 700
for _ in $(seq 100); do [[ $(geometry "$W") == 1000x700 ]] && break; sleep 0.05; done
convert "$WORK/title.png" -background black -gravity center -extent 1000x700 "$WORK/title-bars.png"
grab "$W" "$WORK/now.png"
same_picture "$WORK/now.png" "$WORK/title-bars.png" && fail "the title animation was over before the window was resized"
await_picture "$W" "$WORK/title-bars.png" "the finished title at scale 1 in a 1000 x 700 window"
xdotool windowsize "$W" 1280 960
await_picture "$W" "$WORK/title-x2.png" "the title at scale 2 again after a resize" 10
kill -TERM "$PID"
wait "$PID" 2>/dev/null
note "title animation drawn through resizes and Alt+Enter: the window shows the finished title exactly"

# ---- Fitted: the picture fills the window, its shape kept -------------------------
# The colour of one pixel of a picture, as ImageMagick names it.
pixel_at() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
"$BIN" >/dev/null 2>"$WORK/fit.err" &
PID=$!
PIDS+=("$PID")
W=$(window_of "$PID") || exit 1
[[ $(geometry "$W") == 1296x972 ]] || fail "the fitted window is $(geometry "$W"), not 1296x972 (90% of a 1080-line desktop)"
corner=$(pixel_at "$WORK/title.png" 0 0)
for _ in $(seq 200); do
    grab "$W" "$WORK/fit.png"
    [[ $(pixel_at "$WORK/fit.png" 0 0) == "$corner" && $(pixel_at "$WORK/fit.png" 1295 971) == "$corner" ]] && break
    sleep 0.05
done
[[ $(pixel_at "$WORK/fit.png" 0 0) == "$corner" && $(pixel_at "$WORK/fit.png" 1295 971) == "$corner" ]] ||
    fail "the title does not reach the corners of the 1296 x 972 window"
xdotool windowsize "$W" 1500 1000
for _ in $(seq 100); do [[ $(geometry "$W") == 1500x1000 ]] && break; sleep 0.05; done
# 1333 x 1000 from x 83: black bars of 83 and 84 pixels at the sides only.
fills_height() {
    [[ $(pixel_at "$WORK/fit.png" 84 0) == "$corner" && $(pixel_at "$WORK/fit.png" 1415 999) == "$corner" ]]
}
for _ in $(seq 200); do
    grab "$W" "$WORK/fit.png"
    fills_height && break
    sleep 0.1
done
fills_height || fail "in a 1500 x 1000 window ($(geometry "$W")) the picture does not fill the height: $(pixel_at "$WORK/fit.png" 84 0), $(pixel_at "$WORK/fit.png" 1415 999), not $corner"
[[ $(pixel_at "$WORK/fit.png" 81 500) == "srgb(0,0,0)" && $(pixel_at "$WORK/fit.png" 1417 500) == "srgb(0,0,0)" ]] ||
    fail "in a 1500 x 1000 window the picture is not centred between black bars"
kill -TERM "$PID"
wait "$PID" 2>/dev/null
note "fitted: the picture fills a 1296 x 972 window and the height of a 1500 x 1000 one, centred"

# ---- Full screen on a display without a window manager ------------------------------
# A 1024 x 768 display of its own, as a classroom projector gives, with no window
# manager: the picture fills the screen, and Alt+Enter gives the window back at
# its place and size.
MAIN_DISPLAY=$DISPLAY MAIN_XVFB=$XVFB_PID
start_xvfb 1024x768 || fail "a second Xvfb (1024x768) cannot be started"
"$BIN" --fullscreen >/dev/null 2>"$WORK/full.err" &
PID=$!
PIDS+=("$PID")
W=$(window_of "$PID") || exit 1
for _ in $(seq 100); do
    import -window root "$WORK/full.png" 2>/dev/null
    [[ $(pixel_at "$WORK/full.png" 0 0) == "$corner" && $(pixel_at "$WORK/full.png" 1023 767) == "$corner" ]] && break
    sleep 0.05
done
[[ $(pixel_at "$WORK/full.png" 0 0) == "$corner" && $(pixel_at "$WORK/full.png" 1023 767) == "$corner" ]] ||
    fail "full screen on a 1024 x 768 display without a window manager does not fill it (window $(geometry "$W"))"
xdotool key --window "$W" alt+Return
for _ in $(seq 100); do [[ $(geometry "$W") == 921x690 ]] && break; sleep 0.05; done
[[ $(geometry "$W") == 921x690 ]] || fail "Alt+Enter from full screen left the window at $(geometry "$W"), not 921x690"
xdotool key --window "$W" alt+Return
for _ in $(seq 100); do [[ $(geometry "$W") == 1024x768 ]] && break; sleep 0.05; done
[[ $(geometry "$W") == 1024x768 ]] || fail "a second Alt+Enter left the window at $(geometry "$W"), not full screen"
kill -TERM "$PID"
wait "$PID" 2>/dev/null
kill "$XVFB_PID" 2>/dev/null
wait "$XVFB_PID" 2>/dev/null
DISPLAY=$MAIN_DISPLAY XVFB_PID=$MAIN_XVFB
note "full screen without a window manager fills a 1024 x 768 display; Alt+Enter back gives the 921 x 690 window"

# ---- Ending from inside the title animation's delays ---------------------------------
run_and_end() {
    local what=$1 how=$2
    "$BIN" --trace "$WORK/end.jsonl" >/dev/null 2>"$WORK/end.err" &
    local pid=$!
    PIDS+=("$pid")
    local w
    w=$(window_of "$pid") || exit 1
    grab "$w" "$WORK/first.png"
    # The animation is running once the picture has changed.
    for _ in $(seq 100); do
        sleep 0.1
        grab "$w" "$WORK/now.png"
        same_picture "$WORK/now.png" "$WORK/first.png" || break
    done
    local sent
    case $how in
        close) close_window "$w" ;;  # timed from its return: Python takes a while to start
        TERM | INT | HUP) kill "-$how" "$pid" ;;
    esac
    sent=$(now_ms)
    await_clean_exit "$pid" "$sent" "$what"
    tail -n 1 "$WORK/end.jsonl" | grep -q '"ev":"exit","code":0' || fail "$what: the trace does not end with the exit event"
}
run_and_end "window closed during the title animation" close
run_and_end "SIGTERM during the title animation" TERM
run_and_end "SIGINT during the title animation" INT
run_and_end "SIGHUP during the title animation" HUP

# ---- Closing in every kind of wait, over and over, on a busy display -------------------
# Four clients read the whole screen back without pause, so that requests in
# flight when the window goes are answered late (one reader is not enough to
# bring out the late errors here). Each round starts a program that waits in
# one way (waits.cpp beside this script) and closes its window while it waits
# there; every one must end at once, silently, with status 0.
WAITS=${NEBULARK_WAITS_BIN:-$(dirname "$BIN")/tests/nebulark_waits}
[[ -x $WAITS ]] || fail "the waiting program $WAITS is missing (NEBULARK_WAITS_BIN)"
SCREEN_READER='
import ctypes
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x.XFree.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d:
    raise SystemExit("cannot open the display")
print("ready", flush=True)
root = x.XDefaultRootWindow(d)
while True:
    image = x.XGetImage(d, root, 0, 0, 1920, 1080, 0xFFFFFFFF, 2)  # ZPixmap
    if not image:
        break
    # XDestroyImage is a macro; free the pixels (the slot after width, height,
    # xoffset and format), then the image.
    x.XFree(ctypes.c_void_p.from_address(image + 16).value)
    x.XFree(image)
'
BUSY=()
for _ in 1 2 3 4; do
    python3 -c "$SCREEN_READER" >>"$WORK/ready" &
    BUSY+=("$!")
    PIDS+=("$!")
done
# One closer for all rounds, fed window ids through a pipe: a new Python for
# each close would take longer than the program takes to end.
mkfifo "$WORK/closer"
python3 "$CLOSER" <"$WORK/closer" >>"$WORK/ready" &
PIDS+=("$!")
exec 8>"$WORK/closer"
# The rounds start once all five hold their connections.
for _ in $(seq 200); do (($(wc -l <"$WORK/ready") == 5)) && break; sleep 0.05; done
(($(wc -l <"$WORK/ready") == 5)) || fail "the display's busy clients and the closer did not all connect"

# Whether the display answers, for the messages of failures.
display_state() {
    if xdotool getdisplaygeometry >/dev/null 2>&1; then echo "the display $DISPLAY answers"; else
        echo "the display $DISPLAY does not answer; its server said: $(tail -n 5 "$XVFB_LOG" 2>/dev/null)"; fi
}

# The mapped window of a process, by the process id SDL gives it; `err` is
# where its messages go.
window_of_pid() {
    local pid=$1 err=${2:-/dev/null} w
    for _ in $(seq 400); do
        kill -0 "$pid" 2>/dev/null || fail "pid $pid ended before its window appeared, saying $(cat "$err"); $(display_state)"
        w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
        [[ -n $w ]] && { echo "$w"; return; }
        sleep 0.02
    done
    fail "pid $pid showed no window"
}

# Each round starts the three programs side by side and closes all three; every
# fourth round sends SIGTERM or SIGINT instead.
ROUNDS=${NEBULARK_CLOSE_ROUNDS:-80}
slowest=0
WAYS=(delay getch kbhit)
started=$(now_ms)
for ((round = 1; round <= ROUNDS; ++round)); do
    pids=()
    for way in "${WAYS[@]}"; do
        NEBULARK_WAIT=$way "$WAITS" >/dev/null 2>"$WORK/waits-$way.err" &
        pids+=("$!")
        PIDS+=("$!")
    done
    how=close
    ((round % 8 == 0)) && how=TERM
    ((round % 8 == 4)) && how=INT
    for i in 0 1 2; do
        w=$(window_of_pid "${pids[i]}" "$WORK/waits-${WAYS[i]}.err") || exit 1
        if [[ $how == close ]]; then echo "$w" >&8; else kill "-$how" "${pids[i]}"; fi
    done
    sent=$(now_ms)
    for i in 0 1 2; do
        what="$how in a ${WAYS[i]} wait (round $round)"
        while kill -0 "${pids[i]}" 2>/dev/null && (($(now_ms) - sent < 1000)); do sleep 0.01; done
        kill -0 "${pids[i]}" 2>/dev/null && fail "$what: still running 1 s after the close"
        took=$(($(now_ms) - sent))
        ((took > slowest)) && slowest=$took
        wait "${pids[i]}"
        status=$?
        err="$WORK/waits-${WAYS[i]}.err"
        ((status == 0)) || fail "$what: exit status $status, not 0; its messages: $(cat "$err")"
        [[ -s $err ]] && fail "$what: it printed $(cat "$err")"
    done
done
exec 8>&-
for p in "${BUSY[@]}"; do kill -0 "$p" 2>/dev/null || fail "a client keeping the display busy stopped"; done
kill "${BUSY[@]}"
wait "${BUSY[@]}" 2>/dev/null
note "ended $((ROUNDS * 3)) times (closed, SIGTERM, SIGINT) in delays, key waits and kbhit loops on a busy display: status 0 every time, all three ended within ${slowest} ms ($(($(now_ms) - started)) ms in all)"

# ---- Two windows sharing a screenshot folder -----------------------------------------
# Both take PrintScreen presses at the same time: each press that prints a path
# leaves a picture of its own there, and no picture is written over another.
"$BIN" --screenshot-dir "$WORK/shared" >"$WORK/first.out" 2>"$WORK/first.err" &
FIRST=$!
"$BIN" --screenshot-dir "$WORK/shared" >"$WORK/second.out" 2>"$WORK/second.err" &
SECOND=$!
PIDS+=("$FIRST" "$SECOND")
W1=$(window_of_pid "$FIRST" "$WORK/first.err") || exit 1
W2=$(window_of_pid "$SECOND" "$WORK/second.err") || exit 1
xdotool key --window "$W1" --repeat 30 --delay 5 Print &
P1=$!
xdotool key --window "$W2" --repeat 30 --delay 5 Print &
P2=$!
wait "$P1" "$P2"
sleep 1  # the last presses reach the programs
kill -TERM "$FIRST" "$SECOND"
wait "$FIRST" "$SECOND"
printed=$(cat "$WORK/first.out" "$WORK/second.out" | wc -l)
((printed >= 30)) || fail "two windows printed only $printed screenshot paths for 60 presses"
[[ -z $(cat "$WORK/first.out" "$WORK/second.out" | sort | uniq -d) ]] || fail "two presses printed the same path"
files=$(find "$WORK/shared" -type f | wc -l)
((files == printed)) || fail "two windows printed $printed paths but left $files files"
for f in "$WORK"/shared/*; do
    [[ $f == *.png ]] || fail "left behind in the screenshot folder: $f"
    convert "$f" null: 2>/dev/null || fail "$f is not a whole picture"
done
[[ -s $WORK/first.err || -s $WORK/second.err ]] && fail "the windows printed $(cat "$WORK/first.err" "$WORK/second.err")"
note "two windows sharing a folder: $printed PrintScreen presses, $files whole pictures, no name twice"

# ---- Standard output or error closed, or full -------------------------------------------
# The display's connection must not take the free descriptor: PrintScreen's
# path (or a message) would go into the X socket, after which the window takes
# no more keys. A path that cannot be printed is reported.
for closed in output error full; do
    rm -rf "$WORK/closed" "$WORK/closed.err"
    case $closed in
        output) "$BIN" --screenshot-dir "$WORK/closed" >&- 2>"$WORK/closed.err" & ;;
        error) "$BIN" --screenshot-dir "$WORK/closed" 2>&- >"$WORK/closed.out" & ;;
        full) "$BIN" --screenshot-dir "$WORK/closed" >/dev/full 2>"$WORK/closed.err" & ;;
    esac
    PID=$!
    PIDS+=("$PID")
    W=$(window_of_pid "$PID" "$WORK/closed.err") || exit 1
    xdotool windowfocus "$W"
    for n in 1 2 3; do
        xdotool key Print
        for _ in $(seq 100); do [[ -f $WORK/closed/nebulark-000$n.png ]] && break; sleep 0.05; done
        [[ -f $WORK/closed/nebulark-000$n.png ]] || fail "standard $closed closed: PrintScreen $n saved no picture"
    done
    sent=$(now_ms)
    xdotool key ctrl+q
    if [[ $closed == full ]]; then
        mv "$WORK/closed.err" "$WORK/closed.said"  # a report, not a failure of the run
        await_clean_exit "$PID" "$sent" "Ctrl+Q with standard output full"
        [[ $(grep -c "could not be printed: No space left on device" "$WORK/closed.said") == 3 ]] ||
            fail "screenshot paths printed to a full device: $(cat "$WORK/closed.said")"
    else
        await_clean_exit "$PID" "$sent" "Ctrl+Q with standard $closed closed"
    fi
done
note "standard output closed, standard error closed, standard output full: three screenshots each and Ctrl+Q ends the window (each path not printed is reported)"

# ---- The X server going away, or stopping, under the program -----------------------------
# A server of its own for each case, so that the display of the other tests
# stays up.
SPARE="" SPARE_PID=""
start_spare_xvfb() {
    rm -f "$WORK/spare-display"
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$WORK/spare-display" 2>/dev/null &
    SPARE_PID=$!
    PIDS+=("$SPARE_PID")
    for _ in $(seq 100); do
        if [[ -s $WORK/spare-display ]]; then
            SPARE=":$(tr -d '[:space:]' <"$WORK/spare-display")"
            return 0
        fi
        sleep 0.05
    done
    fail "a second Xvfb did not start"
}

# Killed: one line of ours, status 1, and the trace ends with a whole exit line.
start_spare_xvfb
DISPLAY=$SPARE "$BIN" --trace "$WORK/lost.jsonl" >/dev/null 2>"$WORK/lost.err" &
PID=$!
PIDS+=("$PID")
DISPLAY=$SPARE window_of_pid "$PID" >/dev/null
sleep 0.5  # well into the title animation
kill -KILL "$SPARE_PID"
sent=$(now_ms)
while kill -0 "$PID" 2>/dev/null && (($(now_ms) - sent < 2000)); do sleep 0.01; done
kill -0 "$PID" 2>/dev/null && fail "the X server was killed: the program still runs 2 s later"
wait "$PID"
status=$?
((status == 1)) || fail "the X server was killed: exit status $status, not 1"
wait "$SPARE_PID" 2>/dev/null
[[ $(cat "$WORK/lost.err") == "nebulark: the connection to the display was lost" ]] ||
    fail "the X server was killed: the program said $(cat -A "$WORK/lost.err")"
tail -n 1 "$WORK/lost.jsonl" | grep -q '"ev":"exit","code":1}$' || fail "the X server was killed: the trace ends with $(tail -c 200 "$WORK/lost.jsonl")"
[[ -z $(tail -c 1 "$WORK/lost.jsonl") ]] || fail "the trace does not end on a whole line"
note "X server killed: $(cat "$WORK/lost.err"), status 1, the trace ended with an exit event"

# Stopped: the program is held in a call that the server never answers; SIGTERM
# still ends it within a second, status 0, the trace ended.
start_spare_xvfb
DISPLAY=$SPARE "$BIN" --trace "$WORK/stopped.jsonl" >/dev/null 2>"$WORK/stopped.err" &
PID=$!
PIDS+=("$PID")
DISPLAY=$SPARE window_of_pid "$PID" >/dev/null
sleep 0.5
kill -STOP "$SPARE_PID"
sleep 0.5  # the program is stuck in the server's silence by now
kill -TERM "$PID"
await_clean_exit "$PID" "$(now_ms)" "SIGTERM with the X server stopped"
tail -n 1 "$WORK/stopped.jsonl" | grep -q '"ev":"exit","code":0}$' || fail "SIGTERM with the X server stopped: the trace ends with $(tail -c 200 "$WORK/stopped.jsonl")"
kill -CONT "$SPARE_PID"
kill "$SPARE_PID"
wait "$SPARE_PID" 2>/dev/null

note "passed"
