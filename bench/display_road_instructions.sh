#!/usr/bin/env bash
# The door's instructions per byte of a large ANSI display file (and of a
# real AVATAR file for an AVATAR caller), counted by callgrind (repeatable on
# a busy machine), beside a BEFORE_BUILD_DIR's door when given; the
# callgrind files stay in OUT_DIR for callgrind_annotate.
# Usage: bench/display_road_instructions.sh [BUILD_DIR] [MEGABYTES] [BEFORE_BUILD_DIR] [OUT_DIR]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
cmake --build "$build" --target tvvantor ra-setup -j4 >/dev/null
out_dir="${4:-$build/bench-display-road-callgrind}"
mkdir -p "$out_dir"
out="$build/bench-display-road-instructions"
c++ -std=c++20 -O2 -Wall -Wextra "$top/bench/display_road_instructions.cpp" -o "$out"
"$out" "$build" "$top" "$(cd "$out_dir" && pwd)" "${2:-4}" ${3:+"$(cd "$3" && pwd)"}
echo "callgrind files: $out_dir (callgrind_annotate FILE | head -40)"
