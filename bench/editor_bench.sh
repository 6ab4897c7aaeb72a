#!/usr/bin/env bash
# Instructions per typed character in editLetters, counted by callgrind: the
# per-call cost with 100 characters minus that with 1, over the 99 between.
# Usage: bench/editor_bench.sh [BUILD_DIR]   (built with -DORVI_BENCH=ON)
set -euo pipefail
bin="${1:-build}/bench/editor_bench"
[ -x "$bin" ] || { echo "editor_bench: $bin not built (-DORVI_BENCH=ON)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
per_call() {
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.$1" \
    --toggle-collect='ui::detail::editFreeText*' \
    "$bin" --benchmark_filter="BM_EditLettersTypedChar/$1\$" --benchmark_min_time=0.05 \
    >/dev/null 2>&1
  # Inclusive instructions and calls of the edit, from the caller's line.
  callgrind_annotate --tree=caller --inclusive=yes "$tmp/cg.$1" 2>/dev/null |
    awk '/< .*BM_EditLettersTypedChar/ && !done {
           gsub(",", "", $1); match($0, /\(([0-9,]+)x\)/);
           calls = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", calls);
           printf "%.0f\n", $1 / calls; done = 1 }'
}
one=$(per_call 1)
hundred=$(per_call 100)
echo "editLetters: $one instructions for a 1-character edit, $hundred for 100 characters"
echo "per typed character: $(( (hundred - one) / 99 )) instructions"
