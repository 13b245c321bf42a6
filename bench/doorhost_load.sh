#!/usr/bin/env bash
# Load through doorhost: NODES callers on the listing for WINDOW seconds, at
# the form's first prompt for WINDOW seconds, then typing into the form; CPU
# and wake-ups of the doors, memory per node, key-to-echo latency. On the
# listing, as many plain processes that make only a marquee step's system
# calls run in the same window, for the floor the kernel sets. Given a
# second kit (its source tree and a build of it, a snapshot from before a
# change, say), its doorhost is loaded the same way at the same time, so both
# see the same machine.
# Usage: bench/doorhost_load.sh [BUILD_DIR] [NODES] [WINDOW_SECONDS] [KEYS] [OTHER_SOURCE OTHER_BUILD]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
cmake --build "$build" --target tvvantor ra-setup doorhost -j4 >/dev/null
out="$build/bench-doorhost-load"
c++ -std=c++20 -O2 -Wall -Wextra -pthread "$top/bench/doorhost_load.cpp" -o "$out"
ulimit -n 4096 2>/dev/null || true
if [[ -n "${5:-}" ]]; then
  "$out" "$(cd "$6" && pwd)" "$5" "${2:-100}" "${3:-60}" "${4:-40}" 2>&1 | sed "s|^|other ($5): |" &
  "$out" "$build" "$top" "${2:-100}" "${3:-60}" "${4:-40}" 2>&1 | sed "s|^|this ($top): |"
  wait
else
  "$out" "$build" "$top" "${2:-100}" "${3:-60}" "${4:-40}"
fi
