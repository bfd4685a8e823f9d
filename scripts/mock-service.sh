# Sourced by scripts/demo and scripts/mock: builds zelk and zelk-mock, starts the mock on a
# free port of 127.0.0.1 and writes a configuration that points zelk at it, never the user's
# own. The functions share their results through these variables: build, mock_pid, url.

# mock_build: zelk and zelk-mock alone, in build-demo/ with tests and benchmarks off, so a
# fresh clone gets them after compiling a fraction of the project (scripts/test builds all).
mock_build() {
  build=build-demo
  local deps quiet=/dev/stdout
  deps=$(scripts/setup-linux-deps)
  if [ -x "$build/zelk" ] && [ -x "$build/tools/mock/zelk-mock" ]; then
    quiet=/dev/null
  fi
  cmake -S . -B "$build" -DZELK_BUILD_TESTS=OFF -DZELK_BUILD_BENCH=OFF -DZELK_LINUX_DEPS="$deps" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target zelk zelk-mock >"$quiet"
}

# mock_start DIR ARGS...: starts zelk-mock with ARGS, its output in DIR, and waits for the base
# URL it prints as its first line once it listens.
mock_start() {
  local dir=$1
  shift
  "$build/tools/mock/zelk-mock" --port 0 "$@" >"$dir/mock.out" 2>"$dir/mock.err" &
  mock_pid=$!
  url=""
  for _ in $(seq 200); do
    url="$(head -n 1 "$dir/mock.out")"
    [ -n "$url" ] && return 0
    if ! kill -0 "$mock_pid" 2>/dev/null; then
      cat "$dir/mock.err" >&2
      return 1
    fi
    sleep 0.05
  done
  echo "$(basename "$0"): the mock service did not start" >&2
  return 1
}

# mock_stop: ends the mock started above, if any.
mock_stop() {
  if [ -n "${mock_pid:-}" ]; then
    kill "$mock_pid" 2>/dev/null || true
    wait "$mock_pid" 2>/dev/null || true
  fi
}

# mock_config CONFIG_HOME: the configuration zelk reads with XDG_CONFIG_HOME=CONFIG_HOME, with
# the mock's address and the key it accepts.
mock_config() {
  mkdir -p -m 700 "$1/zelk"
  printf 'api_url: %s\napi_key: zk_demo_key\nrefresh_interval: 15\n' "$url" >"$1/zelk/config.yaml"
  chmod 600 "$1/zelk/config.yaml"
}
