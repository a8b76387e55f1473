#!/bin/bash
# kova.exe under wine against a FindFirstFileW floor (floor_findfirst.c,
# built here with mingw-w64): an empty folder and folders of 10,000 and
# 100,000 empty files, batch lines and the default listing, output to a
# file, medians over rounds of hyperfine.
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
empty=$(mktemp -d /tmp/kova-wine-empty-XXXXXX)
trap 'cleanup; rm -rf "$empty"' EXIT
(cd "$empty" && "$wine" "$kova_bin" -b >/dev/null 2>&1) || true  # the default kova.ini, once

echo "kova: $kova_bin ($("$wine" --version 2>/dev/null))"
echo "rounds: $runs, output to a file, $(uname -sr), $(nproc) cpus"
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
    "kova.exe -b|$wine $kova_bin -b" \
    "kova.exe -b -z|$wine $kova_bin -b -z" \
    "kova.exe|$wine $kova_bin" \
    "${base[@]}"
done
