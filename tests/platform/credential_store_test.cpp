// The system's credential store against the real one: on Linux a GNOME Keyring of the test's
// own (tests/support/private_keyring starts one for each test), on Windows the Credential
// Manager under wine.
#include "platform/credential_store.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/private_keyring.hpp"

namespace zelk::platform {
namespace {

class CredentialStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef _WIN32
    if (auto missing = testing::NoPrivateKeyring()) GTEST_SKIP() << *missing;
#endif
  }

  void TearDown() override {
    for (const std::string& used : addresses_) (void)ForgetKey(used);
  }

  // An address of this run alone: wine keeps its store from one run to the next.
  std::string address(const std::string& host) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    addresses_.push_back("https://" + host + ".test:" + std::to_string(now % 65536));
    return addresses_.back();
  }

  std::vector<std::string> addresses_;
};

std::optional<std::string> read(const std::string& address) {
  auto key = StoredKey(address);
  EXPECT_TRUE(key) << key.error().Text();
  return key ? *key : std::nullopt;
}

TEST_F(CredentialStoreTest, StoresReadsAndForgetsAKey) {
  const std::string api = address("api");
  EXPECT_EQ(read(api), std::nullopt);
  ASSERT_TRUE(StoreKey(api, "zk_live_4f9a2c"));
  EXPECT_EQ(read(api), "zk_live_4f9a2c");
  auto forgotten = ForgetKey(api);
  ASSERT_TRUE(forgotten) << forgotten.error().Text();
  EXPECT_TRUE(*forgotten);
  EXPECT_EQ(read(api), std::nullopt);
  forgotten = ForgetKey(api);
  ASSERT_TRUE(forgotten) << forgotten.error().Text();
  EXPECT_FALSE(*forgotten) << "nothing left to remove";
}

TEST_F(CredentialStoreTest, StoringAgainReplacesTheKey) {
  const std::string api = address("api");
  ASSERT_TRUE(StoreKey(api, "zk_first"));
  ASSERT_TRUE(StoreKey(api, "zk_second"));
  EXPECT_EQ(read(api), "zk_second");
  ASSERT_TRUE(ForgetKey(api));
  EXPECT_EQ(read(api), std::nullopt) << "one key per address, not a second beside the first";
}

TEST_F(CredentialStoreTest, TwoAddressesKeepTwoKeys) {
  const std::string production = address("api");
  const std::string staging = address("staging");
  // One address a prefix of the other: a lookup must match the whole address.
  const std::string longer = production + "/v2";
  addresses_.push_back(longer);
  ASSERT_TRUE(StoreKey(production, "zk_production"));
  ASSERT_TRUE(StoreKey(staging, "zk_staging"));
  EXPECT_EQ(read(production), "zk_production");
  EXPECT_EQ(read(staging), "zk_staging");
  EXPECT_EQ(read(longer), std::nullopt);
  ASSERT_TRUE(ForgetKey(production));
  EXPECT_EQ(read(production), std::nullopt);
  EXPECT_EQ(read(staging), "zk_staging");
}

}  // namespace
}  // namespace zelk::platform
