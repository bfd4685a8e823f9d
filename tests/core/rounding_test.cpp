#include "core/rounding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelk {
namespace {

class RoundToInt64Test : public testing::TestWithParam<double> {};

TEST_P(RoundToInt64Test, RoundsAsTheMathsLibraryDoes) {
  const double x = GetParam();
  const std::optional<std::int64_t> rounded = RoundToInt64(x);
  ASSERT_TRUE(rounded.has_value()) << x;
  EXPECT_EQ(*rounded, std::llround(x)) << x;
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundToInt64Test,
    testing::Values(0.0, -0.0, 0.49999999999999994, 0.5, 1.5, 2.5, -0.5, -1.5, -2.4999, 2.5000001,
                    1e-300, 3000.4, 3000.5, -3000.5, 4503599627370495.5, 4503599627370497.0,
                    9007199254740993.0, 9223372036854774784.0, -9223372036854775808.0,
                    std::nextafter(0.5, 0.0), std::nextafter(-0.5, 0.0)));

TEST(RoundToInt64, IsEmptyWhenNotANumberOrBeyond64Bits) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  for (const double x : {std::numeric_limits<double>::quiet_NaN(), kInfinity, -kInfinity,
                         9223372036854775808.0, -9223372036854777856.0, 1e300, -1e300}) {
    EXPECT_FALSE(RoundToInt64(x).has_value()) << x;
  }
}

}  // namespace
}  // namespace zelk
