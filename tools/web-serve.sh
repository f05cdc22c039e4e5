#!/usr/bin/env bash
# Builds the browser build's page folder, fully optimised (build/web-release/page), and serves
# it on 127.0.0.1, printing the address; PORT picks the port (default 8080). Any static web
# server can serve the folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/web-deps.sh >/dev/null
[ -f build/web-release/CMakeCache.txt ] || cmake --preset web-release >/dev/null
cmake --build --preset web-release -j "$(nproc)"
port="${PORT:-8080}"
echo "Trailbreak: http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web-release/page
