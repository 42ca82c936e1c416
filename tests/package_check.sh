#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a teacher would use it and a distribution would review
# it: build it with cpack, pass lintian --pedantic, install it with dpkg, find
# every file where the desktop, the icon theme and AppStream look for it, pass
# their validators, find the installed program hardened and the licence in the
# copyright file, run the program headless and in a window, remove the package
# and find nothing of it left. Then build the same source once more in other
# folders and get the same .deb, byte for byte.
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
SRC=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$BUILD/CMakeCache.txt")
[[ -d $SRC ]] || fail "$BUILD is not a configured build folder"
for tool in cmake cpack dpkg dpkg-deb lintian desktop-file-validate appstreamcli mandoc python3 readelf convert; do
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

# lintian's findings down to the informational and pedantic ones, overridden
# ones (data/lintian-overrides) included, are printed; an error or a warning
# fails the check, and so does any hardening tag.
lintian --pedantic --display-info --show-overrides --fail-on error,warning "$DEB" >"$WORK/lintian.log" 2>"$WORK/lintian.err" ||
    { cat "$WORK/lintian.log" "$WORK/lintian.err" >&2; fail "lintian --pedantic reports errors or warnings"; }
sed 's/^/package check: lintian: /' "$WORK/lintian.log"
grep -q ' hardening-' "$WORK/lintian.log" && fail "lintian finds the program not hardened"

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
icon_sizes=(16 24 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do expect+=("/usr/share/icons/hicolor/${size}x${size}/apps/$ID.png"); done
for f in "${expect[@]}"; do
    [[ -f $f ]] || fail "$f is not installed"
done
for size in "${icon_sizes[@]}"; do
    got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' \
        "/usr/share/icons/hicolor/${size}x${size}/apps/$ID.png")
    [[ $got == "${size}x${size}" ]] || fail "the ${size} pixel icon is $got"
done
# At 32 pixels and below the planet's ring must still read as a ring: its ends
# stand out on both sides of the globe, and in the middle it crosses the globe
# set off by the globe's light blue above and below, not melted into a band.
for size in 16 24 32; do
    convert "/usr/share/icons/hicolor/${size}x${size}/apps/$ID.png" -depth 8 rgba:- | python3 -c '
import sys
s, data = int(sys.argv[1]), sys.stdin.buffer.read()
YELLOW, GLOBE = (0xFF, 0xFF, 0x55), ((0x55, 0x55, 0xFF), (0x00, 0xAA, 0xAA))
px = lambda x, y: tuple(data[(y * s + x) * 4:(y * s + x) * 4 + 3])
mid = s // 2
globe_rows = [y for y in range(s) if px(mid, y) in GLOBE]
top, bottom = min(globe_rows), max(globe_rows)
centre = (top + bottom) // 2
globe = [x for x in range(s) if px(x, centre) in GLOBE]
left, right = min(globe), max(globe)
ends = [any(px(x, y) == YELLOW for y in range(s) for x in xs) for xs in (range(0, left), range(right + 1, s))]
front = [y for y in range(centre, bottom) if px(mid, y) == YELLOW]
ok = all(ends) and front and px(mid, min(front) - 1) == GLOBE[0] and px(mid, max(front) + 1) == GLOBE[0]
sys.exit(0 if ok else 1)' "$size" || fail "the planet's ring does not show in the ${size} pixel icon"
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

# ---- Hardening ------------------------------------------------------------------------
# What Debian's hardening flags leave in a program: a position-independent
# executable, relocations read-only and bound at start, the stack protector's
# failure call and the fortified variants of libc calls. Every binary of the
# package (the program, any module it loads) is linked read-only and bound at
# start; lintian's hardening tags above cover the rest of each.
for elf in "${files[@]}"; do
    [[ $(od -An -tx1 -N4 "$elf" | tr -d ' ') == 7f454c46 ]] || continue
    readelf -lW "$elf" | grep -q GNU_RELRO || fail "$elf has no read-only relocations (RELRO)"
    readelf -dW "$elf" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || fail "$elf is not linked with BIND_NOW"
done
bin=/usr/bin/nebulark
readelf -hW "$bin" | grep -q 'Type: *DYN' || fail "$bin is not a position-independent executable"
dynsyms=$(readelf --dyn-syms -W "$bin")
grep -q ' __stack_chk_fail@' <<<"$dynsyms" || fail "$bin has no stack protector"
fortified=$(grep -oE ' __[a-z0-9_]+_chk@' <<<"$dynsyms" | grep -v __stack_chk_fail | sort -u | tr -d ' @' | tr '\n' ' ')
[[ -n $fortified ]] || fail "$bin calls no fortified libc functions"
note "hardened: PIE, RELRO, BIND_NOW, stack protector, fortified ${fortified% }"

# ---- The licence --------------------------------------------------------------------------
# The copyright file is machine-readable (DEP-5): our files under the MIT
# licence, whose text is the one of LICENSE, and a paragraph for each of the
# generated font tables.
python3 - /usr/share/doc/nebulark/copyright "$SRC/LICENSE" <<'PY' || fail "the copyright file does not give our licence"
import re, sys

paragraphs = []
for block in re.split(r"\n\s*\n", open(sys.argv[1]).read().strip()):
    fields, name = {}, None
    for line in block.splitlines():
        if line[:1] in (" ", "\t"):
            fields[name] += "\n" + line[1:]
        else:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    paragraphs.append(fields)

def words(text):
    return " ".join(w for w in text.split() if w != ".")

def check(ok, why):
    if not ok:
        print("copyright file: " + why, file=sys.stderr)
        sys.exit(1)

check(paragraphs[0].get("Format", "").startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"),
      "no DEP-5 Format line")
files = {p["Files"]: p for p in paragraphs if "Files" in p}
ours = files.get("*", {})
check("The NEBULARK team" in ours.get("Copyright", ""), "Files: * is not the NEBULARK team's")
check(ours.get("License") == "Expat", "Files: * is not under the MIT (Expat) licence")
texts = {p["License"].split("\n")[0]: p["License"] for p in paragraphs if "Files" not in p and "License" in p}
licence = open(sys.argv[2]).read().split("\n\n", 2)[2]
check(words(texts.get("Expat", "").partition("\n")[2]) == words(licence),
      "the Expat paragraph is not the text of LICENSE")
for table, terms in (("generated/fonts/stroke_faces.cpp", "hershey-license"),
                     ("generated/fonts/bitmap_fonts.cpp", "public-domain")):
    check(files.get(table, {}).get("License", "").startswith(terms), f"{table} is not under {terms}")
check("Hershey" in texts.get("hershey-license", "") and "James Hurt" in files["generated/fonts/stroke_faces.cpp"].get("Comment", ""),
      "the Hershey fonts' licence or acknowledgements are missing")
PY
note "copyright file: MIT (Expat) for the NEBULARK team, the fonts' own terms"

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

# ---- Reproducible ------------------------------------------------------------------------
# Every file of the package is dated by SOURCE_DATE_EPOCH, or when it is not
# set, by the last commit.
tar_dates() { python3 -c 'import io, sys, tarfile
print("\n".join(str(m.mtime) for m in tarfile.open(fileobj=io.BytesIO(sys.stdin.buffer.read()))))'; }
dates=$( { dpkg-deb --ctrl-tarfile "$DEB" | tar_dates; dpkg-deb --fsys-tarfile "$DEB" | tar_dates; } | sort -u | tr '\n' ' ')
dates=${dates% }
if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
    epoch=$SOURCE_DATE_EPOCH
elif ! epoch=$(git -C "$SRC" log -1 --format=%ct 2>/dev/null); then
    epoch=$dates  # no history: the changelog's date, whatever it is
fi
[[ $dates == "$epoch" ]] || fail "the package's files are dated $dates, not $epoch (SOURCE_DATE_EPOCH or the last commit)"

# The same source, copied without its history into another folder, built in a
# folder beside it rather than inside, with the first build's settings.
mkdir -p "$WORK/source"
if git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$SRC" ls-files -z --cached --others --exclude-standard |
        tar -C "$SRC" --null --ignore-failed-read -T - -cf - | tar -C "$WORK/source" -xf -
else
    tar -C "$SRC" --exclude="./$(realpath -m --relative-to="$SRC" "$BUILD")" -cf - . | tar -C "$WORK/source" -xf -
fi
cache() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
mapfile -t settings < <(sed -n 's/^\(NEBULARK_[A-Z0-9_]*:[A-Z]*\)=/-D\1=/p' "$BUILD/CMakeCache.txt" | grep -v ':INTERNAL=')
cmake -S "$WORK/source" -B "$WORK/build" -G "$(cache CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)" \
    -DCMAKE_C_COMPILER="$(cache CMAKE_C_COMPILER)" -DCMAKE_CXX_COMPILER="$(cache CMAKE_CXX_COMPILER)" \
    "${settings[@]}" -DNEBULARK_TESTS=OFF -DNEBULARK_BENCH=OFF >"$WORK/build.log" 2>&1 &&
    cmake --build "$WORK/build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >>"$WORK/build.log" 2>&1 ||
    { tail -n 30 "$WORK/build.log" >&2; fail "the second build failed"; }
SOURCE_DATE_EPOCH=$epoch cpack --config "$WORK/build/CPackConfig.cmake" -G DEB -B "$WORK/pkg2" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; fail "cpack could not build the second package"; }
DEB2=$WORK/pkg2/$(basename "$DEB")
if ! cmp -s "$DEB" "$DEB2"; then
    for d in 1 2; do
        deb=$DEB && ((d == 2)) && deb=$DEB2
        dpkg-deb -R "$deb" "$WORK/unpacked$d"
    done
    diff -rq "$WORK/unpacked1" "$WORK/unpacked2" >&2
    fail "a second build in other folders gives another .deb"
fi
note "a second build in other folders gives the same .deb, byte for byte"
echo "package check: passed"
