#!/usr/bin/env bash
# Memory of a running `zelk dashboard` against the local mock with many runs: resident and
# peak resident size (VmRSS, VmHWM from /proc) after the first answer and after five
# refreshes, and their ratios. A dashboard whose history and latest list share storage, and
# that lets old responses go, stays flat across refreshes.
#
#   bench/dashboard_memory.sh [BUILD_DIR] [RUNS] [REFRESH_SECONDS]   (build/, 100000, 6)
#
# Refreshes are counted by time: the first answer is taken to have arrived when the resident
# size has grown and been steady for two seconds; the fifth is awaited four intervals later, each
# lengthened by the time the first answer took. The mock generates its organisation live,
# so later answers differ from the first as runs start and end.
set -euo pipefail
build=${1:-build}
runs=${2:-100000}
interval=${3:-6}
zelk="$build/zelk"
mockbin="$build/tools/mock/zelk-mock"
[ -x "$zelk" ] && [ -x "$mockbin" ] || { echo "build zelk and zelk-mock into $build first" >&2; exit 1; }

work=$(mktemp -d)
mock_pid=""
script_pid=""
cleanup() {
  [ -n "$script_pid" ] && kill "$script_pid" 2>/dev/null || true
  [ -n "$mock_pid" ] && kill "$mock_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$mockbin" --port 0 --runs "$runs" >"$work/mock.out" &
mock_pid=$!
for _ in $(seq 600); do [ -s "$work/mock.out" ] && break; sleep 0.1; done
url=$(head -n1 "$work/mock.out")
[ -n "$url" ] || { echo "the mock did not start" >&2; exit 1; }

# KiB of one field of /proc/<pid>/status.
status_kib() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }

mkdir -p "$work/config/zelk"
printf 'api_url: %s\napi_key: zk_demo_key\nrefresh_interval: %s\n' "$url" "$interval" \
  >"$work/config/zelk/config.yaml"
XDG_CONFIG_HOME="$work/config" ZELK_API_KEY="" script -qfc \
  "stty rows 40 cols 120; exec $zelk dashboard" /dev/null >/dev/null </dev/null &
script_pid=$!
pid=""
for _ in $(seq 100); do
  pid=$(pgrep -P "$script_pid" -x zelk || true)
  [ -n "$pid" ] && break
  sleep 0.05
done
[ -n "$pid" ] || { echo "dashboard did not start" >&2; exit 1; }

# The first answer: resident size above half a KiB a run (the body alone is about 1 KiB a
# run) and unchanged for two seconds; bounded.
start=$SECONDS
last=0
steady=0
while [ $((SECONDS - start)) -lt 120 ]; do
  now=$(status_kib "$pid" VmRSS)
  if [ "$now" -gt $((runs / 2)) ] && [ $(((now - last) * (now - last))) -lt $((1024 * 1024)) ]; then
    steady=$((steady + 1))
    [ "$steady" -ge 4 ] && break
  else
    steady=0
  fi
  last=$now
  sleep 0.5
done
first_after=$((SECONDS - start))
rss1=$(status_kib "$pid" VmRSS)
hwm1=$(status_kib "$pid" VmHWM)

sleep $((4 * (interval + first_after)))
kill -0 "$pid" 2>/dev/null || { echo "dashboard ended early" >&2; exit 1; }
rss5=$(status_kib "$pid" VmRSS)
hwm5=$(status_kib "$pid" VmHWM)
kill -TERM "$pid"
wait "$script_pid" 2>/dev/null || true
script_pid=""

echo "zelk dashboard, mock --runs $runs, refresh_interval $interval s, first answer after ${first_after} s"
echo "| after | VmRSS (MiB) | VmHWM (MiB) |"
echo "|---|---:|---:|"
printf '| 1 refresh | %d | %d |\n' $((rss1 / 1024)) $((hwm1 / 1024))
printf '| 5 refreshes | %d | %d |\n' $((rss5 / 1024)) $((hwm5 / 1024))
awk -v a="$rss1" -v b="$rss5" -v c="$hwm1" -v d="$hwm5" \
  'BEGIN { printf "5 / 1 refreshes: VmRSS %.2f x, VmHWM %.2f x\n", b / a, d / c }'
