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

here=$(cd "$(dirname "$0")" && pwd)
kova_bin="$here/../build/native/kova"
work=/tmp
runs=5
while getopts "k:d:n:" opt; do
  case $opt in
    k) kova_bin=$OPTARG ;;
    d) work=$OPTARG ;;
    n) runs=$OPTARG ;;
    *) echo "usage: $0 [-k kova] [-d dir] [-n runs] [counts...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100000 1000000)
kova_bin=$(cd "$(dirname "$kova_bin")" && pwd)/$(basename "$kova_bin")
[ -x "$kova_bin" ] || { echo "no kova at $kova_bin (build it first)" >&2; exit 2; }

bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
cc -O2 -o "$bin/floor_getdents" "$here/floor_getdents.c"

# The program's configuration lives in a folder of its own, and no
# environment options sway it.
export XDG_CONFIG_HOME="$bin/config"
unset kova KOVA_TRACE || true
export LC_ALL=${BENCH_LOCALE:-C.UTF-8}

make_folder() {  # count -> path of a folder with that many empty files
  local n=$1 dir="$work/kova-bench-$1"
  if [ ! -f "$dir/.complete" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    # Names of mixed length and case with a few extensions, made in batches.
    (cd "$dir" && seq -f "f%.0f" 1 "$n" | awk '{ e = NR % 4; print $0 (e == 0 ? ".txt" : e == 1 ? ".C" : e == 2 ? "" : ".dat") }' \
      | xargs touch)
    touch "$dir/.complete"
  fi
  echo "$dir"
}

have_gnu_time=0
[ -x /usr/bin/time ] && /usr/bin/time -v true 2>/dev/null && have_gnu_time=1

# One timed run: prints "seconds max_rss_kb". GNU time shows the wall time
# in hundredths only, so the clock is read around it.
one_run() {
  local dir=$1
  shift
  local t0 t1 rss=-
  t0=$(date +%s%N)
  if [ $have_gnu_time = 1 ]; then
    (cd "$dir" && /usr/bin/time -v "$@" >/dev/null 2>"$bin/time.log") || true
    t1=$(date +%s%N)
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$bin/time.log")
  else
    (cd "$dir" && "$@" >/dev/null) || true
    t1=$(date +%s%N)
  fi
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }') $rss"
}

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

measure() {  # label dir command...
  local label=$1 dir=$2
  shift 2
  (cd "$dir" && "$@" >/dev/null 2>&1 </dev/null) || true  # warm the cache once
  local times=() rsss=()
  for ((i = 0; i < runs; i++)); do
    read -r t r < <(one_run "$dir" "$@")
    times+=("$t")
    rsss+=("$r")
  done
  local mt mr
  mt=$(printf '%s\n' "${times[@]}" | median)
  mr=$(printf '%s\n' "${rsss[@]}" | median)
  printf '%-10s %-14s %10s s %12s KB\n' "$(basename "$dir" | sed 's/kova-bench-//')" "$label" "$mt" "$mr"
}

echo "kova: $kova_bin"
echo "runs per case: $runs, locale: $LC_ALL, $(uname -sr), $(nproc) cpus"
printf '%-10s %-14s %12s %15s\n' entries program "median wall" "median max RSS"
for n in "${counts[@]}"; do
  dir=$(make_folder "$n")
  measure "kova -b" "$dir" "$kova_bin" -b
  measure "ls -1" "$dir" ls -1
  measure "ls -1 -f" "$dir" ls -1 -f
  measure "floor" "$dir" "$bin/floor_getdents" .
  measure "kova -b -z" "$dir" "$kova_bin" -b -z
done

if command -v hyperfine >/dev/null 2>&1; then
  for n in "${counts[@]}"; do
    dir=$(make_folder "$n")
    (cd "$dir" && hyperfine -N -w 1 -r "$runs" "$kova_bin -b" "ls -1" "ls -1 -f" "$bin/floor_getdents .")
  done
fi
