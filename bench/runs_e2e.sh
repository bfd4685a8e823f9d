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

build_dir="${1:-build}"
zelk="$build_dir/zelk"
mock="$build_dir/tools/mock/zelk-mock"
iterations="${ITERATIONS:-10}"
if [ ! -x "$zelk" ] || [ ! -x "$mock" ]; then
  echo "runs_e2e: build zelk and zelk-mock into $build_dir first (scripts/build)" >&2
  exit 1
fi

workdir="$(mktemp -d)"
mock_pid=""
stop_mock() {
  if [ -n "$mock_pid" ]; then
    kill "$mock_pid" 2>/dev/null || true
    wait "$mock_pid" 2>/dev/null || true
    mock_pid=""
  fi
}
trap 'stop_mock; rm -rf "$workdir"' EXIT
trap 'exit 130' INT TERM HUP

start_mock() {
  "$mock" --port 0 --runs "$1" >"$workdir/mock.out" 2>"$workdir/mock.err" &
  mock_pid=$!
  url=""
  for _ in $(seq 400); do
    url="$(head -n 1 "$workdir/mock.out")"
    [ -n "$url" ] && return 0
    kill -0 "$mock_pid" 2>/dev/null || break
    sleep 0.05
  done
  cat "$workdir/mock.err" >&2
  exit 1
}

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

export XDG_CONFIG_HOME="$workdir/config"
unset ZELK_API_KEY
mkdir -p -m 700 "$XDG_CONFIG_HOME/zelk"

echo "| runs | body (MB) | zelk runs (ms) | curl (ms) | zelk / curl |"
echo "|---:|---:|---:|---:|---:|"
for runs in 10000 100000; do
  start_mock "$runs"
  printf 'api_url: %s\napi_key: zk_demo_key\nrefresh_interval: 15\n' "$url" \
    >"$XDG_CONFIG_HOME/zelk/config.yaml"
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
