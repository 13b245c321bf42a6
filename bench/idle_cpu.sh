#!/usr/bin/env bash
# Processor time and wake-ups of an idle door: builds bench/idle_cpu.cpp
# against the kit's libraries and runs it twice for SECONDS (default 60):
# waiting for a key with GetKey, and pausing with DoorDelay steps of 100 ms.
# The caller is a pipe that stays open and sends nothing. Given a second
# kit (its source tree and a build of it, a snapshot from before a change,
# say), the same runs are made with it side by side, before and after alike.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS] [OTHER_SOURCE OTHER_BUILD]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
seconds="${2:-60}"
other_src="${3:-}"
other_build="${4:-}"

cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target tvvantor -j4 >/dev/null

# The kit's libraries in a build: one a layer, or one for the whole kit in
# a tree from before the layers.
kit_archives() {  # build
  if [ -e "$1/libkit_app.a" ]; then
    printf '%s ' "$1"/libkit_{app,lifecycle,display,control,term,texts,call,platform,util}.a
  else
    printf '%s ' "$1"/libkit{,_util,_platform}.a
  fi
}

# Compiled against the kit's own headers, linked with its own libraries;
# each kit's own copy of the program, so headers that moved between the two
# do not break the comparison.
compile() {  # source build output
  # shellcheck disable=SC2046
  g++ -std=c++20 -O2 -Wall -Wextra -I"$1/src" "$1/bench/idle_cpu.cpp" -o "$3" \
    -Wl,--start-group $(kit_archives "$2") -Wl,--end-group \
    $(pkg-config --libs libtelnet termkey)
}

# The caller's side: a pipe held open for longer than the run, silent. The
# key wait never ends by itself; timeout asks it to stop, as a BBS would.
run() {  # label binary
  local hold=$((seconds + 10))
  echo "== $1"
  timeout -s TERM "$seconds" "$2" getkey "$seconds" < <(sleep "$hold") >/dev/null || true
  "$2" delay "$seconds" 100 < <(sleep "$hold") >/dev/null
}

compile "$top" "$build" "$build/idle_cpu"
if [[ -n "$other_src" ]]; then
  compile "$other_src" "$other_build" "$build/idle_cpu_other"
  # Both at once, so the machine's load is the same for each.
  run "other: $other_src" "$build/idle_cpu_other" 2>&1 | sed 's/^/  /' &
  run "this: $top" "$build/idle_cpu" 2>&1 | sed 's/^/  /'
  wait
else
  run "this: $top" "$build/idle_cpu"
fi
