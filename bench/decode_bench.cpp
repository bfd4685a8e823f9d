// Decoding a large run list against simdjson's own parse of the same bytes: the decoder
// parses, walks every member once and copies each text, so its throughput is quoted as a
// share of the bare parse measured in the same run.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <simdjson.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "api/decode.hpp"

namespace {

constexpr int kRuns = 10'000;

template <std::size_t N>
std::string_view pick(std::mt19937_64& random, const std::array<std::string_view, N>& choices) {
  return choices[random() % N];
}

std::string timestamp(std::uint64_t secondsIntoWeek) {
  const std::uint64_t day = secondsIntoWeek / 86'400;
  const std::uint64_t rest = secondsIntoWeek % 86'400;
  return fmt::format("2026-03-{:02}T{:02}:{:02}:{:02}.{:03}Z", 1 + day, rest / 3600, rest / 60 % 60,
                     rest % 60, secondsIntoWeek % 1000);
}

std::string jobJSON(std::mt19937_64& random, std::uint64_t start) {
  static constexpr std::array<std::string_view, 8> names = {
      "build",        "unit-tests",     "integration-tests", "lint",
      "docker-image", "deploy-staging", "security-scan",     "e2e (chrome, linux)"};
  static constexpr std::array<std::string_view, 4> statuses = {"success", "success", "failure",
                                                               "running"};
  return fmt::format(R"({{"name":"{}","status":"{}","startedAt":"{}","updatedAt":"{}"}})",
                     pick(random, names), pick(random, statuses), timestamp(start),
                     timestamp(start + 30 + random() % 600));
}

std::string runJSON(std::mt19937_64& random, int index) {
  static constexpr std::array<std::string_view, 4> providers = {"github", "gitlab", "bitbucket",
                                                                "jenkins"};
  static constexpr std::array<std::string_view, 6> repositories = {
      "acme/api-gateway",    "acme/web-frontend",         "acme/billing-service",
      "acme/infrastructure", "platform/shared-libraries", "mobile/ios-app"};
  static constexpr std::array<std::string_view, 4> pipelines = {"CI", "Deploy", "Nightly build",
                                                                "Release"};
  static constexpr std::array<std::string_view, 5> branches = {
      "main", "develop", "feature/payment-retries", "fix/login-timeout", "release/2026.03"};
  static constexpr std::array<std::string_view, 5> statuses = {"success", "success", "failure",
                                                               "running", "cancelled"};
  static constexpr std::array<std::string_view, 4> triggers = {"push", "pull_request", "schedule",
                                                               "manual"};
  static constexpr std::array<std::string_view, 4> commits = {
      "Fix retry budget for flaky upstreams", "Bump dependencies",
      "Add pagination to the runs endpoint", "Refactor: extract billing client"};

  const std::uint64_t start = random() % (std::uint64_t{7} * 86'400);
  const std::string_view repository = pick(random, repositories);
  std::string jobs;
  const int jobCount = 3 + static_cast<int>(random() % 4);
  for (int j = 0; j < jobCount; ++j) {
    if (j > 0) jobs += ',';
    jobs += jobJSON(random, start + static_cast<std::uint64_t>(j) * 60);
  }
  return fmt::format(
      R"({{"id":"{}","internalId":"run_{:016x}","provider":"{}","repository":"{}","pipeline":"{}",)"
      R"("branch":"{}","commit":"{}","commitSha":"{:016x}{:016x}{:08x}","commitTimestamp":"{}",)"
      R"("status":"{}","trigger":"{}","startedAt":"{}","updatedAt":"{}",)"
      R"("url":"https://ci.example.com/{}/runs/{}","durationMs":{},"jobs":[{}]}})",
      100'000 + index, random(), pick(random, providers), repository, pick(random, pipelines),
      pick(random, branches), pick(random, commits), random(), random(),
      static_cast<std::uint32_t>(random()), timestamp(start > 120 ? start - 120 : 0),
      pick(random, statuses), pick(random, triggers), timestamp(start),
      timestamp(start + 60 + random() % 1800), repository, 100'000 + index, random() % 3'600'000,
      jobs);
}

// The same bytes every time: a fixed seed and no library distributions.
const std::string& runsBody() {
  static const std::string body = [] {
    std::mt19937_64 random(20260302);
    std::string out = R"({"data":[)";
    for (int i = 0; i < kRuns; ++i) {
      if (i > 0) out += ',';
      out += runJSON(random, i);
    }
    out += "]}";
    return out;
  }();
  return body;
}

// The body as the client receives it: one buffer with the parser's padding behind it.
const std::shared_ptr<const zelk::api::ResponseBody>& receivedBody() {
  static const auto body = std::make_shared<const zelk::api::ResponseBody>(runsBody());
  return body;
}

// The parse alone, of the bytes where they lie, as the decoder parses them.
void BM_SimdjsonDOMParse(benchmark::State& state) {
  const zelk::api::ResponseBody& body = *receivedBody();
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(body.data(), body.size(), false).get(root) != simdjson::SUCCESS) {
      state.SkipWithError("parse failed");
      return;
    }
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

using RunsResult = zelk::Result<std::vector<zelk::domain::PipelineRun>>;

bool decodedAll(const RunsResult& runs) { return runs && runs->size() == kRuns; }

// Decoding into the caller's records; freeing them is the owner's business (the dashboard
// keeps a list for a whole refresh interval), so it happens outside the timed region.
void BM_DecodeRuns(benchmark::State& state) {
  const std::shared_ptr<const zelk::api::ResponseBody>& body = receivedBody();
  for (auto _ : state) {
    RunsResult runs = zelk::api::decode<std::vector<zelk::domain::PipelineRun>>(body);
    if (!decodedAll(runs)) {
      state.SkipWithError("decode failed");
      return;
    }
    benchmark::DoNotOptimize(runs);
    state.PauseTiming();
    runs = RunsResult{};
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body->size()));
}

// The same with the previous list freed inside the loop: the cost of one refresh that
// replaces a list.
void BM_DecodeAndFreeRuns(benchmark::State& state) {
  const std::shared_ptr<const zelk::api::ResponseBody>& body = receivedBody();
  for (auto _ : state) {
    RunsResult runs = zelk::api::decode<std::vector<zelk::domain::PipelineRun>>(body);
    if (!decodedAll(runs)) {
      state.SkipWithError("decode failed");
      return;
    }
    benchmark::DoNotOptimize(runs);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body->size()));
}

// Copying an already decoded list: what a decoder into these records costs beyond the JSON
// walk (the list, the jobs' lists, the texts that own their bytes).
void BM_CopyDecodedRuns(benchmark::State& state) {
  const std::shared_ptr<const zelk::api::ResponseBody>& body = receivedBody();
  const RunsResult decoded = zelk::api::decode<std::vector<zelk::domain::PipelineRun>>(body);
  if (!decodedAll(decoded)) {
    state.SkipWithError("decode failed");
    return;
  }
  for (auto _ : state) {
    std::vector<zelk::domain::PipelineRun> copy = *decoded;
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    copy = {};
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body->size()));
}

BENCHMARK(BM_SimdjsonDOMParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndFreeRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyDecodedRuns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
