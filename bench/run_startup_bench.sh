#!/bin/bash
# Start-up: kova on an empty folder against ls, as medians over rounds of
# hyperfine (each round runs every command in turn), and the system calls
# each makes (strace -c -f) when strace is installed.
#
#   bench/run_startup_bench.sh [-k path/to/kova] [-n rounds]
#
# KOVA_BASE=path/to/other/kova adds that build's runs (an earlier one).
set -euo pipefail

bench_out=$(mktemp)
. "$(dirname "$0")/bench_lib.sh"
bench_init "$@"
trap 'rm -rf "$bin" "$bench_out"' EXIT
dir=$(mktemp -d /tmp/kova-empty-XXXXXX)
trap 'rm -rf "$bin" "$bench_out" "$dir"' EXIT
"$kova_bin" -b >/dev/null  # writes the default kova.ini once

echo "kova: $kova_bin"
echo "rounds: $runs of 40 runs each, an empty folder, $(uname -sr), $(nproc) cpus"
printf '%-10s %-34s %12s %7s\n' folder program "median" ratio
base=()
[ -z "${KOVA_BASE:-}" ] || base=("base kova -b|$KOVA_BASE -b" "base kova (header and footer)|$KOVA_BASE")
folder_label=empty hyperfine_rounds "$dir" 40 \
  "ls -1|ls -1" \
  "kova -b|$kova_bin -b" \
  "ls -l|ls -l" \
  "kova (header and footer)|$kova_bin" \
  "kova -1|$kova_bin -1" \
  "${base[@]}"
if command -v strace >/dev/null; then
  # label|command, as above: the base build's runs are told apart by name.
  for run in "ls -1|ls -1" "kova -b|$kova_bin -b" "kova|$kova_bin" ${KOVA_BASE:+"base kova -b|$KOVA_BASE -b"}; do
    c=${run#*|}
    (cd "$dir" && strace -f -c -o "$bin/strace.txt" $c >/dev/null 2>&1) || true
    printf 'system calls: %-24s %s\n' "${run%%|*}" "$(awk '$NF == "total" { print $4 }' "$bin/strace.txt")"
  done
fi
