// The real `zelk dashboard` in a pseudo-terminal read by a terminal emulator, against the
// in-process mock service, with its own HOME and configuration (refresh every 2 seconds).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/pty_terminal.hpp"
#include "support/run_builder.hpp"
#include "support/runs_answer.hpp"
#include "support/scoped_env.hpp"
#include "tools/mock/mock_server.hpp"

namespace zelk::dashboard::e2e {

using namespace std::chrono_literals;
using zelk::testing::ExitStatus;
using zelk::testing::PtyCommand;
using zelk::testing::PtyTerminal;
using zelk::testing::RunBuilder;
using zelk::testing::TempDir;

// A key that must never show on screen or in any output.
inline constexpr const char* kSecretKey = "zk_e2e_secret_4f1c";

inline std::vector<domain::PipelineRun> threeRuns() {
  return {RunBuilder("101").Status("success").UpdatedAgo(5min, Now()).Repository("acme/web"),
          RunBuilder("102").Status("failure").UpdatedAgo(20min, Now()).Repository("acme/api"),
          RunBuilder("103").Status("running").UpdatedAgo(1min, Now()).Repository("acme/docs")};
}

class DashboardE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start().has_value());
    server_.SetFixture("/v1/runs", 200, testing::runsBody(threeRuns()));
    writeConfig(fmt::format("api_url: {}\napi_key: {}\nrefresh_interval: 2\n", server_.BaseURL(),
                            kSecretKey));
  }

  void writeConfig(const std::string& text) {
    std::filesystem::create_directories(home_.Path() / "config" / "zelk");
    std::ofstream(home_.Path() / "config" / "zelk" / "config.yaml") << text;
  }

  PtyCommand command(std::vector<std::string> args, int rows = 24, int cols = 100) const {
    return PtyCommand{.Program = ZELK_BINARY,
                      .Args = std::move(args),
                      .Env = {"HOME=" + home_.Path().string(),
                              "XDG_CONFIG_HOME=" + (home_.Path() / "config").string(),
                              "ZELK_API_KEY=", "NO_COLOR=", "CLICOLOR_FORCE="},
                      .Rows = rows,
                      .Cols = cols};
  }

  // Starts `zelk dashboard` and waits until the answer of the first fetch is on screen.
  std::unique_ptr<PtyTerminal> startDashboard(int rows = 24, int cols = 100) {
    std::string error;
    auto term = PtyTerminal::Start(command({"dashboard"}, rows, cols), &error);
    EXPECT_TRUE(term) << error;
    if (term) {
      EXPECT_TRUE(term->WaitUntil([](PtyTerminal& t) {
        return t.Shows("Total: ") && !t.Shows("(refreshing...)");
      })) << term->Screen();
    }
    return term;
  }

  std::vector<std::string> targetsOf(std::string_view prefix) const {
    std::vector<std::string> targets;
    for (const mock::Request& r : server_.Requests()) {
      if (r.Target.starts_with(prefix)) targets.push_back(r.Target);
    }
    return targets;
  }

  // Idle connections stay open well past a refresh, as the service keeps them.
  mock::Server server_{mock::Options{.Key = kSecretKey, .KeepAlive = 30s}};
  TempDir home_;
};

// Whether the terminal is back as it was: normal screen, cursor shown, line modes restored.
inline void expectRestored(PtyTerminal& term) {
  EXPECT_FALSE(term.AltScreen());
  EXPECT_TRUE(term.CursorVisible());
  constexpr tcflag_t lineModes = ECHO | ICANON | ISIG | IEXTEN;
  EXPECT_EQ(term.Modes().c_lflag & lineModes, term.InitialModes().c_lflag & lineModes);
  EXPECT_EQ(term.Modes().c_oflag & OPOST, term.InitialModes().c_oflag & OPOST);
}

}  // namespace zelk::dashboard::e2e
