#!/usr/bin/env bash
# Processor time of an idle door: builds bench/idle_cpu.cpp against the kit's
# libraries and runs it twice for SECONDS (default 60): waiting for a key
# with GetKey, and pausing with DoorDelay steps of 100 ms. The caller is a
# pipe that stays open and sends nothing.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
seconds="${2:-60}"

cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target kit kit_util kit_platform -j4 >/dev/null
bin="$build/idle_cpu"
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -Wall -Wextra -I"$top/src" "$top/bench/idle_cpu.cpp" -o "$bin" \
  -Wl,--start-group "$build/libkit.a" "$build/libkit_util.a" "$build/libkit_platform.a" -Wl,--end-group \
  $(pkg-config --libs libtelnet termkey)

# The caller's side: a pipe held open for longer than the run, silent. The
# key wait never ends by itself; timeout asks it to stop, as a BBS would.
hold=$((seconds + 10))
timeout -s TERM "$seconds" "$bin" getkey "$seconds" < <(sleep "$hold") >/dev/null || true
"$bin" delay "$seconds" 100 < <(sleep "$hold") >/dev/null
