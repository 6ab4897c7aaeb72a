#!/usr/bin/env bash
# Start-up with a large register: exec to the first frame (the title screen)
# of orvi on a data directory of 1,000,000 students, and on an empty one,
# beside a minimal SDL2 program's first frame of the same window size
# (1280 x 960, through the window surface as orvi draws), under Xvfb, run by
# run in turn so that all see the same machine.
# Usage: bench/start_bench.sh [RUNS] [STUDENTS]   (default 11 and 1000000;
# builds into build-bench/; BEFORE=path also times that program, e.g. a
# build of an earlier commit, on the large directory)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-11}"
students="${2:-1000000}"
. bench/lib.sh
build_bench window_bench sdl_minimal orvi search_bench
orvi=build-bench/orvi
driver=build-bench/bench/window_bench
minimal=build-bench/bench/sdl_minimal

xvfb_work 1920x1080x24
make_data_dir "$orvi" "$work/empty"
make_data_dir "$orvi" "$work/large"
build-bench/bench/search_bench write "$work/large" "$students" 0
cat "$work/large"/*.dat >/dev/null  # in the page cache for every run alike

large=(); empty=(); base=(); before=()
for _ in $(seq "$runs"); do
  large+=("$("$driver" first-frame 600 300 -- "$orvi" --data-dir "$work/large" | first_frame_ms)")
  empty+=("$("$driver" first-frame 600 300 -- "$orvi" --data-dir "$work/empty" | first_frame_ms)")
  base+=("$("$driver" first-frame 600 300 -- "$minimal" 100 100 --surface --2x | first_frame_ms)")
  if [ -n "${BEFORE:-}" ]; then
    before+=("$("$driver" first-frame 600 300 -- "$BEFORE" --data-dir "$work/large" | first_frame_ms)")
  fi
done
l=$(printf '%s\n' "${large[@]}" | median)
e=$(printf '%s\n' "${empty[@]}" | median)
b=$(printf '%s\n' "${base[@]}" | median)
echo "exec to first frame, medians of $runs runs each:"
printf '  minimal SDL2, 1280 x 960              %6.1f ms\n' "$b"
printf '  orvi, empty data directory            %6.1f ms  (%.2fx)\n' "$e" "$(echo "$e / $b" | bc -l)"
printf '  orvi, %d students  %6.1f ms  (%.2fx)\n' "$students" "$l" "$(echo "$l / $b" | bc -l)"
if [ -n "${BEFORE:-}" ]; then
  p=$(printf '%s\n' "${before[@]}" | median)
  printf '  %s, %d students  %6.1f ms  (%.2fx)\n' "$BEFORE" "$students" "$p" "$(echo "$p / $b" | bc -l)"
fi
