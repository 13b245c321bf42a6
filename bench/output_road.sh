#!/usr/bin/env bash
# Builds the output-road benchmark against a configured build's libraries and
# runs it: the door's whole output road to a socket caller beside a plain
# copy of the same bytes. Usage: bench/output_road.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
megabytes="${2:-8}"
cmake --build "$build" --target tvvantor -j4 >/dev/null
out="$build/bench-output-road"
# One library a layer; the group lets each find what the ones under it
# define, whatever their order.
c++ -std=c++20 -O2 -Wall -Wextra -I "$top/src" "$top/bench/output_road.cpp" \
  -Wl,--start-group "$build"/libkit_{app,lifecycle,display,control,term,texts,call,platform,util}.a -Wl,--end-group \
  $(pkg-config --libs libtelnet termkey) -pthread -o "$out"
"$out" "$megabytes"
