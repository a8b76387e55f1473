#!/bin/bash
# kova.exe under wine against a FindFirstFileW floor (floor_findfirst.c,
# built here with mingw-w64): an empty folder and folders of 10,000 and
# 100,000 empty files, batch lines and the default listing, output to a
# file, medians over rounds of hyperfine. floor_dirinfo.c reads the same
# records by the folder's handle (GetFileInformationByHandleEx), as
# kova.exe does for a whole folder. "floor_findfirst -p kova.ini"
# first asks for a kova.ini in the listed folder, as the program must: a
# missing name costs wine a read of the whole folder. The rows "from
# elsewhere" list the folder by its path from an empty folder. Then the
# peak memory (GNU time's maximum resident set, which follows the peak
# working set under wine) of one run each, and its growth an entry over
# the empty folder, beside the native build's (KOVA_NATIVE, by default
# build/native/kova when it is there).
#
#   bench/run_wine_bench.sh [-k path/to/kova.exe] [-d work-dir] [-n rounds] [counts...]
#
# KOVA_BASE=path/to/other/kova.exe adds that build's runs (an earlier one).
# Uses WINEPREFIX when it is set (and a wineserver already running there),
# else makes a prefix of its own and keeps one server alive while it runs.
set -euo pipefail

bench_out=$(mktemp)
default_counts="10000 100000"
. "$(dirname "$0")/bench_lib.sh"
bench_init "$@"
[ "$kova_bin" != "$here/../build/native/kova" ] || kova_bin=$(cd "$here/.." && pwd)/build/windows/kova.exe
wine=${KOVA_WINE:-/usr/lib/wine/wine64}
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;winedbg.exe=d"
own_prefix=0
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$bin/prefix"
  own_prefix=1
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
  setsid "$wineserver" -p </dev/null >/dev/null 2>&1 &
fi
cleanup() {
  [ "$own_prefix" = 1 ] && "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$bin" "$bench_out"
}
trap cleanup EXIT
x86_64-w64-mingw32-gcc -O2 -static -o "$bin/floor_findfirst.exe" "$here/floor_findfirst.c"
x86_64-w64-mingw32-gcc -O2 -static -D_WIN32_WINNT=0x0601 -o "$bin/floor_dirinfo.exe" "$here/floor_dirinfo.c"
empty=$(mktemp -d /tmp/kova-wine-empty-XXXXXX)
trap 'cleanup; rm -rf "$empty"' EXIT
(cd "$empty" && "$wine" "$kova_bin" -b >/dev/null 2>&1) || true  # the default kova.ini, once

native=${KOVA_NATIVE:-$here/../build/native/kova}
echo "kova: $kova_bin ($("$wine" --version 2>/dev/null))"
echo "rounds: $runs, output to a file, $(uname -sr), $(nproc) cpus, load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %-34s %12s %7s\n' entries program "median" ratio
base=()
[ -z "${KOVA_BASE:-}" ] || base=("base kova.exe -b|$wine $KOVA_BASE -b" "base kova.exe|$wine $KOVA_BASE")
folder_label=empty hyperfine_rounds "$empty" 10 \
  "floor_findfirst|$wine $bin/floor_findfirst.exe" \
  "kova.exe -b|$wine $kova_bin -b" \
  "kova.exe|$wine $kova_bin" \
  "${base[@]}"
for n in "${counts[@]}"; do
  dir=$(make_folder kova-bench "$n")
  hyperfine_rounds "$dir" 5 \
    "floor_findfirst|$wine $bin/floor_findfirst.exe" \
    "floor_findfirst -p kova.ini|$wine $bin/floor_findfirst.exe -p kova.ini" \
    "floor_dirinfo|$wine $bin/floor_dirinfo.exe" \
    "kova.exe -b|$wine $kova_bin -b" \
    "kova.exe -b -z|$wine $kova_bin -b -z" \
    "kova.exe|$wine $kova_bin" \
    "${base[@]}"
  # The folder as wine names it; quoted, as hyperfine splits the line as
  # a shell does.
  wdir="Z:${dir//\//\\}"
  folder_label="$n, from elsewhere" hyperfine_rounds "$empty" 5 \
    "floor_findfirst|$wine $bin/floor_findfirst.exe '$wdir'" \
    "floor_dirinfo|$wine $bin/floor_dirinfo.exe '$wdir'" \
    "kova.exe -b|$wine $kova_bin -b '$wdir'"
done

# Peak memory (KB), the median of three runs.
peak_kb() {  # dir command...
  local dir=$1 i
  shift
  for i in 1 2 3; do
    (cd "$dir" && /usr/bin/time -f %M -o "$bin/peak" "$@" >"$bench_out" 2>/dev/null </dev/null) || true
    tail -1 "$bin/peak"
  done | median
}
if [ "$have_gnu_time" = 1 ]; then
  echo "peak memory (median of 3): KB empty, then KB at each size and bytes an entry over the empty folder"
  progs=("floor_findfirst|$wine $bin/floor_findfirst.exe" "floor_dirinfo|$wine $bin/floor_dirinfo.exe"
         "kova.exe -b|$wine $kova_bin -b" "kova.exe|$wine $kova_bin")
  [ ! -x "$native" ] || progs+=("native kova -b|$native -b")
  for prog in "${progs[@]}"; do
    read -r -a cmd <<<"${prog#*|}"
    zero=$(peak_kb "$empty" "${cmd[@]}")
    line=$(printf '%-30s %9s KB' "${prog%%|*}" "$zero")
    for n in "${counts[@]}"; do
      kb=$(peak_kb "$(make_folder kova-bench "$n")" "${cmd[@]}")
      line+=$(printf ' %9s KB %5s B' "$kb" "$(awk -v a="$kb" -v z="$zero" -v n="$n" 'BEGIN { printf "%.0f", (a - z) * 1024 / n }')")
    done
    echo "$line"
  done
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
