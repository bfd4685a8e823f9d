// What the dashboard's unit tests share: a client talking real HTTP to the in-process mock
// service, messages and keys fed at a fixed clock, and a way to see what a command
// asks of the terminal loop (timers, quit) and what its worker part answers.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <any>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/client.hpp"
#include "dashboard/history.hpp"
#include "dashboard/messages.hpp"
#include "dashboard/model.hpp"
#include "domain/run.hpp"
#include "support/run_builder.hpp"
#include "support/runs_answer.hpp"
#include "support/styled_text.hpp"
#include "term/message.hpp"
#include "tools/mock/mock_server.hpp"

namespace zelk::dashboard::testing {

using namespace std::chrono_literals;
using zelk::testing::kColor;
using zelk::testing::kNoColor;

inline domain::RunList listOf(std::vector<domain::PipelineRun> runs) {
  return std::make_shared<const std::vector<domain::PipelineRun>>(std::move(runs));
}

// The lines of a screen's text, without their line breaks.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

inline std::vector<std::string> keysOf(const RunHistory& history) {
  std::vector<std::string> keys;
  for (const domain::PipelineRun& run : history.Runs()) keys.push_back(run.Key());
  return keys;
}

// Runs whose repository names tell them apart on screen: repo-1, repo-2, ...
inline std::vector<domain::PipelineRun> namedRuns(int count) {
  std::vector<domain::PipelineRun> runs;
  for (int i = 1; i <= count; ++i) {
    runs.push_back(RunBuilder(std::to_string(i))
                       .Status("success")
                       .UpdatedAgo(5min)
                       .Repository("repo-" + std::to_string(i)));
  }
  return runs;
}

inline fetchRunsMsg fetched(std::vector<domain::PipelineRun> runs) {
  return fetchRunsMsg{.runs = listOf(std::move(runs))};
}

inline fetchRunsMsg fetchFailed(std::string text) {
  return fetchRunsMsg{.runs = listOf({}), .err = Error(std::move(text))};
}

// The model's state in one line, so a test can tell whether anything changed.
inline std::string describe(const Model& m) {
  return fmt::format(
      "view={} idx={} size={}x{} countdown={} loading={} ready={} err={} runs={} "
      "history={} dora={} costs={} perf={}",
      static_cast<int>(m.currentView), m.selectedIdx, m.width, m.height, m.countdown, m.loading,
      m.ready, m.err ? m.err->Text() : "-", m.runs->size(), m.runHistory->size(),
      m.doraMetrics != nullptr, m.costMetrics != nullptr, m.perfMetrics != nullptr);
}

// Feeds messages in order at kNow, dropping the commands.
inline Model feed(Model model, const std::vector<term::Msg>& msgs) {
  for (const term::Msg& msg : msgs) model = model.Update(msg, kNow).first;
  return model;
}

inline Model press(Model model, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) model = model.Update(term::KeyMsg{key}, kNow).first;
  return model;
}

// What a command amounts to: instructions to the loop are counted, the worker commands are
// run to completion (real requests) and their answers kept.
struct Effects {
  int timers = 0;
  bool quit = false;
  std::vector<term::Msg> answers;

  template <class T>
  int count() const {
    int n = 0;
    for (const term::Msg& msg : answers) n += std::any_cast<T>(&msg) != nullptr ? 1 : 0;
    return n;
  }
};

inline void collect(const term::Cmd& cmd, Effects& effects) {
  if (!cmd) return;
  term::Msg msg = cmd();
  if (const auto* batch = std::any_cast<term::BatchMsg>(&msg)) {
    for (const term::Cmd& inner : batch->Cmds) collect(inner, effects);
  } else if (std::any_cast<term::TimerMsg>(&msg) != nullptr) {
    ++effects.timers;
  } else if (std::any_cast<term::QuitMsg>(&msg) != nullptr) {
    effects.quit = true;
  } else {
    effects.answers.push_back(std::move(msg));
  }
}

inline Effects effectsOf(const term::Cmd& cmd) {
  Effects effects;
  collect(cmd, effects);
  return effects;
}

// An `xdg-open` of our own, first on PATH while the object lives, that appends its argument,
// its session id and where its standard streams point to a log, so tests can see what was
// opened and how without starting a browser.
class FakeOpener {
 public:
  FakeOpener() {
    char pattern[] = "/tmp/zelk-opener-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    log_ = dir_ + "/log";
    const std::string script = dir_ + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                             "read -r stat < /proc/$$/stat\n"
                             "set -- \"$1\" $stat\n"
                             "echo \"$1 sid=$7 in=$(readlink /proc/$$/fd/0) "
                             "out=$(readlink /proc/$$/fd/1) err=$(readlink /proc/$$/fd/2)\" "
                             ">> \"" +
                                 log_ + "\"\n";
    ::chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    ::setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
  }
  ~FakeOpener() {
    ::setenv("PATH", oldPath_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }

  // The log's lines once it has `count` of them, or what it has after five seconds.
  std::vector<std::string> waitForLines(std::size_t count) const {
    std::vector<std::string> lines;
    for (auto deadline = std::chrono::steady_clock::now() + 5s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(10ms)) {
      lines.clear();
      std::ifstream in(log_);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= count) break;
    }
    return lines;
  }

  // The URLs opened so far, once `count` have been.
  std::vector<std::string> waitForURLs(std::size_t count) const {
    std::vector<std::string> urls;
    for (const std::string& line : waitForLines(count))
      urls.push_back(line.substr(0, line.find(' ')));
    return urls;
  }

 private:
  std::string dir_;
  std::string log_;
  std::string oldPath_;
};

// A dashboard whose client talks to a fresh in-process mock service; colour off so that
// screens compare as plain text.
class DashboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start().has_value());
    client = std::make_shared<const api::Client>(
        api::Client::New(server.BaseURL(), std::string(mock::DefaultKey)));
  }

  // New with a 15-second interval, sized 120x40 unless told otherwise.
  Model readyModel(std::int64_t width = 120, std::int64_t height = 40) const {
    return feed(New(client, 15s), {term::WindowSizeMsg{width, height}});
  }

  std::vector<std::string> requestTargets() const {
    std::vector<std::string> targets;
    for (const mock::Request& request : server.Requests()) targets.push_back(request.Target);
    return targets;
  }

  mock::Server server;
  std::shared_ptr<const api::Client> client;
};

}  // namespace zelk::dashboard::testing
