#!/bin/bash
# The listing with its status calls on the pool: kova -1 with KOVA_THREADS
# 1, 4 and every core beside the floors (floor_stat_sort, single-threaded;
# floor_stat_parallel with 1, 4, 8 and every core) and ls, on folders of
# empty files, output redirected to a file. Paired interleaved runs; the
# last column is the ratio to the first line of each folder.
#
#   bench/run_status_bench.sh [-k path/to/kova] [-d work-dir] [-n runs] [counts...]
#
# Defaults: the native build, folders under /tmp, 5 rounds, counts 200000
# and 1000000. KOVA_BASE=path/to/other/kova adds its -1, four-column and
# -b runs (an earlier build, to compare against).
set -euo pipefail

bench_out=$(mktemp)
default_counts="200000 1000000"
. "$(dirname "$0")/bench_lib.sh"
bench_init "$@"
trap 'rm -rf "$bin" "$bench_out"' EXIT
cc -O2 -o "$bin/floor_stat_sort" "$here/floor_stat_sort.c"
cc -O2 -pthread -o "$bin/floor_stat_parallel" "$here/floor_stat_parallel.c"
all=$(nproc)

echo "kova: $kova_bin"
echo "rounds: $runs, output to a file, locale: $LC_ALL, $(uname -sr), $all cpus"
printf '%-10s %-30s %11s %13s %7s\n' entries program "median wall" "median RSS" ratio
base=()
if [ -n "${KOVA_BASE:-}" ]; then
  base=("base kova -1|$KOVA_BASE -1" "base kova (four columns)|$KOVA_BASE" "base kova -b|$KOVA_BASE -b")
fi
for n in "${counts[@]}"; do
  dir=$(make_folder kova-bench "$n")
  interleave "$dir" \
    "ls -l|ls -l --color=always" \
    "floor_stat_sort|$bin/floor_stat_sort ." \
    "floor_stat_parallel 1|$bin/floor_stat_parallel 1 ." \
    "floor_stat_parallel 4|$bin/floor_stat_parallel 4 ." \
    "floor_stat_parallel 8|$bin/floor_stat_parallel 8 ." \
    "floor_stat_parallel $all|$bin/floor_stat_parallel $all ." \
    "kova -1 KOVA_THREADS=1|KOVA_THREADS=1 $kova_bin -1" \
    "kova -1 KOVA_THREADS=4|KOVA_THREADS=4 $kova_bin -1" \
    "kova -1 KOVA_THREADS=$all|KOVA_THREADS=$all $kova_bin -1" \
    "ls -C -s|ls -C -s --color=always" \
    "kova (four columns)|$kova_bin" \
    "ls -1|ls -1" \
    "kova -b|$kova_bin -b" \
    "${base[@]}"
done
