#!/bin/bash
# The listing against the true floors: programs that make only the system
# calls the job needs and nothing else (no sort, no formatting).
#   floor_names_statx: getdents64 into one buffer, then statx of every name
#     over as many threads as the process may use; no output. kova -1 and
#     the four-column listing are measured against it.
#   floor_getdents: getdents64 and one line a name. kova -b and ls -1 are
#     measured against it.
# Paired interleaved runs, output to a file; the last column is the ratio
# to the floor heading each group. The machine's load is printed first.
#
#   bench/run_floor_bench.sh [-k path/to/kova] [-d work-dir] [-n runs] [counts...]
#
# Defaults: the native build, folders under /tmp, 7 rounds, counts 200000
# and 1000000.
set -euo pipefail

bench_out=$(mktemp)
default_counts="200000 1000000"
. "$(dirname "$0")/bench_lib.sh"
default_runs=7
bench_init "$@"
trap 'rm -rf "$bin" "$bench_out"' EXIT
cc -O2 -pthread -o "$bin/floor_names_statx" "$here/floor_names_statx.c"
cc -O2 -o "$bin/floor_getdents" "$here/floor_getdents.c"

echo "kova: $kova_bin"
echo "rounds: $runs, output to a file, locale: $LC_ALL, $(uname -sr), $(nproc) cpus, load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %-30s %11s %13s %7s\n' entries program "median wall" "median RSS" ratio
for n in "${counts[@]}"; do
  dir=$(make_folder kova-bench "$n")
  interleave "$dir" \
    "floor_names_statx|$bin/floor_names_statx $(nproc) ." \
    "kova -1|$kova_bin -1" \
    "kova (four columns)|$kova_bin" \
    "ls -l|ls -l --color=always"
  interleave "$dir" \
    "floor_getdents|$bin/floor_getdents ." \
    "kova -b|$kova_bin -b" \
    "ls -1|ls -1"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
