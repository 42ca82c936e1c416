#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The browser tests: installs their npm packages when missing (playwright-core,
# which drives the system's Chromium, puppeteer-core for Firefox and
# selenium-webdriver for WebKit; none of them downloads a browser), then runs
# the full round in Chromium, the page's own checks (chapters, the phone)
# there too, and the short round in WebKit and Firefox (WebKit's MiniBrowser
# in an Xvfb display of its own).
#   bash tests/web/run.sh WEB_DIR NATIVE_BINARY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(cd "${1:?usage: tests/web/run.sh WEB_DIR NATIVE_BINARY}" && pwd)
native=$(realpath "${2:?usage: tests/web/run.sh WEB_DIR NATIVE_BINARY}")
cd "$here"
# Installed again when one is missing or not the version the lock file names.
installed=$(node -e '
  const lock = require("./package-lock.json").packages;
  for (const name of Object.keys(require("./package.json").dependencies)) {
    let have = null;
    try { have = require(`./node_modules/${name}/package.json`).version; } catch (e) {}
    if (have !== lock[`node_modules/${name}`].version) { console.log("no"); process.exit(); }
  }
  console.log("yes");')
if [[ "$installed" != yes ]]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
status=0
node browser_test.mjs "$web" "$native" || status=1
node page_test.mjs "$web" "$native" || status=1
xvfb-run -a -s "-screen 0 1280x1024x24" node engines_test.mjs "$web" "$native" || status=1
exit $status
