#!/usr/bin/env bash
# Store benchmark: loads and saves a register of 100,000 students (36.4 MB)
# and sets the times against `cat FILE >/dev/null` and
# `dd if=FILE of=OUT bs=1M conv=fsync` on the same machine in the same run;
# reports the peak memory of the loaded register against its 36.4 MB.
# Usage: bench/store_bench.sh [WORK_DIR]   (builds into build-bench/)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
build_bench store_bench orvi
bench=build-bench/bench/store_bench
work="${1:-$(mktemp -d)}"
mkdir -p "$work"
file="$work/alumnos.dat"
runs=9
"$bench" gen "$file" 100000
bytes=$(stat -c %s "$file")

field() { awk -v k="$1" '$1==k {print $2}'; }

cat "$file" >/dev/null  # warm the page cache for every reader alike
cat_s=(); dd_s=(); load_s=(); save_s=(); run_s=()
for _ in $(seq $runs); do
  t=$(now); cat "$file" >/dev/null; cat_s+=("$(echo "$(now) - $t" | bc)")
  t=$(now); dd if="$file" of="$work/dd.out" bs=1M conv=fsync status=none
  dd_s+=("$(echo "$(now) - $t" | bc)"); rm -f "$work/dd.out"
  out=$("$bench" loadsave "$file")
  load_s+=("$(echo "$out" | field load_s)"); save_s+=("$(echo "$out" | field save_s)")
done

# A whole headless run (start-up, load of all four registers, {quit}, saves).
data="$work/data"
make_data_dir build-bench/orvi "$data"
cp "$file" "$data/alumnos.dat"
printf '{quit}' >"$work/keys.txt"
for _ in $(seq $runs); do
  t=$(now); build-bench/orvi --headless --keys "$work/keys.txt" --data-dir "$data" 2>/dev/null || true
  run_s+=("$(echo "$(now) - $t" | bc)")
done

out=$("$bench" load "$file")
loaded_kb=$(echo "$out" | field peak_loaded_kb)
: >"$work/empty.dat"
fixed_kb=$("$bench" load "$work/empty.dat" | field peak_loaded_kb)

cat_m=$(printf '%s\n' "${cat_s[@]}" | median)
dd_m=$(printf '%s\n' "${dd_s[@]}" | median)
load_m=$(printf '%s\n' "${load_s[@]}" | median)
save_m=$(printf '%s\n' "${save_s[@]}" | median)
run_m=$(printf '%s\n' "${run_s[@]}" | median)
echo "file: $bytes bytes, $(echo "$out" | field records) records; medians of $runs runs"
printf 'cat   %.4f s\nload  %.4f s  (%.2fx cat)\n' "$cat_m" "$load_m" "$(echo "$load_m / $cat_m" | bc -l)"
printf 'dd    %.4f s\nsave  %.4f s  (%.2fx dd)\n' "$dd_m" "$save_m" "$(echo "$save_m / $dd_m" | bc -l)"
printf 'headless run (load 4 registers, save 4)  %.4f s\n' "$run_m"
printf 'peak memory: %d kB loaded, %d kB empty; register %.1f MB = %.3fx its %.1f MB of records\n' \
  "$loaded_kb" "$fixed_kb" "$(echo "($loaded_kb - $fixed_kb) / 1000" | bc -l)" \
  "$(echo "($loaded_kb - $fixed_kb) * 1024 / $bytes" | bc -l)" "$(echo "$bytes / 1000000" | bc -l)"
[ -z "${1:-}" ] && rm -rf "$work"
exit 0
