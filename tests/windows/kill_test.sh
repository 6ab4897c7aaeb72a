#!/bin/bash
# The journal against TerminateProcess: orvi.exe adds students one by one
# (a screenshot after each add is confirmed) and is ended with
# TerminateProcess (orvi-test-kill.exe) at random moments; the next start
# recovers the journal, and every add confirmed before the end is there.
# Usage: kill_test.sh WINDOWS_BUILD_DIR LINUX_ORVI [TRIALS]
set -euo pipefail
win=$1 linux=$2 trials=${3:-24}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { wine "$win/$1" "${@:2}"; }
n=12
keys=$tmp/keys.txt
{
  printf 'clave1{Enter}{Right}'
  for i in $(seq 1 $n); do
    printf '{Enter}{Enter}9821%03d{Enter}Eva{Up}{Enter}{Enter}{Esc}{shot c%d}' "$i" "$i"
  done
  printf '{Esc}\n'
} >"$keys"
mkdir -p "$tmp/conf"
printf 'clave1\nclave1\n' | "$linux" --set-password --data-dir "$tmp/conf" >/dev/null

# How long a whole run takes, to spread the ends over it.
mkdir -p "$tmp/whole/data" "$tmp/whole/shots"
cp "$tmp/conf/orvi.conf" "$tmp/whole/data/"
start=$(date +%s%N)
run orvi.exe --headless --data-dir "$tmp/whole/data" --keys "$keys" --shots "$tmp/whole/shots" \
  --today 2002-03-05
whole=$((($(date +%s%N) - start) / 1000000))
[ -f "$tmp/whole/shots/c$n.png" ] || fail "the whole run did not reach its last add"
[ "$(run orvi.exe export alumnos --data-dir "$tmp/whole/data" | tail -n +2 | wc -l)" -eq $n ] ||
  fail "the whole run did not store $n students"

ended=0 cut=0
for t in $(seq 1 "$trials"); do
  d=$tmp/t$t
  mkdir -p "$d/data" "$d/shots"
  cp "$tmp/conf/orvi.conf" "$d/data/"
  ms=$((RANDOM % (whole * 3 / 4 + 1)))
  # A start that Wine refuses now and then under load is tried again: what
  # is tested is the end, not the start.
  for attempt in 1 2 3; do
    rc=0
    run orvi-test-kill.exe "$ms" "$win/orvi.exe" --headless --data-dir "$d/data" --keys "$keys" \
      --shots "$d/shots" --today 2002-03-05 >/dev/null 2>"$d/kill.txt" || rc=$?
    [ "$rc" -eq 2 ] || break
  done
  [ "$rc" -le 1 ] || fail "orvi-test-kill.exe could not start orvi.exe ($rc): $(cat "$d/kill.txt")"
  [ "$rc" -eq 0 ] && cut=$((cut + 1))
  last=0
  while [ $last -lt $n ] && [ -f "$d/shots/c$((last + 1)).png" ]; do last=$((last + 1)); done
  # The next start replays what the journal holds and saves it.
  printf '{quit}' >"$d/quit.txt"
  run orvi.exe --headless --data-dir "$d/data" --keys "$d/quit.txt" --today 2002-03-05 \
    >/dev/null 2>"$d/err.txt" || fail "trial $t ($ms ms): the start after the end failed: $(cat "$d/err.txt")"
  run orvi.exe export alumnos --data-dir "$d/data" >"$d/alumnos.csv" 2>"$d/err.txt" ||
    fail "trial $t: export failed: $(cat "$d/err.txt")"
  for i in $(seq 1 $last); do
    grep -q "$(printf '982H1%03d' "$i")" "$d/alumnos.csv" ||
      fail "trial $t ($ms ms): add $i was confirmed but is lost"
  done
  stored=$(($(wc -l <"$d/alumnos.csv") - 1))
  [ "$stored" -le $((last + 1)) ] || fail "trial $t: $stored students after $last adds"
  ended=$((ended + last))
  rm -rf "$d"
done
echo "kill test: $trials runs ($cut ended by TerminateProcess), $ended confirmed adds, none lost; a whole run takes $whole ms"
