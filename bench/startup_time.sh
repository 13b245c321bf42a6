#!/usr/bin/env bash
# Start-up time of the built door: to the first byte of the listing screen and
# to the listing drawn, median over many starts.
# Usage: bench/startup_time.sh [BUILD_DIR] [STARTS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
cmake --build "$build" --target tvvantor ra-setup -j4 >/dev/null
out="$build/bench-startup-time"
c++ -std=c++20 -O2 -Wall -Wextra "$top/bench/startup_time.cpp" -o "$out"
"$out" "$build" "$top" "${2:-100}"
