#!/usr/bin/env bash
# The real window under Xvfb: orvi opens its 2x window, shows the title
# screen (or, for a start it refuses, the reason), and leaves cleanly (exit 0, all four registers on disk) when the
# window is closed, on SIGTERM, and when typed keys log in, open the Alumno
# drop-down and leave through Esc; the screenshots must follow every step.
# Usage: window_test.sh PATH/TO/orvi
set -uo pipefail

orvi=${1:?usage: window_test.sh PATH/TO/orvi}
orvi=$(cd "$(dirname "$orvi")" && pwd)/$(basename "$orvi")
. "$(dirname "$0")/window_lib.sh"
window_test_begin window_test window 1920x1080x24 Xvfb xdotool xwd xwininfo convert python3 openbox

data="$scratch/data"
make_data_dir "$orvi" "$data" 2>/dev/null || fail "--set-password failed"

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

# Starts orvi (on the data directory $2, default $data, standard input not
# a terminal) and waits for its window: sets orvi_pid, wid, the window's
# geometry (win_w, win_h, win_x, win_y) and err, the file of its stderr.
start_orvi() {
  local dir=${2:-$data}
  rm -f "$dir"/*.dat
  open_orvi_window "$1" "$dir"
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
  local name=$1 shot="$scratch/shot-$1.png" tries bad=""
  shift
  for tries in $(seq 1 50); do
    shoot "$shot"
    bad=$(pixels_off "$shot" "$@")
    [ -z "$bad" ] && return 0
    sleep 0.1
  done
  fail "$name:$bad"
}

# Waits for orvi to leave, then checks exit code 0, a quiet stderr and all
# four registers on disk (in $2, default $data).
check_left() {
  local dir=${2:-$data}
  local rc
  wait_for_exit "$1: orvi did not leave"
  [ "$rc" -eq 0 ] || fail "$1: exit code $rc, stderr: $(cat "$err")"
  grep -q "BGI Error" "$err" && fail "$1: $(cat "$err")"
  local f
  for f in alumnos.dat mentor.dat tutor.dat asesor.dat; do
    [ -f "$dir/$f" ] || fail "$1: $f missing"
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

# Tab and Shift+Tab from the keyboard: in ALTAS of the students, "Ana", Tab,
# "Lopez", Shift+Tab, "X" stores the name "AnaX" and the surname "Lopez".
run_tab_keys() {
  start_orvi tab
  wait_for_title tab
  xdotool type --window "$wid" --delay 20 clave1 || fail "tab: xdotool type failed"
  xdotool key --window "$wid" Return Right Return Return || fail "tab: xdotool key failed"
  xdotool type --window "$wid" --delay 20 9812005 || fail "tab: xdotool type failed"
  xdotool key --window "$wid" Return || fail "tab: xdotool key failed"
  xdotool type --window "$wid" --delay 20 Ana || fail "tab: xdotool type failed"
  xdotool key --window "$wid" Tab || fail "tab: xdotool key failed"
  xdotool type --window "$wid" --delay 20 Lopez || fail "tab: xdotool type failed"
  xdotool key --window "$wid" shift+Tab || fail "tab: xdotool key failed"
  xdotool type --window "$wid" --delay 20 X || fail "tab: xdotool type failed"
  # Up to the buttons, Aceptar, the message closed, the screen and the bar left.
  xdotool key --window "$wid" --delay 50 Up Return Return Escape || fail "tab: xdotool key failed"
  xdotool key --window "$wid" Escape 2>/dev/null
  check_left tab
  grep -aq $'\x04AnaX' "$data/alumnos.dat" || fail "tab: the name is not AnaX"
  grep -aq $'\x05Lopez' "$data/alumnos.dat" || fail "tab: the surname is not Lopez"
  echo "window_test: Tab and Shift+Tab ok"
}

# A first start with no password: the window asks for it twice on the title
# screen, and the user is logged in with it; Esc leaves from the menu bar.
run_first_start() {
  local fresh="$scratch/fresh"
  mkdir -p "$fresh"
  start_orvi first "$fresh"
  wait_for_title first
  xdotool type --window "$wid" --delay 20 nueva || fail "first: xdotool type failed"
  xdotool key --window "$wid" Return || fail "first: xdotool key failed"
  xdotool type --window "$wid" --delay 20 nueva || fail "first: xdotool type failed"
  xdotool key --window "$wid" Return || fail "first: xdotool key failed"
  # Only once the password is stored does the log-in ask for it.
  for _ in $(seq 1 50); do
    [ -s "$fresh/orvi.conf" ] && break
    sleep 0.1
  done
  [ -s "$fresh/orvi.conf" ] || fail "first: no orvi.conf after the password was typed twice"
  grep -q nueva "$fresh/orvi.conf" && fail "first: the password is in orvi.conf in clear"
  # Chosen is logged in: the menu bar follows without a third entry.
  wait_for_pixels first-menu-bar "$(at 300 25 $blue)" "$(at 116 58 $blue)" "$(at 135 65 $grey)"
  xdotool key --window "$wid" Escape 2>/dev/null
  check_left first "$fresh"
  echo "window_test: first start ok (password chosen in the window, then logged in)"
}

# Waits (up to 5 s) until the window stands at "$2" (WxH+X+Y); sets the
# geometry that shoot crops to.
wait_for_geometry() {
  local name=$1 want=$2 tries got
  for tries in $(seq 1 50); do
    window_geometry
    got="${win_w}x${win_h}+${win_x}+${win_y}"
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  fail "$name: the window stands at $got, want $want"
}

# Full screen, under the window manager $1 (openbox, which honours
# full-screen requests, or none): F11 fills the 1920 x 1080 screen with the
# whole picture at 2x, centred in black (320, 60 in); Alt+Enter gives back
# the window where it was; F11 again goes full screen once more.
run_full_screen() {
  local wm=$1 wm_pid="" windowed
  if [ "$wm" = openbox ]; then
    openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
    wm_pid=$!
    sleep 1
  fi
  start_orvi "full-$wm"
  wait_for_title "full-$wm"
  windowed="${win_w}x${win_h}+${win_x}+${win_y}"
  black=000000
  # Picture points at 2x from the screen's corner (320, 60), and the black
  # around them.
  full() { echo "$((320 + 2 * $1)) $((60 + 2 * $2)) $3"; }
  local picture=("$(full 0 0 $grey)" "$(full 300 25 $blue)" "$(full 639 479 $grey)"
    "$(full 637 440 $grey)" "319 540 $black" "1600 540 $black" "960 59 $black" "960 1020 $black")
  xdotool key --window "$wid" F11 || fail "full-$wm: xdotool key failed"
  wait_for_geometry "full-$wm" 1920x1080+0+0
  wait_for_pixels "full-$wm" "${picture[@]}"
  xdotool key --window "$wid" alt+Return || fail "full-$wm: xdotool key failed"
  wait_for_geometry "back-$wm" "$windowed"
  wait_for_pixels "back-$wm" "$(at 0 0 $grey)" "$(at 300 25 $blue)" "$(at 639 479 $grey)"
  xdotool key --window "$wid" F11 || fail "full-$wm: xdotool key failed"
  wait_for_geometry "again-$wm" 1920x1080+0+0
  wait_for_pixels "again-$wm" "${picture[@]}"
  close_window "$wid" || fail "full-$wm: could not send the close request"
  check_left "full-$wm"
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  echo "window_test: full screen under ${wm} ok"
}

# A start refused before it could begin (here a missing data directory):
# the window opens to say why and waits; Enter closes it, and the program
# ends with the refusal's exit code, its line on standard error.
run_refused() {
  local missing="$scratch/nowhere"
  start_orvi refused "$missing"
  wait_for_title refused
  sleep 0.5
  kill -0 "$orvi_pid" 2>/dev/null || fail "refused: the window did not wait for a key"
  # The window goes with the key press: the release may find it gone.
  xdotool key --window "$wid" Return 2>/dev/null
  local rc
  wait_for_exit "refused: orvi did not leave on Enter"
  [ "$rc" -eq 2 ] || fail "refused: exit code $rc, want 2"
  grep -q "does not exist" "$err" || fail "refused: stderr: $(cat "$err")"
  [ -e "$missing" ] && fail "refused: the missing data directory was made"
  echo "window_test: refused start ok (said in the window, closed with Enter)"
}

run_once close
run_once term
run_refused
run_keys
run_tab_keys
run_first_start
run_full_screen none
run_full_screen openbox
echo "window_test: PASS"
