#!/usr/bin/env bash
# The whole output road, two ways: the built door showing a large ANSI display
# file to a --stdio caller, a socket caller and an AVATAR caller, and a real
# AVATAR file to an AVATAR caller (this script's own figures, beside the same
# run of a BEFORE_BUILD_DIR's door when given), then the in-process figure
# of the output device (bench/output_road.sh), each beside a plain copy of
# the same bytes through the same kind of channel.
# Usage: bench/display_road.sh [BUILD_DIR] [MEGABYTES] [RUNS] [BEFORE_BUILD_DIR]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
cmake --build "$build" --target tvvantor ra-setup -j4 >/dev/null
out="$build/bench-display-road"
c++ -std=c++20 -O2 -Wall -Wextra -pthread "$top/bench/display_road.cpp" -o "$out"
"$out" "$build" "$top" "${2:-4}" "${3:-5}" ${4:+"$(cd "$4" && pwd)"}
echo "in-process output device (bench/output_road.sh):"
"$top/bench/output_road.sh" "$build" "${2:-4}" | sed 's/^/  /'
