#!/bin/bash
# Printer files named like a Windows device, with or without an extension,
# are refused by orvi.exe with the device message (and nothing is written
# to a device); a name that only begins like one is an ordinary file.
# Usage: device_names_test.sh ORVI_WINE LINUX_ORVI
set -euo pipefail
wine=$1 linux=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$tmp/conf"
printf 'clave1\nclave1\n' | "$linux" --set-password --data-dir "$tmp/conf" >/dev/null
printf '{quit}' >"$tmp/quit.txt"
run() {
  local d=$tmp/d
  rm -rf "$d"
  mkdir -p "$d"
  cp "$tmp/conf/orvi.conf" "$d/"
  echo "printer = $1" >>"$d/orvi.conf"
  "$wine" --headless --data-dir "$d" --keys "$tmp/quit.txt" 2>"$tmp/err"
}
n=0
for name in LPT1 LPT1.txt lpt9.log PRN CON con.txt AUX NUL nul.log COM1 COM3.dat "Lpt2 .txt" \
  'sub/LPT1.txt'; do
  rc=0
  run "$name" || rc=$?
  [ "$rc" -ne 0 ] || fail "\"$name\" was taken as a printer file"
  grep -q "device name" "$tmp/err" || fail "\"$name\": $(cat "$tmp/err")"
  n=$((n + 1))
done
for name in LPT10.txt lpt.txt impresora-LPT1.txt CONSOLA.txt; do
  run "$name" || fail "\"$name\" refused: $(cat "$tmp/err")"
  [ -f "$tmp/d/$name" ] || fail "\"$name\" not made"
done
echo "device names: $n refused, 4 ordinary names taken"
