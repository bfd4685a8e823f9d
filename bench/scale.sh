#!/usr/bin/env bash
# Whole-process figures of `zelk runs` and `zelk --version`, each as a ratio against a
# reference command measured in the same run, rounds interleaved (A B A B ...) so that the
# machine's drifting load cancels out; the median of the per-round ratios is quoted.
#
#   bench/scale.sh [BUILD_DIR] [RUNS ...]     (default build/ and 100000; ROUNDS=7)
#
# For each RUNS it serves a body of that many runs from a file (zelk-mock --fixtures, so the
# mock's generation time is not in the figures) and prints:
#   - zelk runs CPU time / curl's CPU time fetching the same body,
#   - zelk runs CPU time / the CPU time of `curl | jq -r` printing the same table,
#   - zelk runs peak memory / the body's size, and its wall time (the attempt's bound is 30 s);
# then `zelk --version` CPU+wall against `true`. CPU and wall times are bash's own timing, to the
# millisecond: /usr/bin/time prints CPU in steps of 10 ms, a fifth of curl's whole CPU time here.
# Needs /usr/bin/time (for the peak), curl and jq.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/common.sh
. bench/common.sh

build_dir="${1:-build}"
shift || true
sizes=("${@:-100000}")
[ ${#sizes[@]} -eq 0 ] && sizes=(100000)
rounds="${ROUNDS:-7}"
for tool in /usr/bin/time curl jq; do
  command -v "$tool" >/dev/null || { echo "scale: $tool is missing" >&2; exit 1; }
done
bench_setup scale "$build_dir"

auth=(-H "Authorization: Bearer zk_demo_key" -H "Accept: application/json")
# The runs table's columns from the raw body, as a shell user would print it without zelk.
jq_table='.data[] | [.status, .provider, .repository, .pipeline, .branch, (.durationMs|tostring), .updatedAt] | @tsv'

echo "| runs | body (MB) | zelk / curl CPU | (curl \| jq) / zelk CPU | zelk peak / body | zelk wall (s) |"
echo "|---:|---:|---:|---:|---:|---:|"
for runs in "${sizes[@]}"; do
  serve_runs_from_file "$runs"
  bytes=$(stat -c %s "$body")
  : >"$workdir/curl" && : >"$workdir/jq" && : >"$workdir/wall"
  measure "$zelk" runs >/dev/null # warm-up; a failure stops the script here
  # The peak is the same from run to run; it is read once, so that no zelk run comes just
  # before a timed one and hands it the memory it has just given back.
  zm=$(peak "$zelk" runs)
  for _ in $(seq "$rounds"); do
    read -r zc zw < <(measure "$zelk" runs)
    read -r cc _ < <(measure curl -sf "${auth[@]}" "$url/v1/runs")
    read -r jc _ < <(measure sh -c 'curl -sf "$@" | jq -r "$0"' "$jq_table" "${auth[@]}" "$url/v1/runs")
    awk -v a="$zc" -v b="$cc" 'BEGIN { print (b > 0 ? a / b : 0) }' >>"$workdir/curl"
    awk -v a="$jc" -v b="$zc" 'BEGIN { print (b > 0 ? a / b : 0) }' >>"$workdir/jq"
    echo "$zw" >>"$workdir/wall"
  done 2>&1
  printf '| %s | %.1f | %.1f | %.1f | %.2f | %.2f |\n' "$runs" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" \
    "$(median <"$workdir/curl")" "$(median <"$workdir/jq")" "$(awk -v m="$zm" -v b="$bytes" 'BEGIN { print m * 1024 / b }')" \
    "$(median <"$workdir/wall")"
  stop_mock
  rm -rf "$workdir/fixtures"
done

echo
# Start-up: batches of 200 starts of each program from one shell loop, CPU (user + sys) and
# wall time of the whole batch, interleaved; the shell's own forks are in both batches.
batch() { # PROGRAM ARGS...
  local start end
  start=$(date +%s%N)
  read -r cpu _ < <(measure sh -c 'i=0; while [ $i -lt 200 ]; do "$@" >/dev/null; i=$((i + 1)); done' sh "$@")
  end=$(date +%s%N)
  echo "$cpu $(((end - start) / 1000))"
}
echo "| command | reference | CPU ratio | wall ratio |"
echo "|---|---|---:|---:|"
: >"$workdir/cpu" && : >"$workdir/wallr"
for _ in $(seq "$rounds"); do
  read -r vc vw < <(batch "$zelk" --version)
  read -r tc tw < <(batch /bin/true)
  awk -v a="$vc" -v b="$tc" 'BEGIN { print (b > 0 ? a / b : 0) }' >>"$workdir/cpu"
  awk -v a="$vw" -v b="$tw" 'BEGIN { print (b > 0 ? a / b : 0) }' >>"$workdir/wallr"
done
printf '| zelk --version | true | %.2f | %.2f |\n' "$(median <"$workdir/cpu")" "$(median <"$workdir/wallr")"
