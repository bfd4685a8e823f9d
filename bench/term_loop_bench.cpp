// Costs of the terminal loop. Idle: CPU time the loop's thread uses over one second of
// waiting, for a program that ticks once a second (the dashboard's pattern), against a
// thread that merely wakes 60 times a second (the floor of any loop with a fixed frame
// ticker) and against the same loop driven by a 60 Hz timer. Throughput: key decoding and
// frame building per byte, against one plain pass over the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "term/frame_writer.hpp"
#include "term/key_decoder.hpp"
#include "term/program.hpp"

namespace {

using namespace std::chrono_literals;
namespace term = zelk::term;

struct TickMsg {};

// CPU time a thread has used so far, in microseconds.
double cpuMicros(std::thread& thread) {
  clockid_t clock;
  pthread_getcpuclockid(thread.native_handle(), &clock);
  timespec used{};
  clock_gettime(clock, &used);
  return static_cast<double>(used.tv_sec) * 1e6 + static_cast<double>(used.tv_nsec) / 1e3;
}

// Runs `body` on a thread, lets it settle, then measures its CPU over one second of wall time.
template <class Body, class Stop>
void measureIdle(benchmark::State& state, Body body, Stop stop) {
  double total = 0;
  for (auto _ : state) {
    std::thread thread(body);
    std::this_thread::sleep_for(200ms);
    const double before = cpuMicros(thread);
    std::this_thread::sleep_for(1s);
    total += cpuMicros(thread) - before;
    stop();
    thread.join();
  }
  state.counters["cpu_us_per_s"] = total / static_cast<double>(state.iterations());
}

// The loop on a pipe and /dev/null, with a timer chain of the given period that changes the
// screen on every tick.
void idleLoop(benchmark::State& state, std::chrono::milliseconds period) {
  int input[2];
  if (pipe(input) != 0) return state.SkipWithError("pipe");
  const int devNull = open("/dev/null", O_WRONLY);
  int ticks = 0;
  const auto tick = [period] { return term::Tick(period, [] { return term::Msg(TickMsg{}); }); };
  const term::App app{
      .Init = tick,
      .Update = [&](const term::Msg& msg) -> term::Cmd {
        if (std::any_cast<term::KeyMsg>(&msg)) return term::Quit();
        if (msg.type() != typeid(TickMsg)) return {};
        ++ticks;
        return tick();
      },
      .View = [&ticks] { return "count: " + std::to_string(ticks) + "\nstatus line"; },
  };
  const term::Options options{.InputFd = input[0],
                              .OutputFd = devNull,
                              .AltScreen = true,
                              .FixedSize = term::WindowSizeMsg{120, 40}};
  measureIdle(
      state, [&] { (void)term::Run(app, options); },
      [&] { [[maybe_unused]] const auto written = write(input[1], "q", 1); });
  for (const int fd : {input[0], input[1], devNull}) close(fd);
}

void BM_IdleLoopTickingOncePerSecond(benchmark::State& state) { idleLoop(state, 1000ms); }
void BM_IdleLoopTicking60PerSecond(benchmark::State& state) { idleLoop(state, 16ms); }

// Reference: a thread that only wakes 60 times a second and does nothing.
void BM_Reference60HzWakeups(benchmark::State& state) {
  std::atomic<bool> stop = false;
  measureIdle(
      state,
      [&stop] {
        while (!stop) poll(nullptr, 0, 16);
      },
      [&stop] { stop = true; });
}

// A minute of typing with arrows, escapes and a paste now and then.
std::string typing(std::size_t bytes) {
  const std::vector<std::string> pieces = {
      "j", "k",  "\x1b[A", "\x1b[B",    "q",
      "é", "\r", "\x1bOA", "\x1b[1;5C", "\x1b[200~pasted text\x1b[201~"};
  std::string text;
  for (std::size_t i = 0; text.size() < bytes; ++i) text += pieces[i % pieces.size()];
  return text;
}

void BM_DecodeKeys(benchmark::State& state) {
  const std::string bytes = typing(1 << 20);
  std::vector<term::Msg> out;
  for (auto _ : state) {
    term::KeyDecoder decoder;
    out.clear();
    decoder.Feed(bytes, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Reference: one pass over the same bytes that finds every ESC.
void BM_ReferenceScanBytes(benchmark::State& state) {
  const std::string bytes = typing(1 << 20);
  for (auto _ : state) {
    std::size_t escapes = 0;
    for (const char c : bytes) escapes += c == '\x1b';
    benchmark::DoNotOptimize(escapes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// A full 40-row screen of styled 120-column lines, changing every frame as a countdown does.
std::string screen(int frame) {
  std::string text;
  for (int row = 0; row < 40; ++row) {
    text += "\x1b[38;5;10m✓\x1b[0m  gh  acme/service-" + std::to_string(row) +
            std::string(80, ' ') + "main   3m 12s  2m ago\n";
  }
  return text + "Refreshing in " + std::to_string(frame % 15) + "s";
}

void BM_BuildFrame(benchmark::State& state) {
  const std::vector<std::string> frames = {screen(0), screen(1)};
  term::FrameWriter writer;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(writer.Frame(frames[i++ % 2], 120, 40));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frames[0].size()));
}

// Reference: copying the screen text once.
void BM_ReferenceCopyFrame(benchmark::State& state) {
  const std::string frame = screen(0);
  for (auto _ : state) {
    std::string copy = frame;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}

BENCHMARK(BM_IdleLoopTickingOncePerSecond)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleLoopTicking60PerSecond)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference60HzWakeups)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceScanBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceCopyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
