#!/usr/bin/env bash
# Export and import benchmark. Exports at 100,000 and 1,000,000 students
# (36.4 and 364 MB of records), each whole run set beside its floor or peer
# pair by pair in the same call (farm-bench --vs): the CSV beside a minimal C
# program that streams the same file to the same bytes (csv_floor.c, checked
# equal), the XLSX beside libxlsxwriter's constant-memory writer called from
# a minimal C program on the same rows (xlsx_floor.c), the ODS beside the CSV
# floor (no peer writes ODS from a record file), and each one's peak memory.
# Then, at 100,000, the import from the CSV into an empty data directory set
# against a whole run that only loads the same register with the program's
# own loadFile, and the import's peak memory against the record bytes.
# Usage: bench/exchange_bench.sh [WORK_DIR]   (builds into build-bench/)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
build_bench exchange_bench orvi csv_floor xlsx_floor
orvi=$PWD/build-bench/orvi
bench=$PWD/build-bench/bench/exchange_bench
csv_floor=$PWD/build-bench/bench/csv_floor
xlsx_floor=$PWD/build-bench/bench/xlsx_floor
work="${1:-$(mktemp -d)}"
mkdir -p "$work/from" "$work/to"

# export_figures N RUNS: the three exports of N students beside their peers.
export_figures() {
  local n=$1 runs=$2
  "$bench" gen "$work/from/alumnos.dat" "$n"
  "$orvi" export alumnos --data-dir "$work/from" --output "$work/a.csv"
  "$csv_floor" "$work/from/alumnos.dat" >"$work/floor.csv"
  cmp "$work/a.csv" "$work/floor.csv" || { echo "the floor's CSV differs from orvi's" >&2; exit 1; }
  echo "== $n students, $(stat -c %s "$work/from/alumnos.dat") bytes of records; CSV $(stat -c %s "$work/a.csv") bytes, the same from both"
  echo "== CSV export vs the C floor streaming the same file"
  farm-bench -n "$runs" --timeout 900 \
    --vs "sh -c 'exec $csv_floor $work/from/alumnos.dat >$work/floor.csv'" -- \
    "$orvi" export alumnos --data-dir "$work/from" --output "$work/out.csv"
  echo "== XLSX export vs libxlsxwriter's constant-memory writer from C, same rows"
  farm-bench -n "$runs" --timeout 900 --vs "$xlsx_floor $work/from/alumnos.dat $work/floor.xlsx" -- \
    "$orvi" export alumnos --format xlsx --data-dir "$work/from" --output "$work/out.xlsx"
  echo "== ODS export vs the C floor of the CSV (the gap is the sheet's markup and its deflate)"
  farm-bench -n "$runs" --timeout 900 \
    --vs "sh -c 'exec $csv_floor $work/from/alumnos.dat >$work/floor.csv'" -- \
    "$orvi" export alumnos --format ods --data-dir "$work/from" --output "$work/out.ods"
  # The peer a user would pick for an ODS of the rows: LibreOffice turning
  # the CSV into one (a minute a run at 1,000,000, so at 100,000 only).
  if [ "$n" -le 100000 ] && command -v soffice >/dev/null; then
    mkdir -p "$work/soffice"
    echo "== ODS export vs LibreOffice converting the same CSV to ODS"
    farm-bench -n 3 --timeout 900 \
      --vs "sh -c 'HOME=$work/soffice exec soffice --headless --convert-to ods --outdir $work/soffice $work/a.csv'" -- \
      "$orvi" export alumnos --format ods --data-dir "$work/from" --output "$work/out.ods"
  fi
}
export_figures 1000000 3
export_figures 100000 9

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
