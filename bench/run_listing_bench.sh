#!/bin/bash
# Times the listing formats of kova against long listings of other tools
# and a floor program (status of every entry, sort, one line each) on
# folders of empty files, with the output redirected to a file, and reports
# the median wall time and the median peak memory (maximum resident set
# size) of each.
#
#   bench/run_listing_bench.sh [-k path/to/kova] [-d work-dir] [-n runs] [counts...]
#
# Defaults: the native build in build/native, folders under /tmp, 5 runs,
# counts 100000 and 1000000. exa and lsd are installed with apt-get when
# missing (and skipped when that fails).
set -euo pipefail

bench_out=$(mktemp)
trap 'rm -f "$bench_out"' EXIT
. "$(dirname "$0")/bench_lib.sh"
bench_init "$@"
trap 'rm -rf "$bin" "$bench_out"' EXIT
[ "$have_gnu_time" = 1 ] || { echo "GNU time (/usr/bin/time) is needed for the peak memory" >&2; exit 2; }

for tool in exa lsd; do
  command -v $tool >/dev/null 2>&1 || apt-get install -y $tool >/dev/null 2>&1 || \
    { apt-get update >/dev/null 2>&1 && apt-get install -y $tool >/dev/null 2>&1; } || true
done
cc -O2 -o "$bin/floor_stat_sort" "$here/floor_stat_sort.c"

echo "kova: $kova_bin"
echo "runs per case: $runs, output to a file, locale: $LC_ALL, $(uname -sr), $(nproc) cpus"
printf '%-10s %-24s %12s %15s\n' entries program "median wall" "median max RSS"
for n in "${counts[@]}"; do
  dir=$(make_folder kova-listing-bench "$n")
  measure "floor" "$dir" "$bin/floor_stat_sort" .
  measure "kova -1" "$dir" "$kova_bin" -1
  measure "kova (four columns)" "$dir" "$kova_bin"
  measure "ls -l --color=always" "$dir" ls -l --color=always
  measure "exa -l --color=always" "$dir" exa -l --color=always
  measure "lsd -l --color=always" "$dir" lsd -l --color=always
done
