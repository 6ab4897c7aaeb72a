#!/usr/bin/env bash
# ALTAS into a large register: headless runs that add ADDS students through
# the add screen (matricula, its duplicate check, Aceptar) to a register of
# N students with distinct matriculas, against the same run adding none; the
# time per add is set against a load of the same register.
# Usage: bench/altas_bench.sh [N [ADDS]]   (defaults 1000000 and 2000;
# builds into build-bench/; ORVI=path times that program instead)
set -euo pipefail
cd "$(dirname "$0")/.."
n="${1:-1000000}"
adds="${2:-2000}"
. bench/lib.sh
build_bench store_bench orvi
orvi="${ORVI:-build-bench/orvi}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=5
build-bench/bench/store_bench gen "$work/alumnos.dat" "$n" distinct
make_data_dir "$orvi" "$work/data"

# Typed matriculas (the editor places the "H"): two digits, 1 or 2, 1 or 2,
# three digits; none is in the register.
python3 - "$adds" >"$work/adds.keys" <<'EOF'
import sys
out = ["clave1{Enter}{Right}{Enter}{Enter}"]
for i in range(int(sys.argv[1])):
    m = "%02d%d%d%03d" % (i // 4000 % 100, 1 + i // 2000 % 2, 1 + i // 1000 % 2, i % 1000)
    out.append(m + "{Enter}{Up}{Enter}{Enter}")
out.append("{Esc}{Esc}")
print("".join(out))
EOF
printf 'clave1{Enter}{Right}{Enter}{Enter}{Esc}{Esc}' >"$work/none.keys"

run() {
  cp "$work/alumnos.dat" "$work/data/alumnos.dat"
  local t
  t=$(now)
  "$orvi" --headless --data-dir "$work/data" --keys "$1" --today 2002-03-05 >/dev/null 2>&1
  echo "$(now) - $t" | bc
}
with=(); without=(); load=()
for _ in $(seq $runs); do
  with+=("$(run "$work/adds.keys")")
  recs=$(($(stat -c %s "$work/data/alumnos.dat") / 364))
  [ "$recs" -eq $((n + adds)) ] || { echo "altas_bench: $recs records saved, want $((n + adds))" >&2; exit 1; }
  without+=("$(run "$work/none.keys")")
  load+=("$(build-bench/bench/store_bench load "$work/alumnos.dat" | awk '$1=="load_s" {print $2}')")
done
w=$(printf '%s\n' "${with[@]}" | median)
wo=$(printf '%s\n' "${without[@]}" | median)
l=$(printf '%s\n' "${load[@]}" | median)
per=$(echo "($w - $wo) / $adds" | bc -l)
echo "register of $n students; medians of $runs runs"
printf 'run adding %d: %.3f s; adding none: %.3f s\n' "$adds" "$w" "$wo"
printf 'per add %.1f us; load of the register %.1f ms; per add / load = %.5f\n' \
  "$(echo "$per * 1000000" | bc -l)" "$(echo "$l * 1000" | bc -l)" "$(echo "$per / $l" | bc -l)"
