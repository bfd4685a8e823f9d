#include "platform/environment.hpp"

#include <gtest/gtest.h>

namespace zelk::platform {
namespace {

// ZELK_TEST_NON_ASCII is set by ctest, as a user's environment reaches zelk: on Windows it
// arrives as UTF-16 and must come out as the same UTF-8.
TEST(EnvironmentValue, ReadsNonAsciiTextAsUtf8) {
  EXPECT_EQ(EnvironmentValue("ZELK_TEST_NON_ASCII"), "C:\\Users\\Zoë\\日本 😀");
}

TEST(EnvironmentValue, IsNothingWhenUnset) {
  EXPECT_EQ(EnvironmentValue("ZELK_TEST_NEVER_SET_ANYWHERE"), std::nullopt);
}

}  // namespace
}  // namespace zelk::platform
