#!/usr/bin/env bash
# The `fit` scale on a 1366 x 768 screen (Xvfb, no window manager): the window
# opens at 1024 x 768 and the picture fills it, drawn sharp (linear filtering
# at the edges, so more than the 16 palette colours); full screen (F11) shows
# the same 1024 x 768 picture in the middle of the screen, black beside it.
# Without the setting (`whole`) the same screen shows the 640 x 480 picture.
# Usage: window_scale_test.sh PATH/TO/orvi
set -uo pipefail

orvi=${1:?usage: window_scale_test.sh PATH/TO/orvi}
orvi=$(cd "$(dirname "$orvi")" && pwd)/$(basename "$orvi")
. "$(dirname "$0")/window_lib.sh"
window_test_begin window_scale_test scale 1366x768x24 Xvfb xdotool xwd xwininfo convert

# Waits (up to 5 s) until every "X Y RRGGBB" of the whole screen shows that
# colour; $1 names the screenshot. Leaves it in $shot.
wait_for_screen() {
  local name=$1 bad="" tries
  shot="$scratch/shot-$1.png"
  shift
  for tries in $(seq 1 50); do
    xwd -root -silent | convert xwd:- png:"$shot" 2>/dev/null
    bad=$(pixels_off "$shot" "$@")
    [ -z "$bad" ] && return 0
    sleep 0.1
  done
  fail "$name:$bad"
}

leave() {
  xdotool key --window "$wid" Escape 2>/dev/null
  local rc
  wait_for_exit "$1: orvi did not leave"
  [ "$rc" -eq 0 ] || fail "$1: exit code $rc, stderr: $(cat "$err")"
}

grey=AAAAAA
blue=0000AA
black=000000

# Frame pixel (x, y) shown at (ox + x * s, oy + y * s), s = num / den.
at() { echo "$(($3 + $1 * $5 / $6)) $(($4 + $2 * $5 / $6)) $7"; }

# --- whole (today's look): 640 x 480 in the middle of the screen ---------
whole="$scratch/whole"
make_data_dir "$orvi" "$whole" || fail "--set-password failed"
open_orvi_window whole "$whole"
[ "$win_w" = 640 ] && [ "$win_h" = 480 ] || fail "whole: window is ${win_w}x${win_h}, want 640x480"
leave whole

# --- fit: the window opens at 1024 x 768, the picture fills it ------------
fit="$scratch/fit"
make_data_dir "$orvi" "$fit" || fail "--set-password failed"
printf 'scale = fit\n' >>"$fit/orvi.conf"
open_orvi_window fit "$fit"
[ "$win_w" = 1024 ] && [ "$win_h" = 768 ] || fail "fit: window is ${win_w}x${win_h}, want 1024x768"
wait_for_screen fit-window "$(at 300 25 "$win_x" "$win_y" 8 5 $blue)" \
  "$(at 31 250 "$win_x" "$win_y" 8 5 $grey)" "$(at 638 478 "$win_x" "$win_y" 8 5 $grey)" \
  "$(at 320 300 "$win_x" "$win_y" 8 5 $grey)"
colours=$(convert "$shot" -crop "1024x768+$win_x+$win_y" -format '%k' info:)
[ "$colours" -gt 16 ] || fail "fit: $colours colours in the window; linear filtering blends more"
echo "window_scale_test: fit window ok (1024x768, $colours colours)"

# --- fit in full screen: 1024 x 768 in the middle, black beside it --------
xdotool key --window "$wid" F11 || fail "fit: xdotool key F11 failed"
wait_for_screen fit-full "$(at 300 25 171 0 8 5 $blue)" "$(at 31 250 171 0 8 5 $grey)" \
  "100 400 $black" "1300 400 $black" "$(at 638 478 171 0 8 5 $grey)"
echo "window_scale_test: fit full screen ok (1024x768 at x 171)"
leave fit
exit 0
