#!/usr/bin/env bash
# Start-up figures of the real window under Xvfb: the median over 5 launches of launch ->
# window mapped and launch -> first painted page, and the memory of the program with its
# web-engine child processes 5 s after start (summed PSS and summed RSS).
# Usage: bench-host.sh [BUILD-DIR]   (default build/, built if missing)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
[[ -x "$build/selvaris-diviv" ]] || bash "$root/scripts/build.sh"
source "$root/tests/xvfb-lib.sh"
use_build "$build"
runs=5

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# poll SECONDS COMMAND...: like wait_for, at a finer step, for timing.
poll() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@" >/dev/null 2>&1; do
    (($(now_ms) < deadline)) || return 1
    sleep 0.005
  done
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# The program and every process below it (the engine's web and network processes).
descendants() {
  local pids=("$1") i=0 pid child
  while ((i < ${#pids[@]})); do
    pid=${pids[i]}
    for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do pids+=("$child"); done
    i=$((i + 1))
  done
  echo "${pids[@]}"
}
sum_kb() { # sum_kb FIELD PIDS...: sums a smaps_rollup field over the processes
  local field=$1 total=0 kb
  shift
  for pid in "$@"; do
    kb=$(awk -v f="$field:" '$1 == f {print $2}' /proc/"$pid"/smaps_rollup 2>/dev/null || true)
    total=$((total + ${kb:-0}))
  done
  echo "$total"
}

# engine_sharers PIDS...: how many other processes map the engine's library. Their share of its
# pages is taken off this tree's PSS, so a figure taken beside them reads low.
engine_sharers() {
  local n=0 maps pid
  for maps in $(grep -l libwebkit2gtk /proc/[0-9]*/maps 2>/dev/null); do
    pid=${maps#/proc/}
    pid=${pid%/maps}
    [[ " $* " == *" $pid "* ]] || n=$((n + 1))
  done
  echo "$n"
}

lib_init
mapped=() painted_at=() pss=() rss=() procs=() sharers=()
for run in $(seq 1 $runs); do
  data="$WORK/data$run"
  case_start "run$run" "$data" "$app"
  start=$(($(cat "$CASE_DIR/app.start") / 1000000))
  poll 30 find_window "$title"
  mapped+=($(($(now_ms) - start)))
  wid=$(find_window "$title")
  poll 30 painted "$wid"
  painted_at+=($(($(now_ms) - start)))
  sleep $(awk -v s="$start" -v n="$(now_ms)" 'BEGIN {d = 5 - (n - s) / 1000; print (d > 0) ? d : 0}')
  read -ra tree <<<"$(descendants "$APP_PID")"
  pss+=($(sum_kb Pss "${tree[@]}"))
  rss+=($(sum_kb Rss "${tree[@]}"))
  procs+=(${#tree[@]})
  sharers+=($(engine_sharers "${tree[@]}"))
  "$TOOLS/close-window" "$wid"
  case_wait
  printf 'run %d: mapped %d ms, first paint %d ms, %d processes, PSS %d KiB, RSS %d KiB\n' \
    "$run" "${mapped[-1]}" "${painted_at[-1]}" "${procs[-1]}" "${pss[-1]}" "${rss[-1]}"
done

echo
echo "launch -> window mapped, median of $runs: $(printf '%s\n' "${mapped[@]}" | median) ms"
echo "launch -> first painted page, median of $runs: $(printf '%s\n' "${painted_at[@]}" | median) ms"
echo "summed PSS 5 s after start, median: $(($(printf '%s\n' "${pss[@]}" | median | cut -d. -f1) / 1024)) MiB"
echo "summed RSS 5 s after start, median: $(($(printf '%s\n' "${rss[@]}" | median | cut -d. -f1) / 1024)) MiB"
echo "(times from the program's start, polled by starting a helper each time: a time can read late by one poll, 10-100 ms here)"
if (($(printf '%s\n' "${sharers[@]}" | sort -n | tail -1) > 0)); then
  echo "(other processes mapped the engine during the runs: ${sharers[*]}; PSS reads low beside them)"
fi
