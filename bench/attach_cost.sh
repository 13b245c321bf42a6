#!/usr/bin/env bash
# What a sysop's viewer costs a headless door: builds the door, the fixture
# writer and bench/attach_cost.cpp, writes a sample installation with a short
# listing, and runs the door's listing screen for a caller on --stdio with no
# viewer, with a viewer that reads, and with one that never reads (the door
# drops it after five seconds). Prints the door's CPU per second and the
# caller's key-to-echo times for each.
# Usage: bench/attach_cost.sh [BUILD_DIR] [SECONDS] [KEYS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
seconds="${2:-4}"
keys="${3:-100}"

cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target tvvantor ra-setup -j4 >/dev/null
bin="$build/attach_cost"
g++ -std=c++20 -O2 -Wall -Wextra "$top/bench/attach_cost.cpp" -o "$bin"

work="$(mktemp -d /tmp/tvv-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files" "$work/run"
chmod 700 "$work/run"
printf 'Coronation Street\r\nMatch of the Day\r\nThe X-Files\r\n' >"$work/files/TvProg.Dat"
printf 'ITV\r\nBBC1\r\nSky One\r\n' >"$work/files/Tvchan.Dat"
printf '19:30\r\n22:30\r\n21:00\r\n' >"$work/files/TvTime.Dat"
printf 'Monday\r\nSaturday\r\nFriday\r\n' >"$work/files/TvDay.Dat"
"$build/ra-setup" "$work/bbs" --door "$build/tvvantor" --door-files "$work/files" --baud 19200

"$bin" "$work/bbs/DOOR/tvvantor" "$work/bbs/NODE1" "$work/bbs/RA" "$work/run" "$seconds" "$keys"
