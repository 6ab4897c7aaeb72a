#!/bin/bash
# One key-script scenario run by the Linux program and by orvi.exe under
# Wine: the screenshots, the data files and the printout (LPT1.txt there,
# impresora.txt here) are the same bytes; then the export of the register
# is the same CSV, and importing it under Wine into an empty directory gives
# back the same data file. The Windows program's data directory is named
# ".../Begoña/ORVI" (the wide-character file names).
# Usage: identity_test.sh LINUX_ORVI ORVI_WINE KEYS
set -euo pipefail
linux=$1 wine=$2 keys=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wdata="$tmp/windows/Begoña/ORVI"
mkdir -p "$tmp/linux/data" "$tmp/linux/shots" "$wdata" "$tmp/windows/shots"
printf 'clave1\nclave1\n' | "$linux" --set-password --data-dir "$tmp/linux/data" >/dev/null
cp "$tmp/linux/data/orvi.conf" "$wdata/"
"$linux" --headless --data-dir "$tmp/linux/data" --keys "$keys" --shots "$tmp/linux/shots" \
  --today 2002-03-05
"$wine" --headless --data-dir "$wdata" --keys "$keys" --shots "$tmp/windows/shots" \
  --today 2002-03-05
[ -s "$tmp/linux/data/alumnos.dat" ] && [ -s "$tmp/linux/data/LPT1.txt" ] ||
  fail "the scenario stored or printed nothing"
[ ! -e "$wdata/LPT1.txt" ] || fail "LPT1.txt made on Windows"
cmp "$tmp/linux/data/LPT1.txt" "$wdata/impresora.txt" || fail "printouts differ"
for f in alumnos.dat mentor.dat tutor.dat asesor.dat; do
  cmp "$tmp/linux/data/$f" "$wdata/$f" || fail "$f differs"
done
n=0
for shot in "$tmp/linux/shots"/*.png; do
  cmp "$shot" "$tmp/windows/shots/$(basename "$shot")" || fail "$(basename "$shot") differs"
  n=$((n + 1))
done
[ "$n" -ge 2 ] || fail "only $n screenshots"

"$linux" export alumnos --data-dir "$tmp/linux/data" >"$tmp/linux.csv"
"$wine" export alumnos --data-dir "$wdata" >"$tmp/windows.csv"
cmp "$tmp/linux.csv" "$tmp/windows.csv" || fail "the exports differ"
mkdir -p "$tmp/imported"
cp "$wdata/orvi.conf" "$tmp/imported/"
"$wine" import alumnos "$tmp/windows.csv" --data-dir "$tmp/imported"
cmp "$wdata/alumnos.dat" "$tmp/imported/alumnos.dat" || fail "the import differs"
echo "identity: $n screenshots, 4 data files, the printout, the export and its import alike"
