#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up and builds THE NEBULARK for the browser, then serves it for a local
# look on http://127.0.0.1:8000/. build-web/ holds all the page needs: the page
# (index.html), its script (nebulark.js) and its WebAssembly (nebulark.wasm).
#   ./web.sh                 build and serve (Ctrl+C stops the server)
#   ./web.sh --port N        build and serve on port N
#   ./web.sh --build-only    build only
#   ./web.sh --help          print the usage
set -euo pipefail
cd "$(dirname "$0")"
usage="usage: ./web.sh [--port N | --build-only | --help]"
serve=1
port=8000
while (($#)); do
  case "$1" in
    --build-only) serve=0 ;;
    --port)
      if (($# < 2)); then
        echo "web.sh: --port needs a number ($usage)" >&2
        exit 2
      fi
      port=$2
      shift
      ;;
    --port=*) port=${1#--port=} ;;
    -h | --help)
      echo "$usage"
      echo "  (no option)    build into build-web/ and serve it on http://127.0.0.1:8000/"
      echo "  --port N       build and serve on port N"
      echo "  --build-only   build only"
      exit 0
      ;;
    *)
      echo "web.sh: unknown option '$1' ($usage)" >&2
      exit 2
      ;;
  esac
  shift
done
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
  echo "web.sh: --port needs a number from 1 to 65535, not '$port'" >&2
  exit 2
fi
port=$((10#$port))

bash scripts/setup.sh --web
# Debian's emscripten finds its JavaScript modules here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-wasm -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -rf build-web
cmake --install build-wasm --prefix build-web >/dev/null
# Each text and WebAssembly file gzipped beside it (nebulark.wasm.gz), for
# servers that send a file's .gz to browsers that take it so.
find build-web -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.webmanifest' \) \
  -exec gzip -9 -k -n {} +
ls -l build-web

if ((serve)); then
  # A port that is taken ends the script with one line and status 1.
  exec python3 - "$port" build-web <<'PY'
import functools, http.server, sys

import email.utils, os

port, folder = int(sys.argv[1]), sys.argv[2]
class Files(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json"}

    # A file with a .gz beside it goes out compressed to a browser that takes
    # gzip: the .gz's bytes, the file's own type, Content-Encoding: gzip.
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        if not self.path.split("?")[0].endswith("/") and os.path.isdir(self.translate_path(self.path)):
            return super().send_head()  # the redirect to the folder's address
        if "gzip" not in accepts or not os.path.isfile(path + ".gz"):
            return super().send_head()
        f = open(path + ".gz", "rb")
        stat = os.fstat(f.fileno())
        since = self.headers.get("If-Modified-Since")
        if since and "If-None-Match" not in self.headers:
            try:
                if int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    f.close()
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError):
                pass
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.end_headers()
        return f

handler = functools.partial(Files, directory=folder)
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError as e:
    print(f"web.sh: port {port} cannot be used ({e.strerror}); try ./web.sh --port N with another N", file=sys.stderr)
    sys.exit(1)
print(f"serving build-web/ on http://127.0.0.1:{port}/ (Ctrl+C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
fi
