# What the real-window tests share (sourced): their start (the tools, a
# scratch folder kept when a check fails, Xvfb, the sanitizer's
# suppressions), the window's geometry, a screenshot's pixels checked
# against colours, and waiting for orvi to end.

window_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# window_test_begin NAME TAG SCREEN TOOL...: NAME labels the messages; fails
# at once without one of the tools; makes $scratch (/tmp/orvi-TAG-*), sets
# fail and the EXIT trap (orvi and Xvfb killed, $scratch removed unless a
# check failed), and starts Xvfb on SCREEN for SDL.
window_test_begin() {
  test_name=$1
  local tag=$2 screen=$3 tool
  shift 3
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$test_name: $tool is missing (scripts/install-deps --test)"; exit 1; }
  done
  scratch=$(mktemp -d "/tmp/orvi-$tag-XXXXXX")
  xvfb_pid=""
  orvi_pid=""
  failed=0
  trap window_test_cleanup EXIT
  # A free display, and the data directory with the password set, as the
  # benchmarks make them.
  . "$window_lib_dir/../../bench/lib.sh"
  start_xvfb "$scratch" "$screen" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  # A sanitized build reports what libdbus keeps past SDL_Quit; not ours.
  export LSAN_OPTIONS="suppressions=$window_lib_dir/window_lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}
window_test_cleanup() {
  [ -n "$orvi_pid" ] && kill "$orvi_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ "$failed" -eq 0 ]; then rm -rf "$scratch"; else echo "$test_name: kept $scratch"; fi
}
fail() {
  echo "$test_name: FAIL: $*"
  failed=1
  exit 1
}

# window_geometry: the size and place of the window $wid (win_w, win_h,
# win_x, win_y).
window_geometry() {
  local geometry
  geometry=$(xwininfo -id "$wid")
  win_w=$(awk '/^ *Width:/ {print $2}' <<<"$geometry")
  win_h=$(awk '/^ *Height:/ {print $2}' <<<"$geometry")
  win_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
  win_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
}

# open_orvi_window NAME DIR: starts $orvi on the data directory DIR (in
# $scratch, no terminal) and waits for its window; sets orvi_pid, wid, the
# window's geometry and err, the file of its stderr (named after NAME).
open_orvi_window() {
  err="$scratch/stderr-$1.txt"
  (cd "$scratch" && exec "$orvi" --data-dir "$2" 2>"$err" </dev/null) &
  orvi_pid=$!
  wid=$(timeout 20 xdotool search --sync --name '^ORVI$' | head -n 1)
  [ -n "$wid" ] || fail "$1: no ORVI window"
  window_geometry
}

# pixels_off SHOT "X Y RRGGBB"...: prints each point of the screenshot SHOT
# that does not show its colour (nothing when all do).
pixels_off() {
  local shot=$1 point x y want got bad=""
  shift
  for point in "$@"; do
    read -r x y want <<<"$point"
    got=$(convert "$shot" -format "%[hex:p{$x,$y}]" info: 2>/dev/null)
    [[ "$got" == "$want"* ]] || bad="$bad ($x,$y) is ${got:-unreadable}, want $want;"
  done
  printf '%s' "$bad"
}

# wait_for_exit MESSAGE: waits (up to 10 s) for orvi ($orvi_pid) to end,
# failing with MESSAGE if it does not; sets rc, its exit code.
wait_for_exit() {
  local waited=0
  while kill -0 "$orvi_pid" 2>/dev/null && [ "$waited" -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -0 "$orvi_pid" 2>/dev/null && fail "$1"
  wait "$orvi_pid"
  rc=$?
  orvi_pid=""
}
