#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the upstream tarball the Debian source package is built from,
# ../nebulark_VERSION.orig.tar.xz beside the source tree, and prints its path.
#
#   bash scripts/orig-tarball.sh [OUT_DIR]
#
# It holds every file of the source but the packaging (debian/, which the
# source package carries beside it): in a git checkout or not, the files git
# does not ignore (.gitignore leaves out the build folders). The version
# and the date come from debian/changelog, so the same source gives the same
# bytes whatever the umask, the user, the folder or the checkout's history:
# files and folders are dated by the changelog's latest entry, owned by root,
# readable by all and writable by their owner only, and sorted by name.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath "${1:-..}")

version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
epoch=$(dpkg-parsechangelog -S Timestamp)
tarball="$out/nebulark_$upstream.orig.tar.xz"
# The version the program reports is CMake's project version: it must be the
# changelog's.
cmake_version=$(sed -n 's/^project(nebulark VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
if [[ $cmake_version != "$upstream" ]]; then
  echo "orig-tarball.sh: CMakeLists.txt gives version '$cmake_version', debian/changelog '$upstream'" >&2
  exit 1
fi

# Outside a checkout, git reads the tree with the same ignore rules.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1 && [[ $(git rev-parse --show-toplevel) == "$PWD" ]]; then
  list() { git ls-files -z --cached --others --exclude-standard; }
else
  bare=$(mktemp -d)
  trap 'rm -rf "$bare"' EXIT
  git init -q "$bare"
  list() { git --git-dir="$bare/.git" --work-tree=. ls-files -z --others --exclude-standard; }
fi
# The files that are there (a deleted file git still lists is not), with the
# folders above them, so that the folders' modes and dates are fixed too.
mapfile -d '' files < <(list | while IFS= read -r -d '' f; do
  [[ $f == debian/* || ! -e $f ]] || printf '%s\0' "$f"
done)
((${#files[@]})) || { echo "orig-tarball.sh: no files to pack" >&2; exit 1; }
printf '%s\0' "${files[@]}" | python3 -c '
import sys
paths = set()
for f in sys.stdin.buffer.read().split(b"\0"):
    if not f:
        continue
    paths.add(f)
    parts = f.split(b"/")
    for i in range(1, len(parts)):
        paths.add(b"/".join(parts[:i]))
sys.stdout.buffer.write(b"".join(p + b"\0" for p in sorted(paths)))' >"$out/.nebulark-orig-files"
trap 'rm -rf "$out/.nebulark-orig-files" "$tarball.part" ${bare:+"$bare"}' EXIT

LC_ALL=C tar --create --no-recursion --null --files-from="$out/.nebulark-orig-files" \
  --transform="s,^,nebulark-$upstream/," --format=gnu --sort=none \
  --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --mode='u+rw,a+rX,go-w' |
  xz -6 --threads=1 >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
