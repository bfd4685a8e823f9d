/*
 * Checks the rounding of doubles to 64-bit integers at halves, at the edges of double precision
 * and at both ends of the integer range, where the result must be empty instead of overflowing.
 */
#include "core/rounding.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zelk {
namespace {

struct Rounding {
  double x;
  std::int64_t expected;
};

class RoundToInt64Test : public testing::TestWithParam<Rounding> {};

// The expected values are written out rather than taken from std::llround: MinGW's rounds
// 0.49999999999999994 (the double just below a half) up to 1.
TEST_P(RoundToInt64Test, RoundsHalvesAwayFromZero) {
  const auto [x, expected] = GetParam();
  const std::optional<std::int64_t> rounded = RoundToInt64(x);
  ASSERT_TRUE(rounded.has_value()) << x;
  EXPECT_EQ(*rounded, expected) << x;
}

// 9007199254740993.0 has no double of its own and becomes ...992 before the call.
// 9223372036854774784.0 is the largest double below 2^63, and -2^63 is itself a valid result.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundToInt64Test,
    testing::Values(Rounding{0.0, 0}, Rounding{-0.0, 0}, Rounding{1e-300, 0},
                    Rounding{0.49999999999999994, 0}, Rounding{-0.49999999999999994, 0},
                    Rounding{0.5, 1}, Rounding{-0.5, -1}, Rounding{1.5, 2}, Rounding{2.5, 3},
                    Rounding{-2.5, -3}, Rounding{-2.4999, -2}, Rounding{2.5000001, 3},
                    Rounding{3000.4, 3000}, Rounding{3000.5, 3001},
                    Rounding{4503599627370495.5, 4503599627370496},
                    Rounding{9007199254740993.0, 9007199254740992},
                    Rounding{9223372036854774784.0, 9223372036854774784},
                    Rounding{-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()}));

// 2^63 is one more than the largest integer, and -9223372036854777856.0 is the next double below
// -2^63, so these are the nearest values to refuse.
TEST(RoundToInt64, IsEmptyWhenNotANumberOrBeyond64Bits) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  for (const double x : {std::numeric_limits<double>::quiet_NaN(), kInfinity, -kInfinity,
                         9223372036854775808.0, -9223372036854777856.0, 1e300, -1e300}) {
    EXPECT_FALSE(RoundToInt64(x).has_value()) << x;
  }
}

}  // namespace
}  // namespace zelk
