#!/usr/bin/env bash
# Builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and warnings as errors,
# checks formatting and clang-tidy (tools/lint.sh), builds the browser build and runs its
# scenarios under node and its page in Chromium, then runs every unit test and scenario and
# each benchmark briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)
# The benchmarks are built too: each runs a few iterations among the tests (bench.*), so none
# breaks unseen.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
tools/lint.sh
# The browser build: its libraries are built once into a cache outside the tree, then the same
# headless scenarios run under node and the page in headless Chromium.
tools/web-deps.sh >/dev/null
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
ctest --preset web -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export ALSOFT_DRIVERS=null
# GL tests and window scenarios need a display: give them a virtual one.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset asan -j "$jobs"
fi
ctest --preset asan -j "$jobs"
