#!/usr/bin/env bash
# The change journal's cost: ALTAS ALUMNO adds with the journal on and off in
# one run (names of 2 and of 20 letters: the difference between them is the
# cost per typed key), and a record's position at a million records.
# Usage: bench/journal_bench.sh   (builds into build-bench/)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
build_bench journal_bench
build-bench/bench/journal_bench "$@"
