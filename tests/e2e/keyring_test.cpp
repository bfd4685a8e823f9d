// The real zelk binary with the Secret Service of a GNOME Keyring of each test's own (which
// tests/support/private_keyring starts, unlocks and tears down), and without any session bus:
// where the key is found, what logout removes, and that only a command that needs a key loads
// the keyring's library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "mock/mock_server.hpp"
#include "platform/credential_store.hpp"
#include "support/private_keyring.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"

namespace zelk::e2e {
namespace {

using testing::ProgramResult;
using testing::RunProgram;

constexpr std::string_view kNoKey = "no API key configured. Run 'zelk login' or set ZELK_API_KEY";

class KeyringE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto missing = testing::NoPrivateKeyring()) GTEST_SKIP() << *missing;
    ASSERT_TRUE(server_.Start());
    server_.SetFixture("/v1/repos", 200, R"({"data":[{"name":"acme/web","provider":"github"}]})");
    std::filesystem::create_directories(configFile().parent_path());
    std::ofstream(configFile()) << "api_url: " << server_.BaseURL() << "\n";
  }

  std::filesystem::path configFile() const { return home_.Path() / "xdg" / "zelk" / "config.yaml"; }

  // zelk in the test's session, whose bus leads to the private keyring.
  ProgramResult zelk(const std::vector<std::string>& args,
                     std::map<std::string, std::string> env = {}) {
    env.try_emplace("DBUS_SESSION_BUS_ADDRESS", std::getenv("DBUS_SESSION_BUS_ADDRESS"));
    return zelkWithoutSession(args, std::move(env));
  }

  // zelk as on a machine with no session bus at all (a CI machine, SSH without a session).
  ProgramResult zelkWithoutSession(const std::vector<std::string>& args,
                                   std::map<std::string, std::string> env = {}) {
    env.try_emplace("HOME", home_.Path().string());
    env.try_emplace("XDG_CONFIG_HOME", (home_.Path() / "xdg").string());
    return RunProgram(ZELK_BINARY, args, std::move(env));
  }

  testing::TempDir home_;
  mock::Server server_;
};

TEST_F(KeyringE2ETest, DataCommandsUseTheKeyringsKeyAndLogoutRemovesIt) {
  ASSERT_TRUE(platform::StoreKey(server_.BaseURL(), std::string(mock::DefaultKey)));
  ProgramResult repos = zelk({"repos"});
  EXPECT_EQ(repos.ExitCode, 0) << repos.Err;
  EXPECT_EQ(server_.Requests().back().Header("Authorization"),
            "Bearer " + std::string(mock::DefaultKey));

  ProgramResult logout = zelk({"logout"});
  EXPECT_EQ(logout.ExitCode, 0) << logout.Err;
  EXPECT_EQ(logout.Out,
            "Removed the API key for " + server_.BaseURL() + " from the system keyring\n");
  EXPECT_EQ(logout.Err, "");
  auto left = platform::StoredKey(server_.BaseURL());
  ASSERT_TRUE(left) << left.error().Text();
  EXPECT_EQ(*left, std::nullopt);

  // A keyring that answered and holds nothing: the error as it always was.
  repos = zelk({"repos"});
  EXPECT_EQ(repos.ExitCode, 1);
  EXPECT_EQ(repos.Out, "");
  EXPECT_EQ(repos.Err, std::string(kNoKey) + "\n");
  for (const std::string& text : {logout.Out, logout.Err, repos.Out, repos.Err}) {
    EXPECT_EQ(text.find(mock::DefaultKey), std::string::npos) << text;
  }
}

TEST_F(KeyringE2ETest, WithoutASessionBusTheFileStillWorksAndTheErrorsSayWhy) {
  ProgramResult repos = zelkWithoutSession({"repos"});
  EXPECT_EQ(repos.ExitCode, 1);
  EXPECT_EQ(repos.Out, "");
  EXPECT_EQ(repos.Err, std::string(kNoKey) +
                           " (system keyring unavailable: Cannot autolaunch D-Bus without X11 "
                           "$DISPLAY)\n");

  std::ofstream(configFile()) << "api_url: " << server_.BaseURL()
                              << "\napi_key: " << mock::DefaultKey << "\n";
  repos = zelkWithoutSession({"repos"});
  EXPECT_EQ(repos.ExitCode, 0) << "an unreachable keyring is no error when the file has a key: "
                               << repos.Err;
  EXPECT_EQ(repos.Err, "");

  ProgramResult logout = zelkWithoutSession({"logout"});
  EXPECT_EQ(logout.ExitCode, 0) << logout.Err;
  EXPECT_EQ(logout.Out, "Removed the API key for " + server_.BaseURL() + " from " +
                            configFile().string() + "\n");
  EXPECT_EQ(logout.Err,
            "warning: system keyring unavailable (Cannot autolaunch D-Bus without X11 $DISPLAY); "
            "any key stored there is left in place\n");
}

TEST_F(KeyringE2ETest, OnlyCommandsThatNeedAKeyLoadTheKeyringsLibrary) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    bool loadsLibsecret;
  };
  for (const Case& c : {Case{{"--version"}, {}, false}, Case{{"help"}, {}, false},
                        Case{{"completion", "bash"}, {}, false},
                        Case{{"repos"}, {{"ZELK_API_KEY", std::string(mock::DefaultKey)}}, false},
                        Case{{"repos"}, {}, true}, Case{{"logout"}, {}, true}}) {
    SCOPED_TRACE(c.args.front() + (c.env.empty() ? "" : " with ZELK_API_KEY"));
    std::map<std::string, std::string> env = c.env;
    // The dynamic loader names on stderr every library it loads.
    env.emplace("LD_DEBUG", "libs");
    const ProgramResult result = zelk(c.args, env);
    EXPECT_EQ(result.Err.find("libsecret") != std::string::npos, c.loadsLibsecret);
  }
}

}  // namespace
}  // namespace zelk::e2e
