#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build: cross-built on Debian with mingw-w64 into
# dist/nebulark-windows-x86_64.zip.
#
#   scripts/windows.sh [--deps-only]
#
# As root it first installs what is missing (scripts/setup.sh --windows) and
# adds a deb-src entry for the mirror apt already uses. SDL2 and libpng are
# cross-built from Debian's own source packages (zlib comes from Debian's
# libz-mingw-w64-dev) as static libraries, once: they are kept in a cache
# outside the clone (scripts/windows-env.sh), in a folder named after their
# versions and the compiler's. The program is then built in
# build-windows/ and packed with its README, licence and the fonts' terms.
# --deps-only stops once the libraries are there.
set -euo pipefail
cd "$(dirname "$0")/.."
deps_only=0
for arg in "$@"; do
  case "$arg" in
    --deps-only) deps_only=1 ;;
    *)
      echo "windows.sh: unknown option '$arg' (options: --deps-only)" >&2
      exit 2
      ;;
  esac
done
bash scripts/setup.sh --windows
triple=x86_64-w64-mingw32
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# ---- Source packages ------------------------------------------------------------
# apt-get source needs a deb-src entry: one beside each deb entry of Debian's
# own sources (deb822 or one-line), in a file of ours, written once.
ensure_deb_src() {
  if grep -rqs -E '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  if [[ $(id -u) -ne 0 ]]; then
    echo "windows.sh: apt has no deb-src entry; run this once as root, or add one for your mirror" >&2
    exit 1
  fi
  local out=/etc/apt/sources.list.d/nebulark-deb-src
  if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
    sed -n 's/^Types:\(.*\)\bdeb\b.*/Types: deb-src/p; /^Types:/!p' /etc/apt/sources.list.d/*.sources |
      awk '/^Types: deb-src/ || !/^Types:/' >"$out.sources.new"
    mv "$out.sources.new" "$out.sources"
  fi
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$out.list.new"
    mv "$out.list.new" "$out.list"
  fi
  apt-get update
}

# The version apt would fetch of a source package.
source_version() {
  apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

ensure_deb_src
sdl_version=$(source_version libsdl2)
png_version=$(source_version libpng1.6)
zlib_version=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
gcc_version=$($triple-g++-posix -dumpfullversion)
if [[ -z $sdl_version || -z $png_version ]]; then
  echo "windows.sh: apt knows no source of libsdl2 or libpng1.6 (apt-get update?)" >&2
  exit 1
fi
key="sdl2-$sdl_version.png-$png_version.zlib-$zlib_version.gcc-$gcc_version"
source scripts/windows-env.sh
cache_root=$windows_cache
deps=$cache_root/$key

# Both libraries, built in a scratch folder and moved into place only when
# whole, so that a broken build never counts as the cache.
build_deps() {
  local work
  work=$(mktemp -d "$cache_root/.build.XXXXXX")
  chmod 755 "$work"  # apt-get source downloads as its own user
  trap 'rm -rf "$work"' EXIT
  echo "== cross-building SDL2 $sdl_version and libpng $png_version for Windows (once, into $deps)"
  (cd "$work" && apt-get source -qq --download-only "libsdl2=$sdl_version" "libpng1.6=$png_version" &&
    dpkg-source -x --no-check ./libsdl2_*.dsc sdl2 >/dev/null &&
    dpkg-source -x --no-check ./libpng1.6_*.dsc png >/dev/null)
  local prefix=$work/prefix common=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_TOOLCHAIN_FILE=$toolchain"
    "-DCMAKE_INSTALL_PREFIX=$work/prefix")
  cmake -S "$work/sdl2" -B "$work/sdl2-build" "${common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF >"$work/sdl2.log" 2>&1 ||
    { tail -n 30 "$work/sdl2.log"; exit 1; }
  cmake --build "$work/sdl2-build" -j "$jobs" >>"$work/sdl2.log" 2>&1 && cmake --install "$work/sdl2-build" >/dev/null ||
    { tail -n 30 "$work/sdl2.log"; exit 1; }
  cmake -S "$work/png" -B "$work/png-build" "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF -DZLIB_INCLUDE_DIR=/usr/$triple/include \
    -DZLIB_LIBRARY=/usr/$triple/lib/libz.a >"$work/png.log" 2>&1 ||
    { tail -n 30 "$work/png.log"; exit 1; }
  cmake --build "$work/png-build" -j "$jobs" >>"$work/png.log" 2>&1 && cmake --install "$work/png-build" >/dev/null ||
    { tail -n 30 "$work/png.log"; exit 1; }
  # The libraries' terms, for the zip.
  mkdir -p "$prefix/share/licenses"
  cp "$work/sdl2/debian/copyright" "$prefix/share/licenses/SDL2.txt"
  cp "$work/png/debian/copyright" "$prefix/share/licenses/libpng.txt"
  cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/share/licenses/zlib.txt"
  rm -rf "$deps"
  mv "$prefix" "$deps"
  rm -rf "$work"
  trap - EXIT
}
[[ -f $deps/share/licenses/zlib.txt ]] || build_deps
((deps_only)) && exit 0

# ---- The program ------------------------------------------------------------------
echo "== Windows build"
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_TOOLCHAIN_FILE=$toolchain" \
  "-DNEBULARK_WINDOWS_DEPS=$deps" -DNEBULARK_TESTS=OFF -DNEBULARK_BENCH=OFF >/dev/null
cmake --build build-windows -j "$jobs"
cmake --build build-windows --target nebulark_zip
ls -l dist/nebulark-windows-x86_64.zip
