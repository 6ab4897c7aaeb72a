#!/usr/bin/env bash
# The real window under Xvfb: orvi opens its 2x window, shows the title
# screen, and leaves cleanly (exit 0, all four registers on disk) both when
# the window is closed and on SIGTERM.
# Usage: window_test.sh PATH/TO/orvi
set -uo pipefail

orvi=${1:?usage: window_test.sh PATH/TO/orvi}
orvi=$(cd "$(dirname "$orvi")" && pwd)/$(basename "$orvi")
for tool in Xvfb xdotool xwd xwininfo convert python3; do
  command -v "$tool" >/dev/null || { echo "window_test: $tool is missing (scripts/install-deps)"; exit 1; }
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

# One run: start orvi, check its window and screenshot, make it leave with
# $1 (close or term), check the exit and the data directory.
run_once() {
  local how=$1 err="$scratch/stderr-$1.txt" shot="$scratch/shot-$1.png"
  rm -f "$data"/*.dat
  (cd "$scratch" && exec "$orvi" --data-dir "$data" 2>"$err") &
  orvi_pid=$!
  local wid
  wid=$(timeout 20 xdotool search --sync --name '^ORVI$' | head -n 1)
  [ -n "$wid" ] || fail "$how: no ORVI window"
  local geometry
  geometry=$(xwininfo -id "$wid")
  local w h x y
  w=$(awk '/^ *Width:/ {print $2}' <<<"$geometry")
  h=$(awk '/^ *Height:/ {print $2}' <<<"$geometry")
  x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
  [ "$w" = 1280 ] && [ "$h" = 960 ] || fail "$how: window is ${w}x${h}, want 1280x960"

  # The title screen is drawn once the program waits for the password; the
  # window must then show it (several colours), not a blank surface.
  local colours=0 tries
  for tries in $(seq 1 50); do
    xwd -root -silent | convert xwd:- png:"$shot" 2>/dev/null
    colours=$(convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -format '%k' info: 2>/dev/null)
    [ "${colours:-0}" -ge 3 ] && break
    sleep 0.2
  done
  [ "${colours:-0}" -ge 3 ] || fail "$how: the window shows ${colours:-no} colours"

  if [ "$how" = close ]; then
    close_window "$wid" || fail "$how: could not send the close request"
  else
    kill -TERM "$orvi_pid"
  fi
  local waited=0
  while kill -0 "$orvi_pid" 2>/dev/null && [ "$waited" -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -0 "$orvi_pid" 2>/dev/null && fail "$how: orvi did not leave"
  wait "$orvi_pid"
  local rc=$?
  orvi_pid=""
  [ "$rc" -eq 0 ] || fail "$how: exit code $rc, stderr: $(cat "$err")"
  grep -q "BGI Error" "$err" && fail "$how: $(cat "$err")"
  local f
  for f in alumnos.dat mentor.dat tutor.dat asesor.dat; do
    [ -f "$data/$f" ] || fail "$how: $f missing"
  done
  echo "window_test: $how ok (${colours} colours on screen)"
}

run_once close
run_once term
echo "window_test: PASS"
