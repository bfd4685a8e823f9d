#!/usr/bin/env bash
# zelk over a slow link: a throttling proxy on 127.0.0.1 (bench/link_proxy.py; MBIT and
# DELAY_MS each way, 20 and 50 by default) between the client and zelk-mock, which serves a
# body of generated runs from a file, compressed ahead with gzip and zstd (brotli too when the
# `brotli` program is installed) and sent in the best coding the client accepts.
#
#   bench/link.sh [BUILD_DIR]      (default build/; ROUNDS=5)
#
# Prints, with medians of interleaved rounds (A B A B ...):
#   - time to the table: wall time of `zelk runs` against `curl --compressed` fetching the
#     same URL through the same proxy, at 10,000 and 100,000 runs, and the coding each got;
#   - the connections that `zelk dashboard` opens for five refreshes (counted by the proxy);
#   - time to the first frame with data: from starting `zelk dashboard` (120x40) until its
#     screen shows a run count above zero, beside curl fetching the same list.
# Needs curl, gzip, zstd and python3.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/common.sh
. bench/common.sh

mbit="${MBIT:-20}"
delay_ms="${DELAY_MS:-50}"
rounds="${ROUNDS:-5}"
for tool in curl gzip zstd python3; do
  command -v "$tool" >/dev/null || { echo "link: $tool is missing" >&2; exit 1; }
done
bench_setup link "${1:-build}"
proxy_pid=""
trap 'stop_dashboard; stop_proxy; stop_mock; rm -rf "$workdir"' EXIT

start_proxy() { # starts the proxy in front of the running mock and sets $link_url
  python3 bench/link_proxy.py --target "${url#http://}" --mbit "$mbit" --delay-ms "$delay_ms" \
    >"$workdir/proxy.out" 2>"$workdir/proxy.err" &
  proxy_pid=$!
  for _ in $(seq 100); do
    port=$(head -n 1 "$workdir/proxy.out")
    if [ -n "$port" ]; then
      link_url="http://127.0.0.1:$port"
      printf 'api_url: %s\napi_key: zk_demo_key\nrefresh_interval: %s\n' "$link_url" 1 \
        >"$XDG_CONFIG_HOME/zelk/config.yaml"
      return 0
    fi
    sleep 0.05
  done
  cat "$workdir/proxy.err" >&2
  echo "link: the proxy did not start" >&2
  exit 1
}

stop_proxy() {
  if [ -n "$proxy_pid" ]; then
    kill "$proxy_pid" 2>/dev/null || true
    wait "$proxy_pid" 2>/dev/null || true
    proxy_pid=""
  fi
}

count() { grep -c "^$1 " "$workdir/proxy.out" || true; } # connection | request

# The Accept-Encoding of the last request through the proxy.
last_codings() { grep "^request " "$workdir/proxy.out" | tail -n 1 | cut -d' ' -f3-; }

coding_name() { case "$1" in zst) echo zstd ;; br) echo br ;; gz) echo gzip ;; esac; }

# The coding the mock answers in to a request that accepts ACCEPT-ENCODING.
coding_for() { # ACCEPT-ENCODING
  local coding
  coding=$(curl -sf -o /dev/null -D - -H "Authorization: Bearer zk_demo_key" -H "Accept-Encoding: $1" \
    "$url/v1/runs" | tr -d '\r' | awk -F': ' 'tolower($1) == "content-encoding" { print $2 }')
  echo "${coding:-identity}"
}

curl_cmd() { curl -sf --compressed -H "Authorization: Bearer zk_demo_key" -H "Accept: application/json" "$link_url/v1/runs$1" -o /dev/null; }

compress_body() {
  gzip -k -6 "$body"
  zstd -q -3 -k "$body" -o "$body.zst"
  if command -v brotli >/dev/null; then brotli -k -q 9 "$body"; fi
}

echo "Link: $mbit Mbit/s, $delay_ms ms each way; rounds: $rounds."
echo
echo "| runs | body (MB) | coding | on the wire (MB) | zelk runs (s) | curl --compressed (s) | zelk / curl |"
echo "|---:|---:|---|---:|---:|---:|---:|"
for runs in 10000 100000; do
  serve_runs_from_file "$runs" --keep-alive 60
  stop_mock
  compress_body
  start_mock --fixtures "$workdir/fixtures" --keep-alive 60
  start_proxy
  measure "$zelk" runs >/dev/null # warm-up; a failure stops the script here
  zelk_coding=$(coding_for "$(last_codings)")
  curl_cmd ""
  curl_coding=$(coding_for "$(last_codings)")
  wire=$(stat -c %s "$body")
  for suffix in zst br gz; do
    if [ "$zelk_coding" = "$(coding_name "$suffix")" ]; then wire=$(stat -c %s "$body.$suffix"); fi
  done
  : >"$workdir/zelk" && : >"$workdir/curl" && : >"$workdir/ratio"
  for _ in $(seq "$rounds"); do
    read -r _ zw < <(measure "$zelk" runs)
    read -r _ cw < <(measure curl_cmd "")
    echo "$zw" >>"$workdir/zelk" && echo "$cw" >>"$workdir/curl"
    awk -v a="$zw" -v b="$cw" 'BEGIN { print (b > 0 ? a / b : 0) }' >>"$workdir/ratio"
  done
  printf '| %s | %.1f | %s (curl: %s) | %.1f | %.2f | %.2f | %.2f |\n' "$runs" \
    "$(awk -v b="$(stat -c %s "$body")" 'BEGIN { print b / 1e6 }')" "$zelk_coding" "$curl_coding" \
    "$(awk -v b="$wire" 'BEGIN { print b / 1e6 }')" "$(median <"$workdir/zelk")" \
    "$(median <"$workdir/curl")" "$(median <"$workdir/ratio")"
  stop_proxy
  stop_mock
  rm -rf "$workdir/fixtures"
done

# The dashboard, at 10,000 runs, refreshing every second.
serve_runs_from_file 10000 --keep-alive 60
stop_mock
compress_body
start_mock --fixtures "$workdir/fixtures" --keep-alive 60
echo
echo "| dashboard, 10,000 runs | result |"
echo "|---|---:|"
start_proxy
script_pid=""
dashboard_pid=""
start=$(date +%s%N)
script -qfc "stty rows 40 cols 120; exec $zelk dashboard" "$workdir/screen" >/dev/null </dev/null &
script_pid=$!
first_data=""
for _ in $(seq 6000); do # at most 60 s
  if [ -z "$first_data" ] && grep -aq "Total: [1-9]" "$workdir/screen" 2>/dev/null; then
    first_data=$((($(date +%s%N) - start) / 1000000))
  fi
  [ -n "$first_data" ] && [ "$(count request)" -ge 5 ] && break
  sleep 0.01
done
dashboard_pid=$(pgrep -P "$script_pid" -x zelk || true)
[ -n "$first_data" ] || { echo "link: the dashboard showed no runs" >&2; exit 1; }
# Read at once: the connections of five requests, before a sixth could open one.
connections=$(count connection)
printf '| connections opened for five refreshes | %s |\n' "$connections"
stop_dashboard
read -r _ cw < <(measure curl_cmd "?periodDays=7")
printf '| time to the first frame with data (s) | %.2f (curl --compressed fetching the list: %.2f) |\n' \
  "$(awk -v m="$first_data" 'BEGIN { print m / 1000 }')" "$cw"
