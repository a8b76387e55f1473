#!/bin/bash
# Times the tree report of kova (one thread and the default pool) against
# du, ncdu, tree and gdu and a floor program (getdents64 and one statx per
# regular file) on a generated tree of 300,000 files in 32,430 directories
# and on /usr, output to /dev/null, and reports the median wall time and
# the median peak memory (maximum resident set size) of each.
#
#   bench/run_tree_bench.sh [-k path/to/kova] [-d work-dir] [-n runs] [trees...]
#
# Defaults: the native build in build/native, the generated tree under
# /tmp, 5 runs, the trees "generated" and /usr. "generatedN" is a generated
# tree of N files in the same directories (generated3000000: about 92 a
# directory), kept under the work directory until removed. Then paired runs of kova -d
# against the parallel floor (floor_tree_parallel.c). ncdu, tree and gdu are
# installed with apt-get when missing (and skipped when that fails).
set -euo pipefail

. "$(dirname "$0")/bench_lib.sh"
bench_init "$@"
[ "$have_gnu_time" = 1 ] || { echo "GNU time (/usr/bin/time) is needed for the peak memory" >&2; exit 2; }
[ "${counts[0]}" = 100000 ] && counts=(generated /usr)

for tool in ncdu tree gdu; do
  command -v $tool >/dev/null 2>&1 || apt-get install -y $tool >/dev/null 2>&1 || \
    { apt-get update >/dev/null 2>&1 && apt-get install -y $tool >/dev/null 2>&1; } || true
done
cc -O2 -o "$bin/floor_tree" "$here/floor_tree.c"
cc -O2 -pthread -o "$bin/floor_tree_parallel" "$here/floor_tree_parallel.c"

tree_folder() {  # files -> the generated tree, made once (about 20 s for 300,000) and kept
  local dir="$work/kova-tree-bench"
  [ "$1" = 300000 ] || dir="$dir-$1"
  if [ ! -f "$dir.complete" ]; then
    rm -rf "$dir" "$dir.tmp"
    python3 "$here/make_tree.py" "$dir.tmp" "$1" >/dev/null
    mv "$dir.tmp" "$dir"
    touch "$dir.complete"
  fi
  echo "$dir"
}

echo "kova: $kova_bin"
echo "runs per case: $runs, output to /dev/null, $(uname -sr), $(nproc) cpus"
printf '%-10s %-24s %12s %15s\n' tree program "median wall" "median max RSS"
for t in "${counts[@]}"; do
  case $t in generated) dir=$(tree_folder 300000) ;; generated*) dir=$(tree_folder "${t#generated}") ;; *) dir=$t ;; esac
  measure "floor" "$dir" "$bin/floor_tree" .
  measure "kova -d (1 thread)" "$dir" env KOVA_THREADS=1 "$kova_bin" -d
  measure "kova -d" "$dir" "$kova_bin" -d
  measure "du -s" "$dir" du -s .
  measure "ncdu -0 -o /dev/null -x" "$dir" ncdu -0 -o /dev/null -x .
  measure "tree --du -a -s" "$dir" tree --du -a -s --noreport .
  measure "gdu -n -p -s" "$dir" gdu -n -p -s .
done

# Paired and interleaved: the pool against the parallel floor (as many
# threads as the process may use), one thread against the serial floor;
# the ratio is to the first line.
echo "paired, load: $(cut -d' ' -f1-3 /proc/loadavg)"
for t in "${counts[@]}"; do
  case $t in generated) dir=$(tree_folder 300000) ;; generated*) dir=$(tree_folder "${t#generated}") ;; *) dir=$t ;; esac
  interleave "$dir" \
    "floor_tree_parallel|$bin/floor_tree_parallel $(nproc) ." \
    "kova -d|$kova_bin -d" \
    "floor_tree|$bin/floor_tree ." \
    "kova -d KOVA_THREADS=1|KOVA_THREADS=1 $kova_bin -d"
done
