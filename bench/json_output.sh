#!/usr/bin/env bash
# `zelk runs --json` against `zelk runs` (the table) on the same body, rounds interleaved
# (A B A B ...), medians of the per-round ratios: CPU of --json over the table's, and the peak
# memory of each over the body's size. Output goes to a pipe, as a script reads it (compact).
#
#   bench/json_output.sh [BUILD_DIR] [RUNS]     (default build/ and 100000; ROUNDS=7)
#
# Needs /usr/bin/time (for the peak) and curl.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/common.sh
. bench/common.sh

runs="${2:-100000}"
rounds="${ROUNDS:-7}"
bench_setup json_output "${1:-build}"
serve_runs_from_file "$runs"
bytes=$(stat -c %s "$body")

measure "$zelk" runs --json >/dev/null # warm-up; a failure stops the script here
json_peak=$(peak "$zelk" runs --json)
table_peak=$(peak "$zelk" runs)
: >"$workdir/cpu"
for _ in $(seq "$rounds"); do
  read -r jc _ < <(measure "$zelk" runs --json)
  read -r tc _ < <(measure "$zelk" runs)
  awk -v a="$jc" -v b="$tc" 'BEGIN { print (b > 0 ? a / b : 0) }' >>"$workdir/cpu"
done
echo "| runs | body (MB) | --json / table CPU | --json peak / body | table peak / body |"
echo "|---:|---:|---:|---:|---:|"
printf '| %s | %.1f | %.2f | %.2f | %.2f |\n' "$runs" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" \
  "$(median <"$workdir/cpu")" "$(awk -v m="$json_peak" -v b="$bytes" 'BEGIN { print m * 1024 / b }')" \
  "$(awk -v m="$table_peak" -v b="$bytes" 'BEGIN { print m * 1024 / b }')"
