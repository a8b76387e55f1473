#!/bin/bash
# Listings on a file system where every call is a round trip: a FUSE
# passthrough (bench/slow_fs.py, Debian's python3-fusepy) that waits 1 ms on
# every lookup, status and directory read, with no attribute cache. One
# folder of 3,000 files and a tree of 300 folders of 10 files; each read
# once with and once without entry types in its directory reads (NFS and
# SMB give them; many FUSE file systems do not). Paired interleaved runs
# after a warm-up; the ratio is to the first line of each group. The tree
# floor spreads the regular files' status calls over its threads too, as
# a floor must where each is a round trip.
#
#   bench/run_slow_fs_bench.sh [-k path/to/kova] [-d work-dir] [-n runs]
#
# Needs root (it mounts in a private mount namespace of its own) and
# /dev/fuse.
set -euo pipefail

if [ "${KOVA_SLOW_FS_INSIDE:-}" != 1 ]; then
  [ "$(id -u)" = 0 ] || { echo "run as root: the benchmark mounts a FUSE file system" >&2; exit 2; }
  [ -e /dev/fuse ] || { echo "no /dev/fuse" >&2; exit 2; }
  /usr/bin/python3 -c 'import fusepy' 2>/dev/null || apt-get install -y python3-fusepy >/dev/null
  KOVA_SLOW_FS_INSIDE=1 exec unshare -m --propagation private "$0" "$@"
fi

bench_out=$(mktemp)
. "$(dirname "$0")/bench_lib.sh"
bench_init "$@"
src=$(mktemp -d)
mnt=$(mktemp -d)
fs_pid=
finish() {
  umount "$mnt" 2>/dev/null || true
  [ -z "$fs_pid" ] || wait "$fs_pid" 2>/dev/null || true
  rm -rf "$bin" "$bench_out" "$src" "$mnt"
}
trap finish EXIT
cc -O2 -pthread -o "$bin/floor_names_statx" "$here/floor_names_statx.c"
cc -O2 -pthread -o "$bin/floor_tree_parallel" "$here/floor_tree_parallel.c"
mkdir -p "$src/folder" "$src/tree"
(cd "$src/folder" && seq -f "f%.0f.txt" 1 3000 | xargs touch)
for d in $(seq -f "d%03.0f" 1 300); do
  mkdir "$src/tree/$d"
  (cd "$src/tree/$d" && touch f0 f1 f2 f3 f4 f5 f6 f7 f8 f9)
done

echo "kova: $kova_bin"
echo "rounds: $runs, output to a file, $(uname -sr), $(nproc) cpus, load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %-30s %11s %13s %7s\n' folder program "median wall" "median RSS" ratio
for mode in --types --no-types; do
  flags=()
  [ "$mode" = --types ] || flags=(--no-types)
  /usr/bin/python3 "$here/slow_fs.py" "${flags[@]}" "$src" "$mnt" 1 &
  fs_pid=$!
  for _ in $(seq 100); do mountpoint -q "$mnt" && break; sleep 0.1; done
  echo "== directory reads $( [ "$mode" = --types ] && echo with || echo without ) entry types"
  # The daemon's threads start on the first calls: a warm-up run first.
  "$bin/floor_names_statx" "$(nproc)" "$mnt/folder" && "$bin/floor_names_statx" "$(nproc)" "$mnt/folder"
  interleave "$mnt/folder" \
    "ls -1|ls -1" \
    "kova -b|$kova_bin -b" \
    "kova -b -g (names order)|$kova_bin -b -g"
  interleave "$mnt/folder" \
    "floor_names_statx|$bin/floor_names_statx $(nproc) ." \
    "kova -1|$kova_bin -1"
  interleave "$mnt/folder" \
    "floor_tree_parallel|$bin/floor_tree_parallel $(nproc) . spread" \
    "kova -d|$kova_bin -d"
  interleave "$mnt/tree" \
    "floor_tree_parallel|$bin/floor_tree_parallel $(nproc) . spread" \
    "kova -d|$kova_bin -d" \
    "du -s|du -s ."
  umount "$mnt"
  wait "$fs_pid" || true
  fs_pid=
done
