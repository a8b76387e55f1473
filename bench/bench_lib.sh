# Shared by the benchmark scripts: options, fixture folders, timed runs.
# The sourcing script sets `usage_counts` text if it likes and calls
# bench_init "$@" first; then make_folder and measure.

bench_init() {
  here=$(cd "$(dirname "$0")" && pwd)
  kova_bin="$here/../build/native/kova"
  work=/tmp
  runs=${default_runs:-5}
  local opt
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
  [ ${#counts[@]} -gt 0 ] || read -r -a counts <<<"${default_counts:-100000 1000000}"
  kova_bin=$(cd "$(dirname "$kova_bin")" && pwd)/$(basename "$kova_bin")
  [ -x "$kova_bin" ] || { echo "no kova at $kova_bin (build it first)" >&2; exit 2; }

  bin=$(mktemp -d)
  trap 'rm -rf "$bin"' EXIT
  # The program's configuration lives in a folder of its own, and no
  # environment options sway it.
  export XDG_CONFIG_HOME="$bin/config"
  unset kova KOVA_TRACE || true
  export LC_ALL=${BENCH_LOCALE:-C.UTF-8} TZ=UTC
  have_gnu_time=0
  [ -x /usr/bin/time ] && /usr/bin/time -v true 2>/dev/null && have_gnu_time=1
  # Where the output of a timed run goes (a file, or /dev/null).
  bench_out=${bench_out:-/dev/null}
}

make_folder() {  # prefix count -> path of a folder with that many empty files
  local dir="$work/$1-$2"
  if [ ! -f "$dir/.complete" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    # Names of mixed length and case with a few extensions, made in batches.
    (cd "$dir" && seq -f "f%.0f" 1 "$2" | awk '{ e = NR % 4; print $0 (e == 0 ? ".txt" : e == 1 ? ".C" : e == 2 ? "" : ".dat") }' \
      | xargs touch)
    touch "$dir/.complete"
  fi
  echo "$dir"
}

# One timed run: prints "seconds max_rss_kb". GNU time shows the wall time
# in hundredths only, so the clock is read around it.
one_run() {
  local dir=$1
  shift
  local t0 t1 rss=-
  t0=$(date +%s%N)
  if [ "$have_gnu_time" = 1 ]; then
    (cd "$dir" && /usr/bin/time -v "$@" >"$bench_out" 2>"$bin/time.log" </dev/null) || true
    t1=$(date +%s%N)
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$bin/time.log")
  else
    (cd "$dir" && "$@" >"$bench_out" </dev/null) || true
    t1=$(date +%s%N)
  fi
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }') $rss"
}

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

measure() {  # label dir command...
  local label=$1 dir=$2
  shift 2
  local entries=${dir##*-}
  command -v "$1" >/dev/null 2>&1 || { printf '%-10s %-24s %s\n' "$entries" "$label" "not installed"; return; }
  (cd "$dir" && "$@" >"$bench_out" 2>&1 </dev/null) || true  # warm the cache once
  local times=() rsss=() t r
  for ((i = 0; i < runs; i++)); do
    read -r t r < <(one_run "$dir" "$@")
    times+=("$t")
    rsss+=("$r")
  done
  printf '%-10s %-24s %10s s %12s KB\n' "$entries" "$label" \
    "$(printf '%s\n' "${times[@]}" | median)" "$(printf '%s\n' "${rsss[@]}" | median)"
}

# Paired, interleaved runs: every round runs each command once, one after
# another, so a change in the machine's load falls on all of them alike.
# Prints the median wall time and peak memory of each, and its ratio to
# the first command. Commands are given as strings ("label|command line");
# env settings may lead the command line (KOVA_THREADS=4 kova -1).
interleave() {  # dir "label|command" ...
  local dir=$1
  shift
  local specs=("$@") n=${#specs[@]} i r t rs
  local -A times rss
  for ((i = 0; i < n; i++)); do  # one warm-up run each
    (cd "$dir" && env ${specs[i]#*|} >"$bench_out" 2>/dev/null </dev/null) || true
  done
  for ((r = 0; r < runs; r++)); do
    for ((i = 0; i < n; i++)); do
      read -r t rs < <(one_run "$dir" env ${specs[i]#*|})
      times[$i]+="$t "
      rss[$i]+="$rs "
    done
  done
  local first
  for ((i = 0; i < n; i++)); do
    local med mem
    med=$(printf '%s\n' ${times[$i]} | median)
    mem=$(printf '%s\n' ${rss[$i]} | median)
    [ $i -eq 0 ] && first=$med
    printf '%-10s %-30s %9s s %10s KB %7s\n' "${dir##*-}" "${specs[i]%%|*}" "$med" "$mem" \
      "$(awk -v a="$med" -v b="$first" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
  done
}

# Short runs (start-up, wine): rounds of hyperfine over all the commands,
# each round `per_round` runs of each command one after another; prints the
# median over the rounds of each command's median, in milliseconds, and its
# ratio to the first command. Output of the commands goes to a file.
hyperfine_rounds() {  # dir per_round "label|command" ...
  local dir=$1 per=$2
  shift 2
  local specs=("$@") n=${#specs[@]} i r
  command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; return 2; }
  local -A meds
  for ((r = 0; r < runs; r++)); do
    local args=()
    for ((i = 0; i < n; i++)); do args+=("${specs[i]#*|}"); done
    (cd "$dir" && hyperfine -N -w 2 -r "$per" --output="$bench_out" --export-json "$bin/round.json" "${args[@]}" >/dev/null 2>&1)
    for ((i = 0; i < n; i++)); do
      meds[$i]+="$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][int(sys.argv[2])]['median'] * 1000)" "$bin/round.json" "$i") "
    done
  done
  local first
  for ((i = 0; i < n; i++)); do
    local med
    med=$(printf '%s\n' ${meds[$i]} | median)
    [ $i -eq 0 ] && first=$med
    printf '%-10s %-34s %9.2f ms %7s\n' "${folder_label:-${dir##*-}}" "${specs[i]%%|*}" "$med" \
      "$(awk -v a="$med" -v b="$first" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
  done
}
