// What tests/support/private_keyring, the launcher of the keyring tests, left for the test
// program: whether it runs in a session bus and a keyring of its own.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace zelk::testing {

// Why this program has no private keyring to test against, or nothing when it has one.
inline std::optional<std::string> NoPrivateKeyring() {
  const char* keyring = std::getenv("ZELK_TEST_KEYRING");
  if (keyring == nullptr) return "run through ctest, which starts a private keyring for each test";
  if (std::string_view(keyring) != "running") return "no keyring to test: " + std::string(keyring);
  return std::nullopt;
}

}  // namespace zelk::testing
