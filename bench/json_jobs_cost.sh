#!/usr/bin/env bash
# What reading the runs' jobs costs `zelk runs --json`, against the table's CPU in the same
# round: the full `--json`; `--json id`, whose decode reads and checks every job and keeps
# none; and `--json id` again on the same body with every run's jobs emptied. The last two
# differ by receiving and reading the jobs once. Rounds interleaved, medians of the per-round
# ratios, output to a pipe.
#
#   bench/json_jobs_cost.sh [BUILD_DIR] [RUNS]     (default build/ and 100000; ROUNDS=9)
#
# Needs curl and python3 (which empties the jobs).
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=bench/common.sh
. bench/common.sh

runs="${2:-100000}"
rounds="${ROUNDS:-9}"
bench_setup json_jobs_cost "${1:-build}"
serve_runs_from_file "$runs"
stop_mock
mkdir -p "$workdir/no_jobs/v1"
python3 - "$body" "$workdir/no_jobs/v1/runs.json" <<'PY'
import json, sys

document = json.load(open(sys.argv[1]))
runs = document["data"]
jobs = sum(len(run.get("jobs") or []) for run in runs)
print(f"{len(runs)} runs, {jobs} jobs", file=sys.stderr)
for run in runs:
    run["jobs"] = []
json.dump(document, open(sys.argv[2], "w"), separators=(",", ":"))
PY

# One mock serves each body; the configuration is pointed at one or the other.
start_mock --fixtures "$workdir/fixtures"
with_jobs_url=$url
with_jobs_pid=$mock_pid
start_mock --fixtures "$workdir/no_jobs"
no_jobs_url=$url
trap 'kill "$with_jobs_pid" 2>/dev/null || true; stop_mock; rm -rf "$workdir"' EXIT

use() { # URL
  url=$1
  write_config 15
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print (b > 0 ? a / b : 0) }'; }

use "$with_jobs_url"
measure "$zelk" runs --json >/dev/null # warm-up; a failure stops the script here
: >"$workdir/json" && : >"$workdir/read" && : >"$workdir/none"
for _ in $(seq "$rounds"); do
  use "$with_jobs_url"
  read -r table _ < <(measure "$zelk" runs)
  read -r json _ < <(measure "$zelk" runs --json)
  read -r read _ < <(measure "$zelk" runs --json id)
  use "$no_jobs_url"
  read -r none _ < <(measure "$zelk" runs --json id)
  ratio "$json" "$table" >>"$workdir/json"
  ratio "$read" "$table" >>"$workdir/read"
  ratio "$none" "$table" >>"$workdir/none"
done
echo "| runs | --json / table CPU | --json id / table | --json id, jobs emptied / table |"
echo "|---:|---:|---:|---:|"
printf '| %s | %.2f | %.2f | %.2f |\n' "$runs" "$(median <"$workdir/json")" \
  "$(median <"$workdir/read")" "$(median <"$workdir/none")"
