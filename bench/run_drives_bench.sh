#!/bin/bash
# Times the drive summary (kova -i) next to df and duf: on this machine's
# mounts, and (as root, in a mount namespace of its own) with 50 more tmpfs
# mounts, and with a network mount whose server never answers.
#
#   bench/run_drives_bench.sh [-k path/to/kova] [-n runs]
#
# Needs hyperfine; duf is installed with apt-get when missing (and skipped
# when that fails). Output of every run goes to /dev/null.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kova_bin="$here/../build/native/kova"
runs=30
inside=0
while getopts "k:n:I" opt; do
  case $opt in
    k) kova_bin=$OPTARG ;;
    n) runs=$OPTARG ;;
    I) inside=1 ;;  # internal: already in the private mount namespace
    *) echo "usage: $0 [-k kova] [-n runs]" >&2; exit 2 ;;
  esac
done
kova_bin=$(cd "$(dirname "$kova_bin")" && pwd)/$(basename "$kova_bin")
[ -x "$kova_bin" ] || { echo "no kova at $kova_bin (build it first)" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 2; }
export XDG_CONFIG_HOME=$(mktemp -d) LC_ALL=C.UTF-8
unset kova KOVA_TRACE || true
table=$(mktemp)
trap 'rm -rf "$XDG_CONFIG_HOME" "$table"' EXIT

compare() {  # title
  echo "== $1 ($(grep -c . /proc/self/mountinfo) lines in the mount table, $("$kova_bin" -i | grep -c ' \[ *[0-9]*\] ') volumes listed)"
  local cmds=("$kova_bin -i" "df -B1 --output=source,fstype,size,used,avail,target")
  command -v duf >/dev/null && cmds+=("duf")
  hyperfine -N -w 3 -r "$runs" --style none --export-markdown "$table" "${cmds[@]}" >/dev/null 2>&1
  cat "$table"
}

if [ "$inside" = 0 ]; then
  command -v duf >/dev/null || apt-get install -y duf >/dev/null 2>&1 || true
  echo "kova: $kova_bin; $(uname -sr), $(nproc) cpus, $runs runs per command"
  compare "this machine's mounts"
  if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; then
    exec unshare -m --propagation private "$0" -I -k "$kova_bin" -n "$runs"
  fi
  echo "(not root: the cases with mounts of the benchmark's own are left out)"
  exit 0
fi

# In the private namespace: the mounts vanish with it.
base=$(mktemp -d /tmp/kova-drives-bench-XXXXXX)
trap 'umount -l "$base"/* 2>/dev/null || true; rm -rf "$base" "$XDG_CONFIG_HOME" "$table"' EXIT
for i in $(seq 1 50); do
  mkdir "$base/m$i"
  mount -t tmpfs -o size=${i}m "bench$i" "$base/m$i"
done
compare "50 more tmpfs mounts"

if [ -e /dev/fuse ]; then
  mkdir "$base/dead"
  exec 3<>/dev/fuse
  # Nobody reads the FUSE descriptor: statfs on this mount waits forever.
  mount -t fuse -o fd=3,rootmode=40000,user_id=0,group_id=0,subtype=sshfs "bench@gone:/export" "$base/dead"
  echo "== a network mount whose server never answers (and the 50 tmpfs)"
  hyperfine -N -r 3 --style none --export-markdown "$table" "$kova_bin -i" >/dev/null 2>&1
  cat "$table"
  for tool in "df -B1" duf; do
    command -v ${tool%% *} >/dev/null || continue
    t0=$(date +%s%N)
    if (timeout -s KILL 10 $tool >/dev/null 2>&1); then r=done; else r="still waiting, killed"; fi
    echo "$tool: $r after $(( ($(date +%s%N) - t0) / 1000000 )) ms"
  done
  exec 3>&-
fi
