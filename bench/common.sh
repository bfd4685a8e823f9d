# shellcheck shell=bash
# What the end-to-end benchmark scripts share: the built programs, a scratch directory that
# goes on exit, the local mock started and stopped, a configuration that points zelk at it,
# and `zelk dashboard` on a pseudo-terminal of its own. Sourced, not run:
#
#   . "$(dirname "$0")/common.sh"
#   bench_setup NAME BUILD_DIR
#
# Every wait here is bounded, and whatever was started is stopped however the script ends.

bench_setup() { # NAME BUILD_DIR: sets $zelk, $mock and $workdir; exits unless both are built
  bench_name=$1
  zelk="$2/zelk"
  mock="$2/tools/mock/zelk-mock"
  if [ ! -x "$zelk" ] || [ ! -x "$mock" ]; then
    echo "$bench_name: build zelk and zelk-mock into $2 first (scripts/build)" >&2
    exit 1
  fi
  workdir="$(mktemp -d)"
  mock_pid=""
  script_pid=""
  dashboard_pid=""
  trap 'stop_dashboard; stop_mock; rm -rf "$workdir"' EXIT
  trap 'exit 130' INT TERM HUP
  export XDG_CONFIG_HOME="$workdir/config"
  unset ZELK_API_KEY
  mkdir -m 700 "$XDG_CONFIG_HOME" "$XDG_CONFIG_HOME/zelk"
}

start_mock() { # ARGS...: starts zelk-mock on a free port with ARGS and sets $url
  "$mock" --port 0 "$@" >"$workdir/mock.out" 2>"$workdir/mock.err" &
  mock_pid=$!
  url=""
  # A large organisation takes a while to generate: up to a minute.
  for _ in $(seq 600); do
    url="$(head -n 1 "$workdir/mock.out")"
    [ -n "$url" ] && return 0
    kill -0 "$mock_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$workdir/mock.err" >&2
  echo "$bench_name: the mock did not start" >&2
  exit 1
}

stop_mock() {
  if [ -n "$mock_pid" ]; then
    kill "$mock_pid" 2>/dev/null || true
    wait "$mock_pid" 2>/dev/null || true
    mock_pid=""
  fi
}

write_config() { # REFRESH_SECONDS: points zelk at the running mock with the demo key
  printf 'api_url: %s\napi_key: zk_demo_key\nrefresh_interval: %s\n' "$url" "$1" \
    >"$XDG_CONFIG_HOME/zelk/config.yaml"
}

# Starts `zelk dashboard` on a 120x40 pseudo-terminal (`script` gives it one) and sets
# $dashboard_pid to the zelk process itself, whose /proc entries the scripts read.
start_dashboard() {
  script -qfc "stty rows 40 cols 120; exec $zelk dashboard" /dev/null >/dev/null </dev/null &
  script_pid=$!
  for _ in $(seq 100); do
    dashboard_pid=$(pgrep -P "$script_pid" -x zelk || true)
    [ -n "$dashboard_pid" ] && return 0
    sleep 0.05
  done
  echo "$bench_name: the dashboard did not start" >&2
  exit 1
}

# Fails unless the dashboard still runs: one that ended early measured nothing.
expect_dashboard_running() {
  kill -0 "$dashboard_pid" 2>/dev/null || { echo "$bench_name: the dashboard ended early" >&2; exit 1; }
}

stop_dashboard() { # ends the dashboard with SIGTERM, as a closing terminal would
  if [ -n "$script_pid" ]; then
    if [ -n "$dashboard_pid" ]; then
      kill -TERM "$dashboard_pid" 2>/dev/null || true
    else
      kill "$script_pid" 2>/dev/null || true # it never started zelk
    fi
    wait "$script_pid" 2>/dev/null || true
    script_pid=""
    dashboard_pid=""
  fi
}

# "user+sys seconds, wall seconds" of one run of a command, output discarded. CPU and wall
# times are bash's own timing, to the millisecond: /usr/bin/time prints CPU in steps of 10 ms.
measure() {
  local TIMEFORMAT='%3U %3S %3R' times
  times=$({ time "$@" >/dev/null 2>"$workdir/stderr"; } 2>&1) ||
    { cat "$workdir/stderr" >&2; echo "$bench_name: '$*' failed" >&2; exit 1; }
  awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }' <<<"$times"
}

# The peak resident KiB of one run of a command, output discarded.
peak() {
  /usr/bin/time -f "%M" -o "$workdir/peak_kib" "$@" >/dev/null 2>&1
  cat "$workdir/peak_kib"
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# Serves a body of RUNS generated runs from a file, so that the mock's generation time is in
# no figure; sets $url and $body (the file) and points zelk at it.
serve_runs_from_file() { # RUNS
  start_mock --runs "$1"
  mkdir -p "$workdir/fixtures/v1"
  body="$workdir/fixtures/v1/runs.json"
  curl -sf -H "Authorization: Bearer zk_demo_key" "$url/v1/runs" -o "$body"
  stop_mock
  start_mock --fixtures "$workdir/fixtures" "${@:2}"
  write_config 15
}
