// Rounding to whole numbers without the maths library: its two rounding functions were all
// that zelk took from it, and loading a shared library costs every start of the program.
#pragma once

#include <cstdint>
#include <optional>

namespace zelk {

// `x` rounded to the nearest integer, halves away from zero (as std::llround does); empty
// when `x` is not a number or the result does not fit in 64 bits.
std::optional<std::int64_t> RoundToInt64(double x);

}  // namespace zelk
