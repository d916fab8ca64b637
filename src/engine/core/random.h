// The one seedable random source that every game draw uses, so a seed makes a run reproducible.
#pragma once
#include <cstdint>
#include <random>

namespace tr {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Integer in [minInclusive, maxExclusive); answers minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [min, max], both ends included.
  static float Range(float min, float max);
  // Float in [0, 1].
  static float Value();
  static std::mt19937_64& Engine();
};

}  // namespace tr
