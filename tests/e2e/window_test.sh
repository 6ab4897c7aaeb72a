#!/usr/bin/env bash
# The real window under Xvfb: orvi opens its 2x window, shows the title
# screen, and leaves cleanly (exit 0, all four registers on disk) when the
# window is closed, on SIGTERM, and when typed keys log in, open the Alumno
# drop-down and leave through Esc; the screenshots must follow every step.
# Usage: window_test.sh PATH/TO/orvi
set -uo pipefail

orvi=${1:?usage: window_test.sh PATH/TO/orvi}
orvi=$(cd "$(dirname "$orvi")" && pwd)/$(basename "$orvi")
for tool in Xvfb xdotool xwd xwininfo convert python3; do
  command -v "$tool" >/dev/null || { echo "window_test: $tool is missing (scripts/install-deps --test)"; exit 1; }
done

scratch=$(mktemp -d /tmp/orvi-window-XXXXXX)
xvfb_pid=""
orvi_pid=""
failed=0
cleanup() {
  [ -n "$orvi_pid" ] && kill "$orvi_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ "$failed" -eq 0 ]; then rm -rf "$scratch"; else echo "window_test: kept $scratch"; fi
}
trap cleanup EXIT
fail() {
  echo "window_test: FAIL: $*"
  failed=1
  exit 1
}

# A free display: Xvfb picks it and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" \
  >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 1 100); do
  display=$(head -n 1 "$scratch/display" 2>/dev/null)
  [ -n "$display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=":$display"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# A sanitized build reports what libdbus keeps past SDL_Quit; not ours.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/window_lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

data="$scratch/data"
mkdir -p "$data"
printf 'clave1\nclave1\n' | "$orvi" --set-password --data-dir "$data" >/dev/null 2>&1 ||
  fail "--set-password failed"

# Sends the window a close request, as a window manager's close button does.
close_window() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("cannot open display")
win = int(sys.argv[1])
ev = XEvent()
ev.xclient.type = 33  # ClientMessage
ev.xclient.window = win
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
if not x.XSendEvent(d, win, 0, 0, ctypes.byref(ev)):
    sys.exit("XSendEvent failed")
x.XFlush(d)
x.XCloseDisplay(d)
PY
}

# Starts orvi and waits for its window: sets orvi_pid, wid, the window's
# geometry (win_w, win_h, win_x, win_y) and err, the file of its stderr.
start_orvi() {
  err="$scratch/stderr-$1.txt"
  rm -f "$data"/*.dat
  (cd "$scratch" && exec "$orvi" --data-dir "$data" 2>"$err") &
  orvi_pid=$!
  wid=$(timeout 20 xdotool search --sync --name '^ORVI$' | head -n 1)
  [ -n "$wid" ] || fail "$1: no ORVI window"
  local geometry
  geometry=$(xwininfo -id "$wid")
  win_w=$(awk '/^ *Width:/ {print $2}' <<<"$geometry")
  win_h=$(awk '/^ *Height:/ {print $2}' <<<"$geometry")
  win_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
  win_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
  [ "$win_w" = 1280 ] && [ "$win_h" = 960 ] || fail "$1: window is ${win_w}x${win_h}, want 1280x960"
}

# Screenshot of the window alone, as the screen shows it, into $1.
shoot() {
  xwd -root -silent | convert xwd:- -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage png:"$1" \
    2>/dev/null
}

# The title screen is drawn once the program waits for the password; the
# window must then show it (several colours), not a blank surface. Sets
# colours.
wait_for_title() {
  local shot="$scratch/shot-$1.png" tries
  colours=0
  for tries in $(seq 1 50); do
    shoot "$shot"
    colours=$(convert "$shot" -format '%k' info: 2>/dev/null)
    [ "${colours:-0}" -ge 3 ] && break
    sleep 0.2
  done
  [ "${colours:-0}" -ge 3 ] || fail "$1: the window shows ${colours:-no} colours"
}

# Waits (up to 5 s) until every "X Y RRGGBB" of the window shows that colour;
# the name $1 labels the screenshot and the failure.
wait_for_pixels() {
  local name=$1 shot="$scratch/shot-$1.png" tries point x y want got bad=""
  shift
  for tries in $(seq 1 50); do
    shoot "$shot"
    bad=""
    for point in "$@"; do
      read -r x y want <<<"$point"
      got=$(convert "$shot" -format "%[hex:p{$x,$y}]" info: 2>/dev/null)
      [[ "$got" == "$want"* ]] || bad="$bad ($x,$y) is ${got:-unreadable}, want $want;"
    done
    [ -z "$bad" ] && return 0
    sleep 0.1
  done
  fail "$name:$bad"
}

# Waits for orvi to leave, then checks exit code 0, a quiet stderr and all
# four registers on disk.
check_left() {
  local waited=0
  while kill -0 "$orvi_pid" 2>/dev/null && [ "$waited" -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -0 "$orvi_pid" 2>/dev/null && fail "$1: orvi did not leave"
  wait "$orvi_pid"
  local rc=$?
  orvi_pid=""
  [ "$rc" -eq 0 ] || fail "$1: exit code $rc, stderr: $(cat "$err")"
  grep -q "BGI Error" "$err" && fail "$1: $(cat "$err")"
  local f
  for f in alumnos.dat mentor.dat tutor.dat asesor.dat; do
    [ -f "$data/$f" ] || fail "$1: $f missing"
  done
}

# Start, title screen, then leave with $1: close (the window's close
# request) or term (SIGTERM).
run_once() {
  local how=$1
  start_orvi "$how"
  wait_for_title "$how"
  if [ "$how" = close ]; then
    close_window "$wid" || fail "$how: could not send the close request"
  else
    kill -TERM "$orvi_pid"
  fi
  check_left "$how"
  echo "window_test: $how ok (${colours} colours on screen)"
}

# Window pixels (2x) of frame points, as "X Y RRGGBB".
blue=0000AA
grey=AAAAAA
at() { echo "$((2 * $1)) $((2 * $2)) $3"; }

# Typed keys: the password logs in to the menu bar, Right and Enter open the
# Alumno drop-down, Esc closes it and Esc again leaves from the bar.
run_keys() {
  start_orvi keys
  wait_for_title keys
  xdotool type --window "$wid" --delay 20 clave1 || fail "keys: xdotool type failed"
  xdotool key --window "$wid" Return || fail "keys: xdotool key failed"
  # The banner stays blue; the bar's Profesor entry is highlighted (blue
  # around its white label).
  wait_for_pixels menu-bar "$(at 300 25 $blue)" "$(at 450 40 $blue)" "$(at 22 70 $blue)" \
    "$(at 116 58 $blue)" "$(at 135 65 $grey)"
  xdotool key --window "$wid" Right Return || fail "keys: xdotool key failed"
  # Alumno's drop-down with ALTAS highlighted; Profesor is plain again, so
  # the part of the window that changed was shown.
  wait_for_pixels alumno-drop-down "$(at 200 100 $blue)" "$(at 280 108 $blue)" \
    "$(at 280 150 $grey)" "$(at 116 58 $grey)"
  xdotool key --window "$wid" Escape || fail "keys: xdotool key failed"
  # The drop-down is gone; the bar stays with Alumno highlighted.
  wait_for_pixels drop-down-closed "$(at 200 100 $grey)" "$(at 155 70 $blue)"
  # The window may be gone before the key's release is sent.
  xdotool key --window "$wid" Escape 2>/dev/null
  check_left keys
  echo "window_test: keys ok (menu bar, drop-down, leave)"
}

run_once close
run_once term
run_keys
echo "window_test: PASS"
