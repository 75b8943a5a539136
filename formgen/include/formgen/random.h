// Random: the generator's own pseudo-random source, so that a seed gives the same
// page on every machine and with every standard library (the std distributions are
// not specified bit for bit). xoshiro256** seeded through splitmix64; every derived
// value uses integer arithmetic or exactly rounded double operations.
//
// Draw every value in a statement of its own: C++ leaves the order in which function
// arguments and the operands of + are evaluated to the compiler, so two draws in one
// call or sum give different pages from different compilers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pelorin::formgen {

class Random {
 public:
  explicit Random(std::uint64_t seed);

  // The next 64 random bits.
  std::uint64_t Next();

  // A whole number in lo..hi, both inclusive; lo when hi < lo.
  std::int32_t Between(std::int32_t lo, std::int32_t hi);

  // A number in [0, 1) with 53 random bits.
  double Unit();

  // A number in [lo, hi).
  double Real(double lo, double hi) { return lo + (hi - lo) * Unit(); }

  // True with probability p.
  bool Chance(double p) { return Unit() < p; }

  // A new independent source derived from this one: parts of a page draw from their
  // own source, so that changing one part leaves the random choices of the others.
  Random Fork();

 private:
  std::uint64_t state_[4];
};

// One of `items` (which must not be empty), drawn from `random`.
template <typename T>
const T& PickFrom(std::span<const T> items, Random& random) {
  return items[static_cast<std::size_t>(random.Between(0, static_cast<std::int32_t>(items.size()) - 1))];
}

}  // namespace pelorin::formgen
