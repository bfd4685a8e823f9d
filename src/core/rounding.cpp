#include "core/rounding.hpp"

#include <cmath>

namespace zelk {

std::optional<std::int64_t> RoundToInt64(double x) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // Every double from 2^52 on is a whole number already, so nothing below 2^63 rounds up to it.
  if (std::isnan(x) || x >= kLimit || x < -kLimit) return std::nullopt;
  const auto whole = static_cast<std::int64_t>(x);  // towards zero
  // Exact: `x` and `whole` differ by less than one and share their sign.
  const double rest = x - static_cast<double>(whole);
  if (rest >= 0.5) return whole + 1;
  if (rest <= -0.5) return whole - 1;
  return whole;
}

}  // namespace zelk
