#!/usr/bin/env bash
# Times `zelk runs` end to end (process start, config, request, decode, render, write) against
# zelk-mock serving 10 000 and 100 000 runs, beside curl fetching the same URL in the same
# run as the reference: the ratio is what zelk adds on top of moving the bytes.
#
#   bench/runs_e2e.sh [BUILD_DIR]      (default build/; ITERATIONS=10 by default)
#
# Uses hyperfine when it is installed, else a timed bash loop. Prints a Markdown table.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/common.sh
. bench/common.sh

iterations="${ITERATIONS:-10}"
bench_setup runs_e2e "${1:-build}"

# Mean wall time in milliseconds of `iterations` runs of a command (output discarded).
mean_ms() {
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$iterations"); do
    "$@" >/dev/null
  done
  end=$(date +%s%N)
  echo $(((end - start) / iterations / 1000000))
}

echo "| runs | body (MB) | zelk runs (ms) | curl (ms) | zelk / curl |"
echo "|---:|---:|---:|---:|---:|"
for runs in 10000 100000; do
  start_mock --runs "$runs"
  write_config 15
  curl_cmd=(curl -sf -H "Authorization: Bearer zk_demo_key" -H "Accept: application/json" "$url/v1/runs")
  bytes=$("${curl_cmd[@]}" | wc -c)
  "$zelk" runs >/dev/null # warm-up, and a failure stops the script here
  if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs "$iterations" --export-json "$workdir/h.json" --style none \
      "$(printf '%q ' "$zelk" runs)" "$(printf '%q ' "${curl_cmd[@]}")" >/dev/null
    read -r zelk_ms curl_ms < <(python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"]; print(*(round(x["mean"]*1000) for x in r))' "$workdir/h.json")
  else
    zelk_ms=$(mean_ms "$zelk" runs)
    curl_ms=$(mean_ms "${curl_cmd[@]}")
  fi
  ratio=$(awk -v a="$zelk_ms" -v b="$curl_ms" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')
  mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')
  echo "| $runs | $mb | $zelk_ms | $curl_ms | $ratio |"
  stop_mock
done
