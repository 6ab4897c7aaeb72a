#!/usr/bin/env bash
# orvi.exe's window under Wine on Xvfb: it opens, shows the title screen,
# takes the typed password (the menu bar comes up) and leaves on Esc with
# exit 0 and the four registers saved. While it runs, a second orvi.exe on
# the same data is refused (the LockFileEx lock on orvi.lock). Then Ctrl+C
# on a second window saves and leaves with exit 0.
# Usage: window_test.sh ORVI.EXE LINUX_ORVI
set -uo pipefail
exe=$1 linux=$2
scratch=$(mktemp -d /tmp/orvi-wine-window-XXXXXX)
xvfb_pid="" orvi_pid=""
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  [ -n "$orvi_pid" ] && kill "$orvi_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "window_test (Wine): FAIL: $*"
  exit 1
}
# check_saved_end PREFIX WHEN: waits (up to 10 s) for orvi.exe to end, then
# checks exit 0 and the four registers on disk; PREFIX and WHEN label the
# failures.
check_saved_end() {
  local f
  for _ in $(seq 1 100); do kill -0 "$orvi_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$orvi_pid" 2>/dev/null && fail "orvi.exe did not leave$2"
  wait "$orvi_pid"
  rc=$?
  orvi_pid=""
  [ "$rc" -eq 0 ] || fail "$1exit code $rc: $(cat "$scratch/err")"
  for f in alumnos.dat mentor.dat tutor.dat asesor.dat; do
    [ -f "$data/$f" ] || fail "$1$f missing"
  done
}
. "$(dirname "$0")/../../bench/lib.sh"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
wineboot -i >/dev/null 2>&1
wineserver -w
start_xvfb "$scratch" 1920x1080x24 || fail "Xvfb did not start"
data=$scratch/data
make_data_dir "$linux" "$data" || fail "--set-password failed"

wine "$exe" --data-dir "$data" 2>"$scratch/err" </dev/null &
orvi_pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^ORVI$' | head -n 1)
[ -n "$wid" ] || fail "no ORVI window"
geometry=$(xwininfo -id "$wid")
w=$(awk '/^ *Width:/ {print $2}' <<<"$geometry")
h=$(awk '/^ *Height:/ {print $2}' <<<"$geometry")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
shoot() { xwd -root -silent | convert xwd:- -crop "${w}x${h}+${x}+${y}" +repage png:"$1" 2>/dev/null; }
# Waits until the frame point ($1, $2) of the 640x480 picture, scaled to
# the window, shows colour $3.
wait_pixel() {
  local px=$(($1 * w / 640)) py=$(($2 * h / 480)) got=""
  for _ in $(seq 1 100); do
    shoot "$scratch/shot.png"
    got=$(convert "$scratch/shot.png" -format "%[hex:p{$px,$py}]" info: 2>/dev/null)
    [[ "$got" == "$3"* ]] && return 0
    sleep 0.1
  done
  fail "($1,$2) is ${got:-unreadable}, want $3"
}
blue=0000AA grey=AAAAAA
# The title's banner is blue once the password is asked.
wait_pixel 300 25 $blue
xdotool type --window "$wid" --delay 30 clave1 2>/dev/null || fail "xdotool type failed"
xdotool key --window "$wid" Return 2>/dev/null || fail "xdotool key failed"
# The menu bar, with Profesor highlighted.
wait_pixel 22 70 $blue
wait_pixel 135 65 $grey
second=$(wine "$exe" --headless --data-dir "$data" --keys /dev/null 2>&1)
rc=$?
[ "$rc" -eq 2 ] && [[ "$second" == *orvi.lock* ]] || fail "a second program ran ($rc): $second"
xdotool key --window "$wid" Escape 2>/dev/null
check_saved_end "" ""
# Ctrl+C (Wine turns SIGINT into the console's CTRL_C_EVENT) leaves as
# SIGINT does on Linux: saved, exit 0.
rm -f "$data"/*.dat
wine "$exe" --data-dir "$data" 2>"$scratch/err" </dev/null &
orvi_pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^ORVI$' | head -n 1)
[ -n "$wid" ] || fail "no ORVI window the second time"
wait_pixel 300 25 $blue
kill -INT "$orvi_pid"
check_saved_end "Ctrl+C: " " on Ctrl+C"
echo "window_test (Wine): ${w}x${h} window, title, password, menu bar, second program refused, Esc, Ctrl+C: ok"
