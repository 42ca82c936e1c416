#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian source package as a distribution builds, reviews and tests it:
# build it with dpkg-buildpackage from a copy of the source without its
# history (source and binary packages, a .buildinfo, the tests run), pass
# lintian --pedantic on the .changes, install the .deb and find every file
# where the desktop, the icon theme and AppStream look for it, pass their
# validators, find the program hardened once by dpkg-buildflags and the
# licences in the copyright file, pass autopkgtest, remove the package and
# find nothing of it left. Then build it twice more, from a git checkout of
# the same source under umask 002 and from the source package's tarballs, and
# get the same .debs, byte for byte.
#
#   bash tests/package_check.sh SOURCE_DIR
# Needs root (dpkg, autopkgtest's null runner); exit 77 (skipped) without it,
# without the packaging tools or the build's dependencies, or when a nebulark
# package is installed already (the check would replace and then remove it).
set -u

SRC=$(realpath "${1:?usage: package_check.sh SOURCE_DIR}")
ID=org.nebulark.Nebulark
WORK=$(mktemp -d)
INSTALLED=0
JOBS=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
START=$SECONDS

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
skip() {
    echo "package check: skipped, $*"
    exit 77
}
step() { note "$1 ($((SECONDS - START)) s)"; }

[[ $(id -u) -eq 0 ]] || skip "dpkg and autopkgtest need root"
if dpkg-query -W -f='${Status}' nebulark 2>/dev/null | grep -q "install ok installed"; then
    skip "a nebulark package is installed already"
fi
for tool in dpkg-buildpackage dpkg-checkbuilddeps dh lintian autopkgtest git xz desktop-file-validate appstreamcli \
    mandoc python3 readelf convert; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh --tests installs it)"
done
[[ -f $SRC/debian/control ]] || fail "$SRC has no debian/control"
unmet=$(cd "$SRC" && dpkg-checkbuilddeps 2>&1) || skip "the build's dependencies are missing: ${unmet#*: }"

# A copy of the source without its history: the files git does not ignore.
copy_source() {
    mkdir -p "$1"
    if git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$SRC" ls-files -z --cached --others --exclude-standard |
            (cd "$SRC" && while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done) |
            tar -C "$SRC" --null -T - -cf - | tar -C "$1" -xf -
    else
        tar -C "$SRC" --exclude='./build*' --exclude='./obj-*' --exclude=./tests/web/node_modules -cf - . |
            tar -C "$1" -xf -
    fi
}

# dpkg-buildpackage in a source tree; the log is kept beside it.
build() {
    local tree=$1 options=$2
    shift 2
    (cd "$tree" && DEB_BUILD_OPTIONS="$options parallel=$JOBS" dpkg-buildpackage -us -uc "$@") \
        >"$tree.log" 2>&1 && return
    # The output of each failed test (ctest numbers its lines), then the end.
    local number
    for number in $(sed -n 's/^[[:space:]]*\([0-9]*\) - .* (Failed.*/\1/p' "$tree.log"); do
        grep "^$number: " "$tree.log" | tail -n 40 >&2
    done
    tail -n 25 "$tree.log" >&2
    fail "dpkg-buildpackage failed in $tree (log above)"
}

# ---- Build the source and binary packages ------------------------------------------
copy_source "$WORK/a/nebulark"
# The first and the last build under umask 022, the second under 002.
umask 022
orig=$(bash "$WORK/a/nebulark/scripts/orig-tarball.sh") || fail "scripts/orig-tarball.sh failed"
build "$WORK/a/nebulark" ""
version=$(cd "$WORK/a/nebulark" && dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
CHANGES=$WORK/a/nebulark_${version}_$arch.changes
DEB=$WORK/a/nebulark_${version}_$arch.deb
for f in "$orig" "$WORK/a/nebulark_$version.dsc" "$WORK/a/nebulark_$version.debian.tar.xz" \
    "$WORK/a/nebulark_${version}_$arch.buildinfo" "$CHANGES" "$DEB"; do
    [[ -f $f ]] || fail "dpkg-buildpackage made no $(basename "$f")"
done
grep -q '100% tests passed' "$WORK/a/nebulark.log" || fail "the package build ran no tests, or not all passed"
step "built $(cd "$WORK/a" && ls *.dsc *.deb *.buildinfo | tr '\n' ' ')with the tests passed"

# The program reports the changelog's upstream version.
[[ $("$WORK/a/nebulark/debian/nebulark/usr/bin/nebulark" --version) == "nebulark ${version%-*}" ]] ||
    fail "the program's version is not debian/changelog's ${version%-*}"
depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libc6 libsdl2-2.0-0 libpng16-16; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib (shlibdeps): $depends"
done
[[ $(dpkg-deb -f "$DEB" Section) == education ]] || fail "section is not education"

# The hardening flags come from dpkg-buildflags, and only from there: every
# compiler line of the build carries each of them exactly once.
flags=$(cd "$WORK/a/nebulark" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS; \
    DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
python3 - "$WORK/a/nebulark.log" $flags <<'PY' || fail "the build's hardening flags are not dpkg-buildflags' once each"
import shlex, sys
log, flags = sys.argv[1], [f for f in sys.argv[2:] if f.startswith(("-fstack", "-D_FORTIFY", "-Wformat", "-Werror", "-fcf"))]
lines = [l.split(" && ")[-1] for l in open(log, errors="replace")]
lines = [l for l in lines if l.startswith(("/usr/bin/c++ ", "/usr/bin/cc ")) and " -c " in l]
if not lines:
    sys.exit("no compiler lines in the build log")
for line in lines:
    words = shlex.split(line)
    for flag in flags:
        if words.count(flag) != 1:
            sys.exit(f"{flag} appears {words.count(flag)} times in: {line.strip()[:300]}")
print(f"package check: {len(lines)} compiler lines, each with {' '.join(flags)} once")
PY

# ---- lintian ------------------------------------------------------------------------
# Source and binary packages, down to the pedantic tags: any of them fails the
# check. The informational tags and the overridden ones (debian/*lintian-
# overrides) are printed with the rest.
lintian --pedantic --display-info --show-overrides --fail-on none "$CHANGES" >"$WORK/lintian.log" 2>"$WORK/lintian.err" ||
    { cat "$WORK/lintian.log" "$WORK/lintian.err" >&2; fail "lintian could not check the packages"; }
sed 's/^/package check: lintian: /' "$WORK/lintian.log"
grep -q '^[EWP]: ' "$WORK/lintian.log" && fail "lintian --pedantic reports errors, warnings or pedantic tags"
grep -q ' hardening-' "$WORK/lintian.log" && fail "lintian finds the program not hardened"
step "lintian --pedantic is clean"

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
    /usr/share/doc/nebulark/changelog.Debian.gz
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
# licence, whose text is the one of LICENSE, and the terms of the
# fonts built into the program.
python3 - /usr/share/doc/nebulark/copyright "$SRC/LICENSE" <<'PY' || fail "the copyright file does not give our licence and the fonts'"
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
# The fonts built into the program are under their own terms, given for the
# package as a whole, with the acknowledgements the Hershey fonts ask for.
whole = set(paragraphs[0].get("License", "").split(" and "))
for terms in ("Expat", "hershey-license", "X11-Bolkhovityanov", "public-domain"):
    check(terms in whole, f"the package as a whole is not under {terms}")
    check(terms in texts, f"no text for {terms}")
check("Hershey" in texts["hershey-license"] and "James Hurt" in paragraphs[0].get("Comment", ""),
      "the Hershey fonts' acknowledgements are missing")
PY
note "copyright file: MIT (Expat) for the NEBULARK team, the fonts' own terms"

# ---- autopkgtest ----------------------------------------------------------------------
# The package's own tests (debian/tests), against the package just built,
# installed on this machine (the null runner).
autopkgtest "$CHANGES" -- null >"$WORK/autopkgtest.log" 2>&1 ||
    { tail -n 40 "$WORK/autopkgtest.log" >&2; fail "autopkgtest failed"; }
sed -n '/@@@@@@@@ summary/,$p' "$WORK/autopkgtest.log" | sed 's/^/package check: autopkgtest: /'
step "autopkgtest passed"

# ---- Remove it ------------------------------------------------------------------------
dpkg -r nebulark >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -r failed"; }
INSTALLED=0
for f in "${files[@]}"; do
    [[ ! -e $f ]] || fail "$f is left after dpkg -r"
done
dpkg-query -W -f='${Status}' nebulark 2>/dev/null | grep -q "install ok installed" && fail "the package is still installed"
note "installed ${#files[@]} files, removed them all"

# ---- Reproducible ------------------------------------------------------------------------
# Every file of the package is dated by debian/changelog's latest entry.
tar_dates() { python3 -c 'import io, sys, tarfile
print("\n".join(str(m.mtime) for m in tarfile.open(fileobj=io.BytesIO(sys.stdin.buffer.read()))))'; }
dates=$( { dpkg-deb --ctrl-tarfile "$DEB" | tar_dates; dpkg-deb --fsys-tarfile "$DEB" | tar_dates; } | sort -u | tr '\n' ' ')
epoch=$(cd "$WORK/a/nebulark" && dpkg-parsechangelog -S Timestamp)
[[ ${dates% } == "$epoch" ]] || fail "the package's files are dated ${dates% }, not $epoch (debian/changelog)"

# The same source as a git checkout, its one commit dated now, in another
# folder, under umask 002: the same orig tarball and the same .debs.
copy_source "$WORK/b/nebulark"
(
    cd "$WORK/b/nebulark" && umask 002 && git init -q && git add -A &&
        git -c user.name=check -c user.email=check@localhost commit -q -m "a checkout"
) || fail "could not make a git checkout of the source"
(umask 002 && bash "$WORK/b/nebulark/scripts/orig-tarball.sh" "$WORK/b" >/dev/null) || fail "scripts/orig-tarball.sh failed in a checkout"
cmp -s "$orig" "$WORK/b/$(basename "$orig")" || fail "a git checkout under umask 002 gives another orig tarball"
(umask 002 && build "$WORK/b/nebulark" nocheck -b) || exit 1
step "built again from a git checkout under umask 002"

# And from the source package itself: the orig tarball and the packaging.
mkdir -p "$WORK/c"
dpkg-source -x "$WORK/a/nebulark_$version.dsc" "$WORK/c/nebulark" >"$WORK/dpkg-source.log" 2>&1 ||
    { cat "$WORK/dpkg-source.log" >&2; fail "dpkg-source -x failed"; }
build "$WORK/c/nebulark" nocheck -b
step "built again from the source package's tarballs"

for deb in "$WORK"/a/*.deb; do
    for other in b c; do
        if ! cmp -s "$deb" "$WORK/$other/$(basename "$deb")"; then
            dpkg-deb -R "$deb" "$WORK/unpacked-a"
            dpkg-deb -R "$WORK/$other/$(basename "$deb")" "$WORK/unpacked-$other"
            diff -r "$WORK/unpacked-a" "$WORK/unpacked-$other" | head -n 20 >&2
            fail "$(basename "$deb") differs between the first build and build $other"
        fi
    done
done
note "$(cd "$WORK/a" && ls *.deb | tr '\n' ' ')are the same, byte for byte, in all three builds"
step "passed"
