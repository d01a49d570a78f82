#pragma once
// Our own random streams (library distributions differ between builds). Integers are uniform
// over [min, max), floats over [min, max]. Gameplay and presentation draw from separate streams,
// each round's seeded from the run seed and the round number, so a round replays alone.
#include <cstdint>
#include <string>

namespace heist {

struct Guid {
  std::uint64_t hi = 0, lo = 0;  // version-4 layout
  std::string ToString() const;  // 8-4-4-4-12 lower-case hex
  friend auto operator<=>(const Guid&, const Guid&) = default;
};

class RandomStream {
 public:
  virtual ~RandomStream() = default;
  // Uniform integer in [min, max); returns min when max <= min.
  virtual int Range(int min, int max);
  // Uniform float in [min, max].
  virtual float Range(float min, float max);
  virtual Guid NewGuid();
  virtual std::uint64_t NextU64() = 0;
  // Restarts the stream's sequence (a scripted stream keeps its queued draws).
  virtual void Reseed(std::uint64_t seed) = 0;
};

// xoshiro256** seeded through splitmix64.
class SeededRandom final : public RandomStream {
 public:
  explicit SeededRandom(std::uint64_t seed = 0);
  void Seed(std::uint64_t seed);
  std::uint64_t NextU64() override;
  void Reseed(std::uint64_t seed) override { Seed(seed); }

 private:
  std::uint64_t s_[4]{};
};

enum class RandomKind { Gameplay, Presentation };

// The current engine's streams (see Engine::SeedRound).
namespace Random {
RandomStream& Gameplay();
RandomStream& Presentation();
inline int Range(int min, int max) { return Gameplay().Range(min, max); }
inline float Range(float min, float max) { return Gameplay().Range(min, max); }
inline Guid NewGuid() { return Gameplay().NewGuid(); }
}  // namespace Random

// Seed of one stream of one round: a pure function of its inputs.
std::uint64_t RoundSeed(std::uint64_t runSeed, int round, RandomKind kind);

}  // namespace heist
