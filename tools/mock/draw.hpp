// Deterministic random draws keyed by (seed, stream, index): any run or repository can be
// generated on its own, in any order, and comes out the same every time.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

namespace zelk::mock {

class Draw {
 public:
  Draw(std::uint64_t seed, std::uint64_t stream, std::uint64_t index)
      : state_(mix(mix(seed) ^ mix(stream + 0x51ed27f1a3c0b5e9ULL) ^
                   (index * 0x9e3779b97f4a7c15ULL))) {}

  std::uint64_t Next() {
    state_ += 0x9e3779b97f4a7c15ULL;
    return mix(state_);
  }

  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  // Uniform in [low, high], both included.
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }

  bool Chance(double probability) { return Unit() < probability; }

  // A factor around 1 whose logarithm is roughly normal with the given spread: durations
  // that vary the way build times do, with a longer tail upwards.
  double Spread(double sigma) {
    double sum = Unit() + Unit() + Unit() + Unit() - 2.0;  // mean 0, variance 1/3
    return std::exp(sum * sigma * 1.7320508);
  }

  template <class T>
  const T& Pick(std::span<const T> choices) {
    return choices[Next() % choices.size()];
  }

 private:
  static std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  std::uint64_t state_;
};

// A stable 64-bit hash of a text (FNV-1a), for keying draws by names; unlike std::hash it
// is the same on every platform and build.
inline std::uint64_t HashText(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace zelk::mock
