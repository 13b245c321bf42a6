#!/usr/bin/env bash
# Load through doorhost: NODES callers on the listing for WINDOW seconds, then
# typing into the form; CPU per minute, memory per node, key-to-echo latency.
# Usage: bench/doorhost_load.sh [BUILD_DIR] [NODES] [WINDOW_SECONDS] [KEYS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
cmake --build "$build" --target tvvantor ra-setup doorhost -j4 >/dev/null
out="$build/bench-doorhost-load"
c++ -std=c++20 -O2 -Wall -Wextra -pthread "$top/bench/doorhost_load.cpp" -o "$out"
ulimit -n 4096 2>/dev/null || true
"$out" "$build" "$top" "${2:-100}" "${3:-60}" "${4:-40}"
