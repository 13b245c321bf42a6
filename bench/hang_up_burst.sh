#!/usr/bin/env bash
# How many of N callers who confirm an entry and hang up together keep it,
# and how many of ten do while another program holds the listings lock for
# three seconds: the burst tests of tests/e2e, with this build's door and
# then with another door program (an earlier revision's, say) in its place.
# Usage: bench/hang_up_burst.sh BUILD_DIR [CALLERS] [OTHER_DOOR_PROGRAM]
set -euo pipefail
build="$1"
callers="${2:-100}"
run() {
  TVV_BURST_CALLERS="$callers" "$build/test_e2e" --gtest_filter='*HangUpBurst*' 2>&1 |
    sed -n 's/^\[  burst   \] //p' | paste -sd';' || true
}
echo "this build: $(run)"
if [ -n "${3:-}" ]; then
  cp "$build/tvvantor" "$build/tvvantor.this"
  trap 'mv "$build/tvvantor.this" "$build/tvvantor"' EXIT
  cp "$3" "$build/tvvantor"
  echo "$3: $(run)"
fi
