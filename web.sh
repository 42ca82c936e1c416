#!/usr/bin/env bash
# Sets up and builds THE NEBULARK for the browser, then serves it for a local
# look on http://127.0.0.1:8000/. build-web/ holds all the page needs: the page
# (index.html), its script (nebulark.js) and its WebAssembly (nebulark.wasm).
#   ./web.sh                 build and serve (Ctrl+C stops the server)
#   ./web.sh --build-only    build only
set -euo pipefail
cd "$(dirname "$0")"
serve=1
if (($# > 1)); then
  echo "web.sh: one option at most (usage: ./web.sh [--build-only])" >&2
  exit 2
fi
case "${1:-}" in
  "") ;;
  --build-only) serve=0 ;;
  *)
    echo "web.sh: unknown option '$1' (usage: ./web.sh [--build-only])" >&2
    exit 2
    ;;
esac

bash scripts/setup.sh --web
# Debian's emscripten finds its JavaScript modules here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-wasm -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -rf build-web
cmake --install build-wasm --prefix build-web >/dev/null
ls -l build-web

if ((serve)); then
  echo "serving build-web/ on http://127.0.0.1:8000/ (Ctrl+C stops)"
  exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web
fi
