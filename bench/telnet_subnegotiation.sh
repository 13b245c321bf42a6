#!/usr/bin/env bash
# The telnet codec's cost for an unterminated subnegotiation, this source
# beside an earlier revision (main by default), both built into one program.
# Usage: bench/telnet_subnegotiation.sh [BEFORE_REVISION] [ROUNDS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d /tmp/tvv-telnet-sb-XXXXXX)"
trap 'rm -rf "$work"' EXIT
rename='s/\bTelnetCodec\b/TelnetCodecBefore/g; s/\bCarriageReturnFilter\b/CarriageReturnFilterBefore/g;
        s/\bEncodeTelnetData\b/EncodeTelnetDataBefore/g; s/\bSubnegotiationBound\b/SubnegotiationBoundBefore/g'
git -C "$top" show "${1:-main}:src/platform/pure/link_telnet.h" | sed "$rename" >"$work/link_telnet_before.h"
git -C "$top" show "${1:-main}:src/platform/pure/link_telnet.cpp" | sed "$rename" |
  sed "s|#include \"platform/pure/link_telnet.h\"|#include \"$work/link_telnet_before.h\"|" >"$work/link_telnet_before.cpp"
flags="$(pkg-config --cflags --libs libtelnet)"
c++ -std=c++20 -O2 -Wall -Wextra -I "$top/src" -DBEFORE_HEADER="\"$work/link_telnet_before.h\"" \
  "$top/bench/telnet_subnegotiation.cpp" "$top/src/platform/pure/link_telnet.cpp" "$work/link_telnet_before.cpp" \
  $flags -o "$work/telnet_subnegotiation"
"$work/telnet_subnegotiation" "${2:-7}"
