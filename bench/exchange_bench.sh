#!/usr/bin/env bash
# Export and import benchmark: a register of 100,000 students (36.4 MB of
# records), exported as CSV and as XLSX and imported back from the CSV into
# an empty data directory; each whole run set against a whole run that only
# loads the same register with the program's own loadFile, pair by pair in
# the same call (farm-bench --vs). Also the import's peak memory against the
# register's record bytes.
# Usage: bench/exchange_bench.sh [WORK_DIR]   (builds into build-bench/)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
build_bench exchange_bench orvi
orvi=$PWD/build-bench/orvi
bench=$PWD/build-bench/bench/exchange_bench
work="${1:-$(mktemp -d)}"
mkdir -p "$work/from" "$work/to"
n=100000
"$bench" gen "$work/from/alumnos.dat" $n
bytes=$(stat -c %s "$work/from/alumnos.dat")
printf 'letters = es\n' >"$work/to/orvi.conf"
"$orvi" export alumnos --data-dir "$work/from" --output "$work/alumnos.csv"
runs=9
load="$bench load $work/from/alumnos.dat"

echo "== $n students, $bytes bytes of records; CSV $(stat -c %s "$work/alumnos.csv") bytes"
echo "== orvi's own start-up (orvi --version) vs load: the fixed part of every figure below"
farm-bench -n $runs --timeout 600 --vs "$load" -- "$orvi" --version
echo "== CSV export vs load"
farm-bench -n $runs --timeout 600 --vs "$load" -- \
  "$orvi" export alumnos --data-dir "$work/from" --output "$work/out.csv"
echo "== XLSX export vs load"
farm-bench -n $runs --timeout 600 --vs "$load" -- \
  "$orvi" export alumnos --format xlsx --data-dir "$work/from" --output "$work/out.xlsx"
echo "== import (checks only, --dry-run) vs load"
farm-bench -n $runs --timeout 600 --vs "$load" -- \
  "$orvi" import alumnos "$work/alumnos.csv" --data-dir "$work/to" --dry-run
echo "== import into an empty register, crash-safe save included, vs load"
farm-bench -n $runs --timeout 600 --vs "$load" -- \
  sh -c "rm -f '$work/to/alumnos.dat' && exec '$orvi' import alumnos '$work/alumnos.csv' --data-dir '$work/to' >/dev/null"
cmp "$work/from/alumnos.dat" "$work/to/alumnos.dat" && echo "imported register equals the original"

# Peak memory of the import against the register's record bytes, over the
# peak of an import of no rows (the program and its libraries).
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
rm -f "$work/to/alumnos.dat"
full=$(peak_kb "$orvi" import alumnos "$work/alumnos.csv" --data-dir "$work/to")
head -1 "$work/alumnos.csv" >"$work/none.csv"
rm -f "$work/to/alumnos.dat"
none=$(peak_kb "$orvi" import alumnos "$work/none.csv" --data-dir "$work/to")
printf 'import peak memory: %d kB, %d kB for no rows: %.1f MB = %.2fx the %.1f MB of records\n' \
  "$full" "$none" "$(echo "($full - $none) / 1000" | bc -l)" \
  "$(echo "($full - $none) * 1024 / $bytes" | bc -l)" "$(echo "$bytes / 1000000" | bc -l)"
[ -z "${1:-}" ] && rm -rf "$work"
exit 0
