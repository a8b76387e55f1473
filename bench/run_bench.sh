#!/bin/bash
# Times `kova -b` against `ls -1`, `ls -1 -f` and a getdents64 floor on
# folders of empty files, and reports the median wall time and the peak
# memory (maximum resident set size) of each.
#
#   bench/run_bench.sh [-k path/to/kova] [-d work-dir] [-n runs] [counts...]
#
# Defaults: the native build in build/native, folders under /tmp, 5 runs,
# counts 100000 and 1000000. Output goes to /dev/null: the cost measured is
# reading, sorting and formatting, not the terminal.
set -euo pipefail

. "$(dirname "$0")/bench_lib.sh"
bench_init "$@"
cc -O2 -o "$bin/floor_getdents" "$here/floor_getdents.c"

echo "kova: $kova_bin"
echo "runs per case: $runs, locale: $LC_ALL, $(uname -sr), $(nproc) cpus"
printf '%-10s %-14s %12s %15s\n' entries program "median wall" "median max RSS"
for n in "${counts[@]}"; do
  dir=$(make_folder kova-bench "$n")
  measure "kova -b" "$dir" "$kova_bin" -b
  measure "ls -1" "$dir" ls -1
  measure "ls -1 -f" "$dir" ls -1 -f
  measure "floor" "$dir" "$bin/floor_getdents" .
  measure "kova -b -z" "$dir" "$kova_bin" -b -z
done

if command -v hyperfine >/dev/null 2>&1; then
  for n in "${counts[@]}"; do
    dir=$(make_folder kova-bench "$n")
    (cd "$dir" && hyperfine -N -w 1 -r "$runs" "$kova_bin -b" "ls -1" "ls -1 -f" "$bin/floor_getdents .")
  done
fi
