#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page's service worker, as the browser build writes it: it caches every
# file of the page, and its cache's name changes with any of them, so that a
# new build replaces what the browser keeps. (The browser test checks that the
# worker serves the page offline.)
#
#   bash tests/platform/backends/web/web_cache_test.sh [ANY]   (the argument is not used)
set -u
root=$(cd "$(dirname "$0")/../../../.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

files="index.html;nebulark.js;nebulark.wasm;icons/192.png"
mkdir -p "$WORK/icons"
for f in index.html nebulark.js nebulark.wasm icons/192.png; do echo "$f one" >"$WORK/$f"; done
write() {
    cmake "-DTEMPLATE=$root/src/platform/backends/web/sw.js" "-DDIR=$WORK" "-DFILES=$files" \
        -P "$root/cmake/web_cache.cmake" || fail "web_cache.cmake failed"
    sed -n "s/^const CACHE = '\(.*\)';$/\1/p" "$WORK/sw.js"
}

first=$(write)
[[ $first =~ ^nebulark-[0-9a-f]{16}$ ]] || fail "cache name '$first'"
grep -qF "const FILES = ['./', 'index.html', 'nebulark.js', 'nebulark.wasm', 'icons/192.png'];" "$WORK/sw.js" ||
    fail "the files listed: $(grep '^const FILES' "$WORK/sw.js")"
! grep -q '@' "$WORK/sw.js" || fail "a placeholder is left: $(grep '@' "$WORK/sw.js")"
[[ $(write) == "$first" ]] || fail "the same files gave another cache name"

for f in nebulark.wasm icons/192.png; do
    echo "$f two" >"$WORK/$f"
    next=$(write)
    [[ $next != "$first" ]] || fail "a changed $f kept the cache name $first"
    first=$next
done
echo "web cache test: passed"
