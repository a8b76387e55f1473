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
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed for the peak memory" >&2; exit 2; }

for tool in exa lsd; do
  command -v $tool >/dev/null 2>&1 || apt-get install -y $tool >/dev/null 2>&1 || \
    { apt-get update >/dev/null 2>&1 && apt-get install -y $tool >/dev/null 2>&1; } || true
done

bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
cc -O2 -o "$bin/floor_stat_sort" "$here/floor_stat_sort.c"

export XDG_CONFIG_HOME="$bin/config"
unset kova KOVA_TRACE || true
export LC_ALL=${BENCH_LOCALE:-C.UTF-8} TZ=UTC

make_folder() {  # count -> path of a folder with that many empty files
  local n=$1 dir="$work/kova-listing-bench-$1"
  if [ ! -f "$dir/.complete" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && seq -f "f%.0f" 1 "$n" | awk '{ e = NR % 4; print $0 (e == 0 ? ".txt" : e == 1 ? ".C" : e == 2 ? "" : ".dat") }' \
      | xargs touch)
    touch "$dir/.complete"
  fi
  echo "$dir"
}

# One timed run, output to a file: prints "seconds max_rss_kb".
one_run() {
  local dir=$1
  shift
  local t0 t1
  t0=$(date +%s%N)
  (cd "$dir" && /usr/bin/time -v "$@" >"$bin/out" 2>"$bin/time.log" </dev/null) || true
  t1=$(date +%s%N)
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }') $(awk -F': ' '/Maximum resident set size/ { print $2 }' "$bin/time.log")"
}

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

measure() {  # label dir command...
  local label=$1 dir=$2
  shift 2
  command -v "$1" >/dev/null 2>&1 || { printf '%-10s %-24s %s\n' "$(basename "$dir" | sed 's/kova-listing-bench-//')" "$label" "not installed"; return; }
  (cd "$dir" && "$@" >"$bin/out" 2>&1 </dev/null) || true  # warm the cache once
  local times=() rsss=()
  for ((i = 0; i < runs; i++)); do
    read -r t r < <(one_run "$dir" "$@")
    times+=("$t")
    rsss+=("$r")
  done
  printf '%-10s %-24s %10s s %12s KB\n' "$(basename "$dir" | sed 's/kova-listing-bench-//')" "$label" \
    "$(printf '%s\n' "${times[@]}" | median)" "$(printf '%s\n' "${rsss[@]}" | median)"
}

echo "kova: $kova_bin"
echo "runs per case: $runs, output to a file, locale: $LC_ALL, $(uname -sr), $(nproc) cpus"
printf '%-10s %-24s %12s %15s\n' entries program "median wall" "median max RSS"
for n in "${counts[@]}"; do
  dir=$(make_folder "$n")
  measure "floor" "$dir" "$bin/floor_stat_sort" .
  measure "kova -1" "$dir" "$kova_bin" -1
  measure "kova (four columns)" "$dir" "$kova_bin"
  measure "ls -l --color=always" "$dir" ls -l --color=always
  measure "exa -l --color=always" "$dir" exa -l --color=always
  measure "lsd -l --color=always" "$dir" lsd -l --color=always
done
