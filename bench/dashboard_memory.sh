#!/usr/bin/env bash
# Memory of a running `zelk dashboard` against the local mock with many runs: resident and
# peak resident size (VmRSS, VmHWM from /proc) after the first answer and after five
# refreshes, and their ratios. A dashboard whose history and latest list share storage, and
# that lets old responses go, stays flat across refreshes.
#
#   bench/dashboard_memory.sh [BUILD_DIR] [RUNS] [REFRESH_SECONDS]   (build/, 100000, 6)
#
# Refreshes are counted by time: the first answer is taken to have arrived when the resident
# size has grown and been steady for two seconds; the fifth is read over the fourth interval
# after it, each lengthened by the time the first answer took. The mock generates its
# organisation live, so later answers differ from the first as runs start and end.
set -euo pipefail
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"

runs=${2:-100000}
interval=${3:-6}
bench_setup dashboard_memory "${1:-build}"
start_mock --runs "$runs"

# KiB of one field of /proc/<pid>/status.
status_kib() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }

write_config "$interval"
start_dashboard
pid=$dashboard_pid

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

# The fifth: a refresh holds the new answer beside the shown one for a moment, so a single
# reading may fall inside one. Read every half second over one whole period after the fourth
# and take the least: what the dashboard holds between refreshes.
period=$((interval + first_after))
sleep $((3 * period))
rss5=$(status_kib "$pid" VmRSS)
for _ in $(seq $((2 * period))); do
  sleep 0.5
  expect_dashboard_running
  now=$(status_kib "$pid" VmRSS)
  [ "$now" -lt "$rss5" ] && rss5=$now
done
hwm5=$(status_kib "$pid" VmHWM)
stop_dashboard

echo "zelk dashboard, mock --runs $runs, refresh_interval $interval s, first answer after ${first_after} s"
echo "| after | VmRSS (MiB) | VmHWM (MiB) |"
echo "|---|---:|---:|"
printf '| 1 refresh | %d | %d |\n' $((rss1 / 1024)) $((hwm1 / 1024))
printf '| 5 refreshes | %d | %d |\n' $((rss5 / 1024)) $((hwm5 / 1024))
awk -v a="$rss1" -v b="$rss5" -v c="$hwm1" -v d="$hwm5" \
  'BEGIN { printf "5 / 1 refreshes: VmRSS %.2f x, VmHWM %.2f x\n", b / a, d / c }'
