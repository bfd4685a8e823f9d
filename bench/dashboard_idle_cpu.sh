#!/usr/bin/env bash
# CPU time that a running `zelk dashboard` uses while nobody types: the process's user and
# system time from /proc (all threads, 1/CLK_TCK resolution) over a measuring window, once
# with only the one-second ticks (refresh interval of an hour) and once refreshing every 5
# seconds from the local mock.
# Usage: bench/dashboard_idle_cpu.sh [build-dir] [seconds] [runs-in-mock]
set -euo pipefail
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"

seconds=${2:-30}
runs=${3:-0}
bench_setup dashboard_idle_cpu "${1:-build}"
start_mock --runs "$runs"

ticks_per_second=$(getconf CLK_TCK)

# CPU milliseconds (user + system) of a process, from /proc/<pid>/stat fields 14 and 15.
cpu_ms() {
  local fields
  read -r -a fields < <(sed 's/^.*) //' "/proc/$1/stat")
  echo $(((fields[11] + fields[12]) * 1000 / ticks_per_second))
}

measure() {
  local interval=$1
  write_config "$interval"
  start_dashboard
  sleep 2  # first fetch and first frames
  local before after
  before=$(cpu_ms "$dashboard_pid")
  sleep "$seconds"
  after=$(cpu_ms "$dashboard_pid")
  expect_dashboard_running
  stop_dashboard
  local used=$((after - before))
  printf '%-26s %6d ms CPU in %d s (resolution %d ms)\n' "refresh_interval $interval s:" \
    "$used" "$seconds" $((1000 / ticks_per_second))
}

echo "zelk dashboard idle CPU over ${seconds} s, mock --runs $runs (0: its default), $(nproc) cores"
measure 3600
measure 5
