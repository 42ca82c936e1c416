#!/usr/bin/env bash
# The Debian package as a teacher would use it: build it with cpack, install it
# with dpkg, find every file where the desktop, the icon theme and AppStream
# look for it, pass their validators and lintian, run the installed program
# headless and in a window, remove the package and find nothing of it left.
#
#   bash tests/package_check.sh BUILD_DIR
# Needs root (dpkg); exit 77 (skipped) without it, or when a nebulark package
# is installed already (the check would replace and then remove it).
set -u

BUILD=$(realpath "${1:?usage: package_check.sh BUILD_DIR}")
ID=org.nebulark.Nebulark
WORK=$(mktemp -d)
INSTALLED=0

cleanup() {
    ((INSTALLED)) && dpkg -r nebulark >/dev/null 2>&1
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() { echo "package check: $*"; }

if [[ $(id -u) -ne 0 ]]; then
    echo "package check: skipped, dpkg needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' nebulark 2>/dev/null | grep -q "install ok installed"; then
    echo "package check: skipped, a nebulark package is installed already"
    exit 77
fi
for tool in cpack dpkg dpkg-deb lintian desktop-file-validate appstreamcli mandoc python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh --tests installs it)"
done

# ---- Build the package ---------------------------------------------------------
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; fail "cpack could not build the package"; }
DEB=$(ls "$WORK"/pkg/nebulark_*.deb 2>/dev/null | head -n 1)
[[ -f $DEB ]] || fail "cpack made no .deb"
note "built $(basename "$DEB"), $(stat -c %s "$DEB") bytes"

depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libc6 libsdl2-2.0-0 libpng16-16; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib (shlibdeps): $depends"
done
[[ $(dpkg-deb -f "$DEB" Section) == education ]] || fail "section is not education"
lintian --fail-on error "$DEB" >"$WORK/lintian.log" 2>&1 || { cat "$WORK/lintian.log" >&2; fail "lintian reports errors"; }

# ---- Install it -----------------------------------------------------------------
dpkg -i "$DEB" >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -i failed"; }
INSTALLED=1
mapfile -t files < <(dpkg -L nebulark | while read -r f; do [[ -f $f ]] && echo "$f"; done)

expect=(
    /usr/bin/nebulark
    /usr/share/applications/$ID.desktop
    /usr/share/metainfo/$ID.metainfo.xml
    /usr/share/man/man1/nebulark.1.gz
    /usr/share/doc/nebulark/copyright
    /usr/share/doc/nebulark/changelog.gz
)
for size in 32 64 128 256; do expect+=("/usr/share/icons/hicolor/${size}x${size}/apps/$ID.png"); done
for f in "${expect[@]}"; do
    [[ -f $f ]] || fail "$f is not installed"
done
for size in 32 64 128 256; do
    got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' \
        "/usr/share/icons/hicolor/${size}x${size}/apps/$ID.png")
    [[ $got == "${size}x${size}" ]] || fail "the ${size} pixel icon is $got"
done

# The desktop entry starts the installed program and names the installed icon;
# the metainfo launches the desktop entry.
desktop=/usr/share/applications/$ID.desktop
exec_cmd=$(sed -n 's/^Exec=//p' "$desktop")
[[ $(command -v "${exec_cmd%% *}") == /usr/bin/nebulark ]] || fail "Exec=$exec_cmd does not start /usr/bin/nebulark"
[[ $(sed -n 's/^Icon=//p' "$desktop") == "$ID" ]] || fail "the desktop entry's icon is not $ID"
grep -q "^Categories=Education;Astronomy;" "$desktop" || fail "the desktop entry is not under Education and Astronomy"
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" /usr/share/metainfo/$ID.metainfo.xml ||
    fail "the metainfo does not launch $ID.desktop"

# ---- The validators ---------------------------------------------------------------
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/$ID.metainfo.xml >"$WORK/appstream.log" 2>&1 ||
    { cat "$WORK/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
lint=$(zcat /usr/share/man/man1/nebulark.1.gz | mandoc -T lint -W warning 2>&1)
[[ -z $lint ]] || fail "mandoc finds faults in the manual page: $lint"

# ---- The installed program ------------------------------------------------------------
"/usr/bin/nebulark" --headless --draw-rate 0 --keys "Space Space" --snap "$WORK/snaps" >"$WORK/run.log" 2>&1
status=$?
[[ $status -eq 3 ]] || { cat "$WORK/run.log" >&2; fail "the installed program ended with status $status, not 3"; }
last=$(ls "$WORK"/snaps/*.png | tail -n 1)
cmp -s "$last" "$BUILD/share/screenshots/main-menu.png" ||
    fail "the installed program's main menu differs from the build's"
note "installed program shows the main menu"

# The window backend is a module of its own, loaded when a window opens: it is
# installed, and the installed program opens its window with it (under a
# display of its own, when Xvfb is there).
module=$(printf '%s\n' "${files[@]}" | grep '/nebulark/nebulark-window\.so$')
[[ -n $module ]] || fail "the window module is not installed"
if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$WORK/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do [[ -s $WORK/display ]] && break; sleep 0.05; done
    DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")" /usr/bin/nebulark --scale 1 >"$WORK/window.log" 2>&1 &
    program=$!
    sleep 2
    kill -0 "$program" 2>/dev/null || { cat "$WORK/window.log" >&2; kill "$xvfb"; fail "the installed program opened no window"; }
    kill -TERM "$program"
    wait "$program"
    status=$?
    kill "$xvfb"
    [[ $status -eq 0 ]] || { cat "$WORK/window.log" >&2; fail "the installed program's window ended with status $status"; }
    note "installed program opens its window with $module"
fi

# ---- Remove it ------------------------------------------------------------------------
dpkg -r nebulark >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -r failed"; }
INSTALLED=0
for f in "${files[@]}"; do
    [[ ! -e $f ]] || fail "$f is left after dpkg -r"
done
dpkg-query -W -f='${Status}' nebulark 2>/dev/null | grep -q "install ok installed" && fail "the package is still installed"
note "installed ${#files[@]} files, removed them all"
echo "package check: passed"
