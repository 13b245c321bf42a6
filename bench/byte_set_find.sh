#!/usr/bin/env bash
# The byte-set search of this source beside that of an earlier revision
# (main by default), both built into one program: nanoseconds per byte, run
# in turns, then instructions per byte counted by callgrind (repeatable on a
# busy machine).
# Usage: bench/byte_set_find.sh [BEFORE_REVISION] [ROUNDS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d /tmp/tvv-byte-set-XXXXXX)"
trap 'rm -rf "$work"' EXIT
git -C "$top" show "${1:-main}:src/util/byte_set.h" | sed 's/\bByteSet\b/ByteSetBefore/g' >"$work/byte_set_before.h"
c++ -std=c++20 -O2 -Wall -Wextra -I "$top/src" -DBEFORE_HEADER="\"$work/byte_set_before.h\"" \
  "$top/bench/byte_set_find.cpp" -o "$work/byte_set_find"
"$work/byte_set_find" "${2:-15}"
echo
(cd "$work" && valgrind --tool=callgrind --quiet --callgrind-out-file="$work/out" \
  ./byte_set_find --instructions)
# Each dump names its side, the bytes searched and the workload; its totals
# line holds the instructions.
for dump in "$work"/out.*; do
  desc="$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")"
  total="$(sed -n 's/^totals: //p' "$dump")"
  printf '%s|%s\n' "$desc" "${total:-0}"
done | grep '^[0-9]' | sort -t'|' -k1,1n -k2,2r | awk -F'|' '
  BEGIN { printf "%-46s %12s %12s %8s\n", "instructions per byte", "before", "this source", "ratio" }
  { per[$2] = $5 / $3 }
  $2 == "after" { printf "%-46s %12.3f %12.3f %8.2f\n", $4, per["before"], per["after"], per["before"] / per["after"] }'
