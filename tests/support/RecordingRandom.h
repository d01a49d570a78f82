#pragma once
// A random stream that answers int draws from a script and records the bound of every int draw
// asked, so a test pins both the order of the draws and their ranges. Past the script it answers
// the lower bound. Float draws answer the lower bound too.
#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/core/Random.h"

namespace heist::test {

class RecordingRandom final : public RandomStream {
 public:
  struct Draw {
    int bound, value;  // Range(min, min + bound) answered with min + value
    friend bool operator==(const Draw&, const Draw&) = default;
    friend void PrintTo(const Draw& d, std::ostream* os) { *os << "<" << d.value << " of " << d.bound << ">"; }
  };
  std::vector<Draw> script, asked;

  int Range(int min, int max) override {
    const std::size_t i = asked.size();
    const int value = i < script.size() ? script[i].value : 0;
    asked.push_back({max - min, value});
    return max <= min ? min : min + value;
  }
  float Range(float min, float) override { return min; }
  std::uint64_t NextU64() override { return 0; }
  void Reseed(std::uint64_t) override {}
};

}  // namespace heist::test
