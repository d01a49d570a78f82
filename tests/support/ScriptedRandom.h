#pragma once
// A test double that answers Range calls from a queue of injected draws. The draw at the front
// answers a call of its kind (int or float) whose range holds it; any other call falls back to the
// wrapped seeded stream and leaves the queue as it is, so a test injects only the draws it cares
// about. NewGuid and NextU64 always come from the fallback.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <variant>

#include "platform/core/Random.h"

namespace heist {

class ScriptedRandom final : public RandomStream {
 public:
  explicit ScriptedRandom(std::uint64_t fallbackSeed = 1) : fallback_(fallbackSeed) {}
  ScriptedRandom& Push(int value) {
    queue_.emplace_back(value);
    return *this;
  }
  ScriptedRandom& Push(float value) {
    queue_.emplace_back(value);
    return *this;
  }
  int Range(int min, int max) override { return Draw(min, max, intDraws_); }
  float Range(float min, float max) override { return Draw(min, max, floatDraws_); }
  std::uint64_t NextU64() override { return fallback_.NextU64(); }
  void Reseed(std::uint64_t seed) override { fallback_.Seed(seed); }
  std::size_t Pending() const { return queue_.size(); }
  int IntDraws() const { return intDraws_; }      // int Range calls answered from the queue
  int FloatDraws() const { return floatDraws_; }  // float Range calls answered from the queue

 private:
  static bool Fits(int v, int min, int max) { return max <= min ? v == min : (v >= min && v < max); }
  static bool Fits(float v, float min, float max) { return v >= std::min(min, max) && v <= std::max(min, max); }
  template <class T>
  T Draw(T min, T max, int& answered) {
    if (!queue_.empty()) {
      if (const T* v = std::get_if<T>(&queue_.front()); v && Fits(*v, min, max)) {
        const T out = *v;
        queue_.pop_front();
        ++answered;
        return out;
      }
    }
    return fallback_.Range(min, max);
  }

  std::deque<std::variant<int, float>> queue_;
  SeededRandom fallback_;
  int intDraws_ = 0, floatDraws_ = 0;
};

}  // namespace heist
