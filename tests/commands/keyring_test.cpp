// Login, the data commands and logout against a real Secret Service: a GNOME Keyring of each
// test's own, which tests/support/private_keyring starts, unlocks and tears down around it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "commands/cli_names.hpp"
#include "commands/login.hpp"
#include "config/config.hpp"
#include "in_process.hpp"
#include "mock/mock_server.hpp"
#include "platform/credential_store.hpp"
#include "support/private_keyring.hpp"

namespace zelk::commands {

namespace {

constexpr std::string_view kKey = "zk_live_4f9a2c";
constexpr std::string_view kNoKey = "no API key configured. Run 'zelk login' or set ZELK_API_KEY";

// Each test starts with a running service that accepts kKey and a configuration file that names
// the service but holds no key. Keys are stored per address, so the address in that file decides
// which keyring entry a command reads or removes.
class KeyringTest : public InProcessTest {
 protected:
  void SetUp() override {
    // Comes first because GTEST_SKIP returns from SetUp and the test body is then not run: without
    // a private keyring, no test here gets as far as storing or locking anything.
    if (auto missing = testing::NoPrivateKeyring()) GTEST_SKIP() << *missing;
    InProcessTest::SetUp();
    server_.SetKey(std::string(kKey));
    ASSERT_TRUE(server_.Start());
    writeConfig(server_.BaseURL(), "");
  }

  // Replaces the whole file. The key is quoted so that an empty one is an empty string in YAML,
  // not a null. The interval of 30 differs from the 15 that a fresh login writes, so finding 30
  // afterwards shows that the user's setting was kept.
  void writeConfig(const std::string& address, const std::string& key) {
    std::filesystem::create_directories(configFile().parent_path());
    std::ofstream(configFile()) << "api_url: " << address << "\napi_key: \"" << key
                                << "\"\nrefresh_interval: 30\n";
  }

  // Calls runLogin directly so that a test can choose the storage. The line break is added here
  // because login reports end of input for a line without one.
  Outcome login(std::string_view key, config::KeyStorage storage) {
    std::istringstream in(std::string(key) + "\n");
    std::ostringstream out;
    std::ostringstream err;
    IO io{.In = in, .Out = out, .Err = err};
    auto result = runLogin(io, server_.BaseURL(), storage);
    return {out.str(), err.str(), result ? "" : result.error().Text(), result.has_value()};
  }

  // The key that `zelk repos` sent, from the bearer header of its request.
  std::string keySentByRepos() {
    // A login checks its key with a request too, so earlier requests are dropped before exactly
    // one is expected. The text returned on failure starts with a parenthesis and can't equal a
    // bearer header, so a failed comparison shows the command's error.
    server_.ClearRequests();
    Outcome outcome = run({"repos"});
    const auto requests = server_.Requests();
    if (requests.size() != 1) return "(no request: " + outcome.Error + ")";
    return requests.front().Header("Authorization");
  }

  // Two kinds of absence meet here: a keyring that can't be read and one that holds no key both
  // return nullopt. The EXPECT marks the first as a failure, so a test that expects nullopt can't
  // pass on a read error.
  static std::optional<std::string> stored(const std::string& address) {
    auto key = platform::StoredKey(address);
    EXPECT_TRUE(key) << key.error().Text();
    return key ? *key : std::nullopt;
  }

  // Locks every collection, as the user's "lock keyring" does; only a prompt could unlock it.
  static void lockKeyring() {
    // With --print-reply, dbus-send waits for the service's answer, so the lock request has been
    // handled before the test goes on.
    ASSERT_EQ(std::system("dbus-send --session --print-reply --dest=org.freedesktop.secrets "
                          "/org/freedesktop/secrets org.freedesktop.Secret.Service.Lock "
                          "array:objpath:/org/freedesktop/secrets/collection/login >/dev/null"),
              0);
  }

  mock::Server server_;
};

TEST_F(KeyringTest, LoginKeepsTheKeyInTheKeyringAndNotInTheFile) {
  Outcome outcome = login(kKey, config::KeyStorage::SystemStoreFirst);
  ASSERT_TRUE(outcome.Ok) << outcome.Error;
  EXPECT_EQ(outcome.Out,
            "Enter your API key: Authenticated successfully. Key saved in the "
            "system keyring; config saved to " +
                config::Path() + "\n");
  EXPECT_EQ(outcome.Err, "");
  EXPECT_EQ(configText(),
            "api_url: " + server_.BaseURL() + "\napi_key: \"\"\nrefresh_interval: 30\n");
  EXPECT_EQ(stored(server_.BaseURL()), kKey);
  // The file's key is empty and the environment has none, so this header can only come from the
  // keyring.
  EXPECT_EQ(keySentByRepos(), "Bearer " + std::string(kKey));
}

TEST_F(KeyringTest, InsecureStorageWritesTheFileAndLeavesTheKeyringAlone) {
  Outcome outcome = login(kKey, config::KeyStorage::FileOnly);
  ASSERT_TRUE(outcome.Ok) << outcome.Error;
  EXPECT_EQ(outcome.Out, "Enter your API key: Authenticated successfully. Config saved to " +
                             config::Path() + "\n");
  EXPECT_EQ(outcome.Err, "") << "the user chose the file: nothing to warn about";
  EXPECT_EQ(configText(), "api_url: " + server_.BaseURL() + "\napi_key: " + std::string(kKey) +
                              "\nrefresh_interval: 30\n");
  EXPECT_EQ(stored(server_.BaseURL()), std::nullopt);
}

TEST_F(KeyringTest, TheEnvironmentComesFirstThenTheFileThenTheKeyring) {
  // Sources are added from the weakest to the strongest and none is removed, so each step shows
  // the new one overriding those below it. The service accepts none of these keys, but the test
  // needs only the header that was sent, not a successful command.
  ASSERT_TRUE(platform::StoreKey(server_.BaseURL(), "zk_from_keyring"));
  EXPECT_EQ(keySentByRepos(), "Bearer zk_from_keyring");
  writeConfig(server_.BaseURL(), "zk_from_file");
  EXPECT_EQ(keySentByRepos(), "Bearer zk_from_file") << "older files keep working";
  env_.Set("ZELK_API_KEY", "zk_from_environment");
  EXPECT_EQ(keySentByRepos(), "Bearer zk_from_environment");
}

TEST_F(KeyringTest, TwoAddressesKeepTwoKeys) {
  // Two names of the same local service are two addresses to the keyring.
  const std::string first = server_.BaseURL();
  const std::string second = "http://localhost:" + first.substr(first.rfind(':') + 1);
  server_.SetKey("zk_first");
  ASSERT_TRUE(login("zk_first", config::KeyStorage::SystemStoreFirst).Ok);
  // Login stores the key under the configured address, so the file has to name the second address
  // before the second login. Its empty key also keeps the file from hiding the keyring's entry.
  writeConfig(second, "");
  server_.SetKey("zk_second");
  ASSERT_TRUE(login("zk_second", config::KeyStorage::SystemStoreFirst).Ok);
  EXPECT_EQ(keySentByRepos(), "Bearer zk_second");
  writeConfig(first, "");
  EXPECT_EQ(keySentByRepos(), "Bearer zk_first");

  // The file names the first address at this point, so that is the key logout removes.
  Outcome logout = run({"logout"});
  ASSERT_TRUE(logout.Ok) << logout.Error;
  EXPECT_EQ(logout.Out, "Removed the API key for " + first + " from the system keyring\n");
  EXPECT_EQ(stored(first), std::nullopt);
  EXPECT_EQ(stored(second), "zk_second") << "only the configured address's key goes";
}

TEST_F(KeyringTest, LogoutRemovesTheKeyFromTheKeyringAndTheFile) {
  ASSERT_TRUE(platform::StoreKey(server_.BaseURL(), "zk_from_keyring"));
  // The two copies differ on purpose: logout has to clear both places, whatever each holds, and
  // name both in its message.
  writeConfig(server_.BaseURL(), "zk_from_file");
  Outcome logout = run({"logout"});
  ASSERT_TRUE(logout.Ok) << logout.Error;
  EXPECT_EQ(logout.Out, "Removed the API key for " + server_.BaseURL() +
                            " from the system keyring and from " + config::Path() + "\n");
  EXPECT_EQ(logout.Err, "");
  EXPECT_EQ(configText(),
            "api_url: " + server_.BaseURL() + "\napi_key: \"\"\nrefresh_interval: 30\n");
  EXPECT_EQ(stored(server_.BaseURL()), std::nullopt);

  // Nothing left anywhere: no error, and the reachable keyring adds nothing to the message.
  logout = run({"logout"});
  ASSERT_TRUE(logout.Ok) << logout.Error;
  EXPECT_EQ(logout.Out, "No API key stored for " + server_.BaseURL() + "\n");
  EXPECT_EQ(run({"repos"}).Error, kNoKey);
}

TEST_F(KeyringTest, ALockedKeyringIsNeverUnlockedBehindTheUsersBack) {
  // The key is stored before the lock, because a locked keyring takes no new key without a prompt.
  ASSERT_TRUE(platform::StoreKey(server_.BaseURL(), "zk_locked_away"));
  lockKeyring();
  EXPECT_EQ(run({"repos"}).Error,
            std::string(kNoKey) +
                " (system keyring unavailable: the keyring that holds the key is locked)");

  // Login falls back to the file, says so, and the key it saved there is used.
  Outcome outcome = login(kKey, config::KeyStorage::SystemStoreFirst);
  ASSERT_TRUE(outcome.Ok) << outcome.Error;
  EXPECT_EQ(outcome.Err,
            "warning: no system keyring available; the key is stored in plain text in " +
                config::Path() + "\n");
  EXPECT_EQ(outcome.Out, "Enter your API key: Authenticated successfully. Config saved to " +
                             config::Path() + "\n");
  // The keyring is still locked, so this key comes from the file that login fell back to.
  EXPECT_EQ(keySentByRepos(), "Bearer " + std::string(kKey));

  // Logout clears the file and says that the keyring's copy is still there.
  Outcome logout = run({"logout"});
  ASSERT_TRUE(logout.Ok) << logout.Error;
  EXPECT_EQ(logout.Out,
            "Removed the API key for " + server_.BaseURL() + " from " + config::Path() + "\n");
  EXPECT_EQ(logout.Err,
            "warning: system keyring unavailable (the keyring that holds the key is locked); any "
            "key stored there is left in place\n");
  // Neither the key in the locked keyring nor the one just typed may appear in what login and
  // logout print.
  for (const std::string& text : {outcome.Out, outcome.Err, logout.Out, logout.Err}) {
    EXPECT_EQ(text.find("zk_locked_away"), std::string::npos) << text;
    EXPECT_EQ(text.find(kKey), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace zelk::commands
