# Shared by the benchmark scripts (sourced from the top of the tree): the
# benchmark build, a data directory with the password set, Xvfb on a free
# display, and the timing helpers.

# build_bench TARGET...: configures build-bench/ (the program's own
# optimisation, RelWithDebInfo -O2) and builds the targets; on failure shows
# the build log and exits.
build_bench() {
  cmake -S . -B build-bench -G Ninja -DORVI_BENCH=ON -DORVI_TESTS=OFF >/dev/null
  cmake --build build-bench --target "$@" >build-bench/build.log 2>&1 || {
    cat build-bench/build.log
    exit 1
  }
}

# now: the time in seconds; median: the median of the numbers on stdin.
now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# make_data_dir ORVI DIR: DIR with the password "clave1".
make_data_dir() {
  mkdir -p "$2"
  printf 'clave1\nclave1\n' | "$1" --set-password --data-dir "$2" >/dev/null
}

# start_xvfb DIR SCREEN: Xvfb on a display it picks (its number comes on fd
# 3), its log in DIR; sets xvfb_pid and exports DISPLAY. The caller kills
# xvfb_pid when done.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || { echo "$(basename "$0"): Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$1/display")"
}

# xvfb_work SCREEN: a scratch directory $work and Xvfb on SCREEN for the
# window runs, both gone at exit (it sets the EXIT trap), with SDL sent to
# that display.
xvfb_work() {
  work=$(mktemp -d)
  xvfb_pid=""
  trap xvfb_work_cleanup EXIT
  start_xvfb "$work" "$1"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}
xvfb_work_cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}

# first_frame_ms: the milliseconds of window_bench first-frame's report on
# stdin.
first_frame_ms() { awk '/first frame/ {print $3}'; }
