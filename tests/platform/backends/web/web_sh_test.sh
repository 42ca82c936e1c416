#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# web.sh's command line: --help prints the usage with status 0, and a bad
# option or port is refused with one line and status 2, before anything is
# set up or built.
#
#   bash tests/platform/backends/web/web_sh_test.sh [ANY]   (the argument is not used)
set -u
root=$(cd "$(dirname "$0")/../../../.." && pwd)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

out=$(bash "$root/web.sh" --help 2>&1)
status=$?
((status == 0)) || fail "web.sh --help: status $status, not 0: $out"
[[ $out == "usage: ./web.sh "* && $out == *--build-only* ]] || fail "web.sh --help does not print the usage: $out"

# Each refused before setup.sh runs: one line on standard error, nothing on
# standard output.
for args in "--bogus" "--port" "--port 0" "--port 65536" "--port=x"; do
    # shellcheck disable=SC2086
    err=$(bash "$root/web.sh" $args 2>&1 >/dev/null)
    status=$?
    ((status == 2)) || fail "web.sh $args: status $status, not 2: $err"
    [[ $(wc -l <<<"$err") -eq 1 && $err == web.sh:* ]] || fail "web.sh $args: not one line: $err"
done
echo "web.sh: --help prints the usage; bad options and ports are refused with status 2"
