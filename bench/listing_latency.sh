#!/usr/bin/env bash
# Builds the listing-latency benchmark and runs it on a configured build: a
# key on the listing to the door's answer, Enter to the entry form, and a
# key in the form to its echo, on TCP loopback. Given a second build (a
# snapshot from before a change, say), runs it on that one too, in turns.
# Usage: bench/listing_latency.sh [BUILD_DIR] [DOORS] [KEYS_PER_DOOR] [OTHER_BUILD]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
cmake --build "$build" --target tvvantor ra-setup -j4 >/dev/null
out="$build/bench-listing-latency"
c++ -std=c++20 -O2 -Wall -Wextra -pthread "$top/bench/listing_latency.cpp" -o "$out"
if [[ -n "${4:-}" ]]; then
  other="$(cd "$4" && pwd)"
  for round in 1 2; do
    "$out" "$other" "$top" "${2:-10}" "${3:-20}" | sed "s|^|other, round $round: |"
    "$out" "$build" "$top" "${2:-10}" "${3:-20}" | sed "s|^|this, round $round: |"
  done
else
  "$out" "$build" "$top" "${2:-10}" "${3:-20}"
fi
