// The real zelk against the in-process mock service, with a HOME and a configuration of the
// test's own that point at it: nothing of the user's is read or written.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mock/mock_server.hpp"
#include "support/pty_terminal.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"

namespace zelk::e2e {

class ServiceFixture : public ::testing::Test {
 protected:
  explicit ServiceFixture(mock::Options options = {}) : server_(std::move(options)) {}

  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    std::filesystem::create_directories(home_.Path() / "xdg" / "zelk");
    std::ofstream(home_.Path() / "xdg" / "zelk" / "config.yaml")
        << "api_url: " << server_.BaseURL() << "\napi_key: " << mock::DefaultKey << "\n";
  }

  // HOME and XDG_CONFIG_HOME as "NAME=value" entries, for a program in a pseudo-terminal.
  std::vector<std::string> homeEntries() const {
    return {"HOME=" + home_.Path().string(), "XDG_CONFIG_HOME=" + (home_.Path() / "xdg").string()};
  }

  // `zelk <args>` in `workDir` (the test's own when empty), in a pipe.
  testing::ProgramResult zelk(const std::vector<std::string>& args,
                              const std::string& workDir = "") {
    return testing::RunProgram(
        ZELK_BINARY, args,
        {{"HOME", home_.Path().string()}, {"XDG_CONFIG_HOME", (home_.Path() / "xdg").string()}}, "",
        std::chrono::seconds(30), workDir);
  }

  // `zelk <args>` in a pseudo-terminal of `rows` rows and `cols` columns; null (and the test
  // failed) when it could not start.
  std::unique_ptr<testing::PtyTerminal> startInTerminal(std::vector<std::string> args,
                                                        int rows = 24, int cols = 80) {
    std::string error;
    auto terminal = testing::PtyTerminal::Start({.Program = ZELK_BINARY,
                                                 .Args = std::move(args),
                                                 .Env = homeEntries(),
                                                 .InheritEnv = false,
                                                 .Rows = rows,
                                                 .Cols = cols},
                                                &error);
    EXPECT_NE(terminal, nullptr) << error;
    return terminal;
  }

  // Presses ctrl+c in a watch: it ends with status 130 and gives back the cursor and line
  // wrapping that its frame took.
  static void expectInterruptRestores(testing::PtyTerminal& terminal) {
    terminal.Send("\x03");
    const auto exit = terminal.WaitExit();
    ASSERT_TRUE(exit.has_value()) << terminal.Screen();
    EXPECT_TRUE(exit->Exited) << "killed by signal " << exit->Signal;
    EXPECT_EQ(exit->Code, 130);
    EXPECT_TRUE(terminal.CursorVisible());
    EXPECT_TRUE(terminal.Output().ends_with("\x1b[?7h\x1b[?25h")) << "line wrapping is back";
  }

  testing::TempDir home_;
  mock::Server server_;
};

}  // namespace zelk::e2e
