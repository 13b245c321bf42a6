#!/usr/bin/env bash
# From the door's start to the next screen after a large ANSI display file
# on TCP loopback, the end-of-display drain included, beside a plain copy of
# the file into a socket; given a second build, that one too, in turns.
# Each door's time is also split at the file's first and last bytes on the
# caller's side: start-up, the file itself, and the wake after its last
# bytes (the end-of-display drain and the next screen's drawing).
# Usage: bench/next_screen.sh [BUILD_DIR] [MEGABYTES] [ROUNDS] [OTHER_BUILD]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
cmake --build "$build" --target tvvantor ra-setup -j4 >/dev/null
out="$build/bench-next-screen"
c++ -std=c++20 -O2 -Wall -Wextra -pthread "$top/bench/next_screen.cpp" -o "$out"
"$out" "$build" "$top" "${2:-4}" "${3:-7}" ${4:+"$(cd "$4" && pwd)"}
