#!/usr/bin/env bash
# The output-road benchmark against a configured build: the door's whole
# output road to a socket caller in process, beside a plain copy of the same
# bytes. It is the build's own bench_output_road target (configured with
# -DTVV_BENCH=ON, as CI does), so it links whatever libraries the kit has.
# Usage: bench/output_road.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
megabytes="${2:-8}"
cmake -S "$top" -B "$build" -DTVV_BENCH=ON >/dev/null
cmake --build "$build" --target bench_output_road -j4 >/dev/null
"$build/bench/bench_output_road" "$megabytes"
