#include "engine/core/random.h"

namespace tr {

namespace {
std::mt19937_64& Gen() {
  static std::mt19937_64 g(20261223);
  return g;
}
}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }
std::mt19937_64& Random::Engine() { return Gen(); }

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Own arithmetic instead of std::uniform_int_distribution so runs match across standard libraries.
  uint64_t span = uint64_t(int64_t(hi) - lo);
  return int(lo + int64_t(Gen()() % span));
}

float Random::Value() { return float(double(Gen()() >> 11) * (1.0 / 9007199254740991.0)); }

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

}  // namespace tr
