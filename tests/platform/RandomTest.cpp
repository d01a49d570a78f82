// Our random streams: the exact sequence, uniform draws in the right ranges, GUIDs, scripts.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "support/EngineFixture.h"
#include "support/ScriptedRandom.h"

namespace heist {
namespace {

// Answers every draw with one fixed 64-bit value.
struct FixedStream : RandomStream {
  // Set directly by a test; Reseed leaves it alone.
  std::uint64_t value = 0;
  std::uint64_t NextU64() override { return value; }
  void Reseed(std::uint64_t) override {}
};

TEST(SeededRandom, IsXoshiro256StarStarSeededBySplitMix) {
  // Replays across builds and machines depend on this exact sequence.
  SeededRandom zero(0), other(12345);
  EXPECT_EQ(zero.NextU64(), 0x99ec5f36cb75f2b4ull);
  EXPECT_EQ(zero.NextU64(), 0xbf6e1f784956452aull);
  EXPECT_EQ(zero.NextU64(), 0x1a5f849d4933e6e0ull);
  EXPECT_EQ(other.NextU64(), 0xbe6a36374160d49bull);
  // Reseeding a stream that has already drawn must leave nothing of the old state: it starts again
  // at the first value of seed 0.
  other.Seed(0);
  EXPECT_EQ(other.NextU64(), 0x99ec5f36cb75f2b4ull);
}

TEST(SeededRandom, IntegerDrawsAreUniformOverTheHalfOpenRange) {
  struct Case {
    int min, max;
  };
  // {7, 8} can only give 7. The last two widths, 2^32 - 1 and 2^31, do not fit in an int, so max -
  // min computed as int would overflow.
  for (const Case c : {Case{0, 3}, Case{-5, 5}, Case{7, 8}, Case{INT_MIN, INT_MAX}, Case{-1, INT_MAX}}) {
    SeededRandom r(7);
    for (int i = 0; i < 2000; ++i) {
      const int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
    }
  }
  SeededRandom r(7);
  // An empty or reversed integer range gives min instead of failing.
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(9, 2), 9);
  int counts[6] = {};
  for (int i = 0; i < 60000; ++i) ++counts[r.Range(0, 6)];
  // The standard deviation of each count is about 91, so 400 is a wide margin, and the fixed seed
  // makes the outcome repeatable.
  for (int n : counts) EXPECT_NEAR(n, 10000, 400);
}

TEST(SeededRandom, FloatDrawsCoverTheClosedRange) {
  // The lowest draw Lemire's method accepts gives min, the highest gives max.
  FixedStream lowest, highest;
  // The stream repeats one value, so a draw that the method rejects would be redrawn for ever.
  lowest.value = 1ull << 32;
  highest.value = ~0ull;
  EXPECT_EQ(lowest.Range(-1.5f, 2.5f), -1.5f);
  EXPECT_EQ(highest.Range(-1.5f, 2.5f), 2.5f);
  // These bounds are not exact in binary, so min + (max - min) could round away from max; the top
  // draw must still hit it exactly.
  EXPECT_EQ(highest.Range(0.1f, 0.3f), 0.3f);
  SeededRandom r(3);
  EXPECT_EQ(r.Range(5.0f, 5.0f), 5.0f);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    // Reversed float bounds still draw between the two, unlike reversed integer bounds, which give
    // min.
    const float v = r.Range(3.0f, 1.0f);
    ASSERT_GE(v, 1.0f);
    ASSERT_LE(v, 3.0f);
    sum += v;
  }
  EXPECT_NEAR(sum / 20000, 2.0, 0.02);
}

TEST(SeededRandom, GuidsAreVersionFourAndDistinct) {
  SeededRandom r(1);
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string g = r.NewGuid().ToString();
    ASSERT_EQ(g.size(), 36u);
    EXPECT_EQ(g[8], '-');
    // In the 8-4-4-4-12 layout, index 14 is the version digit and index 19 the variant digit,
    // which may be 8, 9, a or b.
    EXPECT_EQ(g[14], '4');
    EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos) << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(RoundSeed, IsAPureFunctionOfRunRoundAndStream) {
  EXPECT_EQ(RoundSeed(7, 3, RandomKind::Gameplay), RoundSeed(7, 3, RandomKind::Gameplay));
  std::set<std::uint64_t> seeds;
  for (std::uint64_t run : {0ull, 1ull, 7ull})
    for (int round : {0, 1, 2, -1})
      for (RandomKind k : {RandomKind::Gameplay, RandomKind::Presentation}) seeds.insert(RoundSeed(run, round, k));
  // 3 runs x 4 rounds x 2 streams make 24 inputs; the set drops duplicates, so a size of 24 means
  // that no two seeds collide.
  EXPECT_EQ(seeds.size(), 24u);
}

TEST(ScriptedRandom, AnswersFittingCallsFromTheQueueAndTheRestFromItsFallback) {
  ScriptedRandom s(5);
  // Mirrors the script's own fallback, so it must be drawn from only where the script falls back.
  // The last check would differ if a scripted answer had used up a fallback draw.
  SeededRandom fallback(5);
  s.Push(7).Push(2).Push(0.25f);
  EXPECT_EQ(s.Range(0, 5), fallback.Range(0, 5));           // 7 does not fit: it waits
  EXPECT_EQ(s.Range(0.0f, 1.0f), fallback.Range(0.0f, 1.0f));  // an int is at the front
  EXPECT_EQ(s.Range(0, 10), 7);
  EXPECT_EQ(s.Range(2, 3), 2);
  EXPECT_EQ(s.Range(0.0f, 1.0f), 0.25f);
  EXPECT_EQ(s.Pending(), 0u);
  // Only answers from the queue are counted: 7 and 2 as ints, 0.25 as a float. The two earlier
  // fallback draws are not.
  EXPECT_EQ(s.IntDraws(), 2);
  EXPECT_EQ(s.FloatDraws(), 1);
  EXPECT_EQ(s.Range(0, 100), fallback.Range(0, 100));
}

using EngineRandom = test::EngineFixture;

TEST_F(EngineRandom, RoundsReplayAloneAndAScriptSurvivesReseeding) {
  engine->SeedRound(99, 4);
  const int first = Random::Range(0, 1000000);
  const float visual = Random::Presentation().Range(0.0f, 1.0f);
  // Seeding another round in between shows that round 4 replays from its own seed, whatever was
  // drawn before.
  engine->SeedRound(99, 5);
  engine->SeedRound(99, 4);
  EXPECT_EQ(Random::Range(0, 1000000), first);
  EXPECT_EQ(Random::Presentation().Range(0.0f, 1.0f), visual);

  auto scripted = std::make_unique<ScriptedRandom>();
  scripted->Push(3);
  engine->SetRandom(RandomKind::Gameplay, std::move(scripted));
  // Seeding a round must not drop the queued 3 or put a seeded stream back in place of the script.
  engine->SeedRound(99, 6);
  EXPECT_EQ(Random::Range(0, 5), 3);
}

}  // namespace
}  // namespace heist
