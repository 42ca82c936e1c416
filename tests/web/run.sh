#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The browser test: installs its npm package when missing (playwright-core,
# which drives the system's Chromium; it downloads no browser), then runs it.
#   bash tests/web/run.sh WEB_DIR NATIVE_BINARY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(cd "${1:?usage: tests/web/run.sh WEB_DIR NATIVE_BINARY}" && pwd)
native=$(realpath "${2:?usage: tests/web/run.sh WEB_DIR NATIVE_BINARY}")
cd "$here"
# Installed again when missing or not the version the lock file names.
want=$(node -p "require('./package-lock.json').packages['node_modules/playwright-core'].version")
have=$(node -p "require('./node_modules/playwright-core/package.json').version" 2>/dev/null || true)
if [[ "$have" != "$want" ]]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
exec node browser_test.mjs "$web" "$native"
