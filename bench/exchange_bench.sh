#!/usr/bin/env bash
# Export and import benchmark. Exports at 100,000 and 1,000,000 students
# (36.4 and 364 MB of records), each whole run set beside its floor or peer
# pair by pair in the same call (farm-bench --vs): the CSV beside a minimal C
# program that streams the same file to the same bytes (csv_floor.c, checked
# equal), the XLSX beside libxlsxwriter's constant-memory writer called from
# a minimal C program on the same rows (xlsx_floor.c), the ODS beside the CSV
# floor (no peer writes ODS from a record file), and each one's peak memory.
# Then the import, of 100,000 and of 400,000 students, beside sqlite3's
# .import of the same CSV and cat of it, and its peak memory against the
# register's record bytes (needs sqlite3).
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

runs=9
cmp_import() { cmp "$1" "$2" && echo "imported register equals the original"; }

# The import of N students against its peers: sqlite3's .import of the same
# CSV into a fresh database, and cat of the CSV (the floor); the checks alone
# (--dry-run) too. Then the peaks: the import's over one of no rows (the
# program and its libraries), against the register's record bytes, and the
# dry run's, which stores nothing. A matricula has 400,000 values, so that is
# the largest students' import there is.
import_figures() {
  local n=$1 dir="$work/import-$1"
  mkdir -p "$dir/from" "$dir/to" "$dir/dry"
  "$bench" gen "$dir/from/alumnos.dat" "$n"
  local records
  records=$(stat -c %s "$dir/from/alumnos.dat")
  printf 'letters = es\n' >"$dir/to/orvi.conf"
  cp "$dir/to/orvi.conf" "$dir/dry/orvi.conf"
  "$orvi" export alumnos --data-dir "$dir/from" --output "$dir/alumnos.csv"
  local import="rm -f '$dir/to/alumnos.dat' && exec '$orvi' import alumnos '$dir/alumnos.csv' --data-dir '$dir/to'"
  echo "== import of $n students ($records bytes of records, CSV $(stat -c %s "$dir/alumnos.csv") bytes)"
  echo "-- into an empty register, crash-safe save included, vs sqlite3 .import"
  farm-bench -n $runs --timeout 600 \
    --vs "sh -c \"rm -f '$dir/s.db' && exec sqlite3 '$dir/s.db' '.import --csv $dir/alumnos.csv alumnos'\"" -- \
    sh -c "$import >/dev/null"
  echo "-- the same vs cat of the CSV"
  farm-bench -n $runs --timeout 600 --vs "cat '$dir/alumnos.csv'" -- sh -c "$import >/dev/null"
  cmp_import "$dir/from/alumnos.dat" "$dir/to/alumnos.dat"
  echo "-- checks only (--dry-run) vs sqlite3 .import"
  farm-bench -n $runs --timeout 600 \
    --vs "sh -c \"rm -f '$dir/s.db' && exec sqlite3 '$dir/s.db' '.import --csv $dir/alumnos.csv alumnos'\"" -- \
    "$orvi" import alumnos "$dir/alumnos.csv" --data-dir "$dir/dry" --dry-run
  rm -f "$dir/to/alumnos.dat"
  local full none dry
  full=$(peak_kb "$orvi" import alumnos "$dir/alumnos.csv" --data-dir "$dir/to")
  head -1 "$dir/alumnos.csv" >"$dir/none.csv"
  rm -f "$dir/to/alumnos.dat"
  none=$(peak_kb "$orvi" import alumnos "$dir/none.csv" --data-dir "$dir/to")
  dry=$(peak_kb "$orvi" import alumnos "$dir/alumnos.csv" --data-dir "$dir/dry" --dry-run)
  printf 'import peak: %d kB, %d kB for no rows: %.1f MB = %.2fx the %.1f MB of records\n' \
    "$full" "$none" "$(echo "($full - $none) / 1000" | bc -l)" \
    "$(echo "($full - $none) * 1024 / $records" | bc -l)" "$(echo "$records / 1000000" | bc -l)"
  printf 'dry-run peak: %d kB, %d kB over no rows\n' "$dry" "$((dry - none))"
  rm -rf "$dir"
}

# Peak memory in kB of one run.
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

command -v sqlite3 >/dev/null || { echo "$(basename "$0"): the import's peer needs sqlite3 (apt-get install sqlite3)" >&2; exit 1; }
import_figures 100000
import_figures 400000
[ -z "${1:-}" ] && rm -rf "$work"
exit 0
