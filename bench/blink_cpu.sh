#!/usr/bin/env bash
# CPU cost of the blinking password cursor in the window backend: starts
# orvi under Xvfb, leaves it at the password prompt for 10 s and reports the
# CPU time it used then, as a share of one core (goal: under 3 %).
# Usage: bench/blink_cpu.sh [SECONDS]   (ORVI=path overrides build/orvi)
set -euo pipefail
cd "$(dirname "$0")/.."
orvi="${ORVI:-build/orvi}"
seconds="${1:-10}"
[ -x "$orvi" ] || { echo "blink_cpu: $orvi not built (scripts/build)" >&2; exit 2; }

tmp=$(mktemp -d)
xvfb_pid=""
orvi_pid=""
cleanup() {
  [ -n "$orvi_pid" ] && kill "$orvi_pid" 2>/dev/null && wait "$orvi_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

. bench/lib.sh
start_xvfb "$tmp" 1280x1024x24

make_data_dir "$orvi" "$tmp/data"
"$orvi" --data-dir "$tmp/data" </dev/null >"$tmp/orvi.log" 2>&1 &
orvi_pid=$!
sleep 2  # start-up and the title screen

# utime + stime in clock ticks: fields 14 and 15 of /proc/PID/stat, counted
# after the command name, which may hold blanks.
ticks() { sed 's/^.*) //' "/proc/$orvi_pid/stat" | awk '{ print $12 + $13 }'; }
kill -0 "$orvi_pid" 2>/dev/null || { echo "blink_cpu: orvi ended early:" >&2; cat "$tmp/orvi.log" >&2; exit 1; }
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
hz=$(getconf CLK_TCK)
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN {
  cpu = d / hz
  printf "blink_cpu: %.2f s CPU in %d s at the password prompt = %.2f %% of one core (goal < 3 %%)\n", cpu, s, 100 * cpu / s
}'
