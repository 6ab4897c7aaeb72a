#!/usr/bin/env bash
# Search benchmark: the time from each key of a 6-letter surname typed into
# BUSCAR to its results drawn, at 100,000 students and at 1,000,000 (each
# with 10,000 mentors, tutors and advisors); and the peak memory of a whole
# headless run that loads those registers and types the same search,
# against the records' bytes (the run on an empty data directory is the
# fixed part), and the growth of the peak per record byte between the two
# sizes (what the records cost beyond any fixed part).
# Usage: bench/search_bench.sh [WORK_DIR]   (builds into build-bench/)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
build_bench search_bench orvi
bench=build-bench/bench/search_bench
work="${1:-$(mktemp -d)}"
mkdir -p "$work"
surname=Romero
others=10000

peak_kb() {  # DATA_DIR: the peak resident memory of a run typing the search
  printf 'clave1{Enter}{F3}%s{Esc}{Esc}' "$surname" >"$work/keys.txt"
  /usr/bin/time -f %M -o "$work/rss" build-bench/orvi --headless --keys "$work/keys.txt" \
    --data-dir "$1" >/dev/null 2>&1 || true
  cat "$work/rss"
}

declare -A peak size
make_data_dir build-bench/orvi "$work/empty"
fixed_kb=$(peak_kb "$work/empty")
echo "fixed part (empty data directory): ${fixed_kb} kB"
for students in 100000 1000000; do
  echo "== $students students, $others of each other register"
  "$bench" keys "$students" "$others" "$surname"
  data="$work/data-$students"
  make_data_dir build-bench/orvi "$data"
  "$bench" write "$data" "$students" "$others"
  bytes=$(cat "$data"/*.dat | wc -c)
  kb=$(peak_kb "$data")
  peak[$students]=$kb
  size[$students]=$bytes
  awk -v kb="$kb" -v fixed="$fixed_kb" -v bytes="$bytes" 'BEGIN {
    printf "peak %d kB; record bytes %.1f MB; (peak - fixed) / record bytes = %.3f\n",
           kb, bytes / 1e6, (kb - fixed) * 1024 / bytes }'
done
awk -v k1="${peak[100000]}" -v k2="${peak[1000000]}" -v b1="${size[100000]}" -v b2="${size[1000000]}" \
  'BEGIN { printf "peak growth per record byte, 100,000 to 1,000,000 students: %.3f\n",
                  (k2 - k1) * 1024 / (b2 - b1) }'
