#!/usr/bin/env bash
# The history of changes' cost: a confirmed change (ALTAS, MODIFICACIONES)
# with the journal off, the journal alone and the journal with the history,
# names of 2 and 20 letters (the cost per typed key); then orvi history KEY,
# --format csv and --verify over a year of history for 10,000 students
# (200,000 lines), the median of 5 runs each.
# Usage: bench/history_bench.sh [GOOGLE-BENCHMARK-OPTIONS]   (builds into build-bench/)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
build_bench history_bench orvi
build-bench/bench/history_bench "$@"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
build-bench/bench/history_bench --lines "$tmp" 200000
timed() {
  for _ in 1 2 3 4 5; do
    t0=$(now)
    "$@" >/dev/null
    echo "$(now) - $t0" | bc
  done | median
}
echo "orvi history 002H1345:   $(timed build-bench/orvi history 002H1345 --data-dir "$tmp") s" \
  "($(build-bench/orvi history 002H1345 --data-dir "$tmp" | wc -l) lines)"
echo "orvi history --format csv: $(timed build-bench/orvi history --format csv --data-dir "$tmp") s"
echo "orvi history --verify:   $(timed build-bench/orvi history --verify --data-dir "$tmp") s"
