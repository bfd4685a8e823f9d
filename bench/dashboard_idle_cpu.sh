#!/usr/bin/env bash
# CPU time that a running `zelk dashboard` uses while nobody types: the process's user and
# system time from /proc (all threads, 1/CLK_TCK resolution) over a measuring window, once
# with only the one-second ticks (refresh interval of an hour) and once refreshing every 5
# seconds from the local mock.
# Usage: bench/dashboard_idle_cpu.sh [build-dir] [seconds] [runs-in-mock]
set -euo pipefail
build=${1:-build}
seconds=${2:-30}
runs=${3:-0}
zelk="$build/zelk"
mockbin="$build/tools/mock/zelk-mock"
[ -x "$zelk" ] && [ -x "$mockbin" ] || { echo "build zelk and zelk-mock into $build first" >&2; exit 1; }

work=$(mktemp -d)
mock_pid=""
cleanup() {
  [ -n "$mock_pid" ] && kill "$mock_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$mockbin" --port 0 --runs "$runs" >"$work/mock.out" &
mock_pid=$!
for _ in $(seq 100); do [ -s "$work/mock.out" ] && break; sleep 0.05; done
url=$(head -n1 "$work/mock.out")

ticks_per_second=$(getconf CLK_TCK)

# CPU milliseconds (user + system) of a process, from /proc/<pid>/stat fields 14 and 15.
cpu_ms() {
  local fields
  read -r -a fields < <(sed 's/^.*) //' "/proc/$1/stat")
  echo $(((fields[11] + fields[12]) * 1000 / ticks_per_second))
}

measure() {
  local interval=$1
  mkdir -p "$work/config/zelk"
  printf 'api_url: %s\napi_key: zk_demo_key\nrefresh_interval: %s\n' "$url" "$interval" \
    >"$work/config/zelk/config.yaml"
  # `script` gives the dashboard a pseudo-terminal of its own, 120x40.
  XDG_CONFIG_HOME="$work/config" ZELK_API_KEY="" script -qfc \
    "stty rows 40 cols 120; exec $zelk dashboard" /dev/null >/dev/null </dev/null &
  local script_pid=$!
  local pid=""
  for _ in $(seq 100); do
    pid=$(pgrep -P "$script_pid" -x zelk || true)
    [ -n "$pid" ] && break
    sleep 0.05
  done
  [ -n "$pid" ] || { echo "dashboard did not start" >&2; kill "$script_pid"; return 1; }
  sleep 2  # first fetch and first frames
  local before after
  before=$(cpu_ms "$pid")
  sleep "$seconds"
  after=$(cpu_ms "$pid")
  kill -0 "$pid" 2>/dev/null || { echo "dashboard ended early" >&2; return 1; }
  kill -TERM "$pid"
  wait "$script_pid" 2>/dev/null || true
  local used=$((after - before))
  printf '%-26s %6d ms CPU in %d s (resolution %d ms)\n' "refresh_interval $interval s:" \
    "$used" "$seconds" $((1000 / ticks_per_second))
}

echo "zelk dashboard idle CPU over ${seconds} s, mock --runs $runs (0: its default), $(nproc) cores"
measure 3600
measure 5
