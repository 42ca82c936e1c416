#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build, the program and the tests need.
# As root it installs what is missing with apt-get; otherwise it names them.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libpng-dev zlib1g-dev libgtest-dev libbenchmark-dev
  hershey-fonts-data console-setup-linux
)
# --tests: what the tests need besides; --web: the browser build (with
# --tests, its test in headless Chromium too); --windows: the Windows build's
# cross toolchain (scripts/windows.sh) and wine, which runs its tests.
tests=0 web=0 windows=0
for arg in "$@"; do
  case "$arg" in
    --tests) tests=1 ;;
    --web) web=1 ;;
    --windows) windows=1 ;;
    *)
      echo "setup.sh: unknown option '$arg' (options: --tests, --web, --windows)" >&2
      exit 2
      ;;
  esac
done
if ((tests)); then
  PACKAGES+=(xvfb xdotool imagemagick python3)
  # Clips (--record) are encoded and, in their test, decoded again by ffmpeg.
  PACKAGES+=(ffmpeg)
  # The Debian package's check: dpkg-buildpackage with debhelper, lintian,
  # autopkgtest (its window test runs under xvfb-run, which needs xauth), git
  # and the desktop validators.
  PACKAGES+=(dpkg-dev debhelper lintian autopkgtest xauth git desktop-file-utils appstream mandoc)
fi
# The browser build and its local server (./web.sh).
if ((web)); then
  PACKAGES+=(emscripten nodejs python3)
fi
# The Windows build: mingw-w64, Debian's zlib for it, the source packages of
# SDL2 and libpng (apt-get source needs dpkg-dev); wine runs its tests, under
# Xvfb for the window.
if ((windows)); then
  PACKAGES+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev python3 wine wine64 xvfb xdotool imagemagick)
fi
# The browser tests: Chromium, WebKit (its WebDriver and MiniBrowser) and
# Firefox ESR, driven from Node.js by npm packages.
if ((tests && web)); then
  PACKAGES+=(chromium webkit2gtk-driver firefox-esr)
  # Debian's nodejs comes without npm; other builds of nodejs bring their own.
  command -v npm >/dev/null || PACKAGES+=(npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "missing packages: ${missing[*]}" >&2
  echo "install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
