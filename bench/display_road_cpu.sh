#!/usr/bin/env bash
# Whether the output road waits or computes: the built door's wall time for a
# large display file beside its processor time, time waiting for a processor
# and sleeps (bench/display_road_cpu.cpp), for each kind of caller.
# Usage: bench/display_road_cpu.sh [BUILD_DIR] [MEGABYTES] [RUNS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
cmake --build "$build" --target tvvantor ra-setup -j4 >/dev/null
out="$build/bench-display-road-cpu"
c++ -std=c++20 -O2 -Wall -Wextra "$top/bench/display_road_cpu.cpp" -o "$out"
"$out" "$build" "$top" "${2:-4}" "${3:-9}"
