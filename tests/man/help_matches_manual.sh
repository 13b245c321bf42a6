#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a program's --help and its manual page disagree on its options:
# every option --help names must be in the page's synopsis or options, and
# every option the page's options section describes (the names under each
# .TP) must be one --help names.
# Usage: help_matches_manual.sh PROGRAM MANUAL_PAGE
set -euo pipefail
program="$1" page="$2"

# Option names in text: a dash or two and a lower-case name, not in a word.
options_in() { grep -oE -- '(^|[^[:alnum:]_-])--?[a-z][a-z0-9-]*' | sed -E 's/^[^-]+//' | sort -u; }
# The page's source as plain text: \- as -, no font changes, \e as \.
plain() { sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/\\e/\\/g' "$page"; }
section() { plain | awk -v want="$1" '/^\.SH /{on = ($2 == want)} on'; }

help="$("$program" --help)" || { echo "$program --help failed" >&2; exit 1; }
in_help="$(options_in <<<"$help")"
in_page="$( { section SYNOPSIS; section OPTIONS; } | options_in)"
described="$(section OPTIONS | awk 'tp {print; tp = 0} /^\.TP/{tp = 1}' | options_in)"

status=0
missing="$(comm -23 <(echo "$in_help") <(echo "$in_page"))"
if [ -n "$missing" ]; then
  echo "$(basename "$page"): options $program --help lists that the page does not:" $missing >&2
  status=1
fi
extra="$(comm -13 <(echo "$in_help") <(echo "$described"))"
if [ -n "$extra" ]; then
  echo "$(basename "$page"): options the page describes that $program --help does not list:" $extra >&2
  status=1
fi
[ -n "$in_help" ] || { echo "$program --help names no option" >&2; status=1; }
exit "$status"
