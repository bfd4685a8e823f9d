// zelk-mock: the local stand-in for the service, for the demo, end-to-end tests and
// benchmarks. Prints the base URL it listens on as its first line, then serves until
// SIGINT or SIGTERM.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "mock_server.hpp"
#include "stop_signals.hpp"

// Turns the command line into Options, runs a Server on its own thread and blocks here until a
// stop signal; a failed start is reported on stderr and returns 1.
int main(int argc, char** argv) {
  zelk::mock::Options options;
  CLI::App app{"Local stand-in for the Zelkora service API", "zelk-mock"};
  app.add_option("--port", options.Port, "Port on 127.0.0.1; 0 picks a free one")->default_val(0);
  app.add_option("--seed", options.Seed, "Seed of the generated organisation")->default_val(1);
  app.add_option("--key", options.Key, "API key the service accepts")
      ->default_val(std::string(zelk::mock::DefaultKey));
  app.add_option("--runs", options.Runs,
                 "Runs in the week before start; 0 sizes it to the organisation")
      ->default_val(0);
  app.add_option(
      "--fixtures", options.FixturesDir,
      "Directory of fixed answers, each file read once: DIR/v1/runs.json answers /v1/runs");
  // A plain integer for the parser to fill, since KeepAlive is a chrono duration; it is copied
  // back before options is moved.
  std::int64_t keepAlive = options.KeepAlive.count();
  app.add_option("--keep-alive", keepAlive,
                 "Seconds an idle connection stays open for the client's next request")
      ->default_val(keepAlive)
      ->check(CLI::PositiveNumber);
  CLI11_PARSE(app, argc, argv);
  options.KeepAlive = std::chrono::seconds(keepAlive);

  const zelk::mock::StopSignals stopSignals;
  zelk::mock::Server server(std::move(options));
  // Success means the accept loop already runs, so the URL printed below can be used at once, even
  // with port 0.
  if (const auto started = server.Start(); !started) {
    fmt::print(stderr, "zelk-mock: {}\n", started.error().Text());
    return 1;
  }
  fmt::print("{}\n", server.BaseURL());
  // Piped stdout is block-buffered: without this a parent process could wait for the URL
  // indefinitely.
  std::fflush(stdout);

  stopSignals.Wait();
  // Cuts short any fault delay in progress, then joins the listening thread.
  server.Stop();
  return 0;
}
