#!/usr/bin/env bash
# The real window under Xvfb, beside a minimal SDL2 program in the same run:
# exec to the first frame (the title screen; the minimal program's one grey
# frame), and key-to-pixels latency through XTest and XGetImage with the
# blinking cursors masked: the menu bar, the student "Nombre" field, the
# password field, and a burst of 200 keys into "Nombre".
# Usage: bench/window_bench.sh [RUNS]   (first-frame pairs, default 21;
# builds into build-bench/; ORVI=path times that program instead)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-21}"
. bench/lib.sh
build_bench window_bench sdl_minimal orvi
orvi="${ORVI:-build-bench/orvi}"
driver=build-bench/bench/window_bench
minimal=build-bench/bench/sdl_minimal

# The screen of the real-window test: orvi opens at 2x on it.
xvfb_work 1920x1080x24
make_data_dir "$orvi" "$work/data"

# First frame, run by run in turn so that all see the same machine. The
# minimal program draws through the window surface as orvi does
# (--surface), in a 640 x 480 window and in one of orvi's size at 2x; SDL's
# default, a renderer, is shown too.
ours=(); base=(); base2=(); dflt=()
for _ in $(seq "$runs"); do
  ours+=("$("$driver" first-frame 600 300 -- "$orvi" --data-dir "$work/data" | first_frame_ms)")
  base+=("$("$driver" first-frame 600 300 -- "$minimal" 100 100 --surface | first_frame_ms)")
  base2+=("$("$driver" first-frame 600 300 -- "$minimal" 100 100 --surface --2x | first_frame_ms)")
done
for _ in $(seq 5); do dflt+=("$("$driver" first-frame 600 300 -- "$minimal" 100 100 | first_frame_ms)"); done
o=$(printf '%s\n' "${ours[@]}" | median)
b=$(printf '%s\n' "${base[@]}" | median)
b2=$(printf '%s\n' "${base2[@]}" | median)
d=$(printf '%s\n' "${dflt[@]}" | median)
echo "exec to first frame, medians of $runs runs each:"
printf '  orvi title screen (1280 x 960)  %6.1f ms\n' "$o"
printf '  minimal SDL2, 640 x 480         %6.1f ms  (orvi %.2fx)\n' "$b" "$(echo "$o / $b" | bc -l)"
printf '  minimal SDL2, 1280 x 960        %6.1f ms  (orvi %.2fx)\n' "$b2" "$(echo "$o / $b2" | bc -l)"
printf '  minimal SDL2 with SDL'"'"'s default renderer, 640 x 480: %.1f ms (5 runs)\n' "$d"

# Latency. orvi: the password field, then the menu bar, then ALTAS ALUMNO's
# "Nombre" field after a matricula. Letters and Backspace take turns, so that
# every key changes the field; the burst ends on "mm", a look no earlier
# moment of it has.
echo "key to pixels, orvi:"
"$driver" keys \
  roi:175,380,245,395 measure:password:a,BackSpace:20 key:c,l,a,v,e,1,Return \
  roi:5,60,635,62 measure:menu:Right:20 \
  key:Right,Return,Return key:0,0,1,1,0,0,0,Return \
  roi:156,158,316,173 measure:text:a,BackSpace:20 burst:burst:a,BackSpace:99:m,m \
  -- "$orvi" --data-dir "$work/data"
echo "key to pixels, minimal SDL2 (redraws its window on each key):"
"$driver" keys \
  roi:100,100,300,125 measure:text:a,BackSpace:20 measure:other:Right:20 \
  burst:burst:a,BackSpace:99:m,m \
  -- "$minimal" 100 100 --surface
