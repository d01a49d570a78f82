/*
 * Turns raw 64-bit draws into integers, floats and GUIDs, and derives seeds for them. The
 * RandomStream methods here draw through the virtual NextU64, which SeededRandom answers from the
 * four words that Seed fills. The same seed and the same order of calls therefore give the same
 * values.
 */
#include "platform/core/Random.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/Engine.h"

namespace heist {

namespace {
std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

std::string Guid::ToString() const {
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", hi >> 32, (hi >> 16) & 0xFFFF, hi & 0xFFFF,
                     lo >> 48, lo & 0xFFFFFFFFFFFFull);
}

int RandomStream::Range(int min, int max) {
  // No draw is taken here, so an empty range leaves the stream where it was.
  if (max <= min) return min;
  // Lemire's multiply-and-reject on 32 bits: exactly uniform, no modulo bias.
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  std::uint64_t m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(NextU64() >> 32)) * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span. For span 6 it is 4, so low words 0 to 3 are redrawn and each result
    // keeps 715827882 inputs.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(NextU64() >> 32)) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float RandomStream::Range(float min, float max) {
  // 2^24 + 1 evenly spaced points over [0, 1], both ends included.
  const int k = RandomStream::Range(0, (1 << 24) + 1);
  // For example, k = 8388608 gives exactly 0.5.
  const float u = static_cast<float>(static_cast<double>(k) / static_cast<double>(1 << 24));
  const float v = min + (max - min) * u;
  // Rounding may carry v just past an end. The min and max calls also let the bounds come in
  // either order.
  return std::clamp(v, std::min(min, max), std::max(min, max));
}

Guid RandomStream::NewGuid() {
  // Braces evaluate left to right, so hi takes the first draw and lo the second.
  Guid g{NextU64(), NextU64()};
  g.hi = (g.hi & ~0xF000ull) | 0x4000ull;                                // version 4
  g.lo = (g.lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;        // RFC 4122 variant
  return g;
}

SeededRandom::SeededRandom(std::uint64_t seed) { Seed(seed); }

void SeededRandom::Seed(std::uint64_t seed) {
  // Seed 0 is usable: the four mixed words differ, so the state cannot be all zero, where xoshiro
  // would stick.
  std::uint64_t state = seed;
  for (auto& s : s_) s = SplitMix64(state);
}

std::uint64_t SeededRandom::NextU64() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

namespace Random {
RandomStream& Gameplay() { return Engine::Current().Random(RandomKind::Gameplay); }
RandomStream& Presentation() { return Engine::Current().Random(RandomKind::Presentation); }
}  // namespace Random

std::uint64_t RoundSeed(std::uint64_t runSeed, int round, RandomKind kind) {
  std::uint64_t state = runSeed;
  std::uint64_t h = SplitMix64(state);
  // Hashing between inputs keeps neighbouring rounds apart; the cast gives negative rounds a
  // defined value.
  state = h ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(round)) * 0xD6E8FEB86659FD93ull);
  h = SplitMix64(state);
  state = h ^ (kind == RandomKind::Gameplay ? 0x6A09E667F3BCC909ull : 0xBB67AE8584CAA73Bull);
  return SplitMix64(state);
}

}  // namespace heist
