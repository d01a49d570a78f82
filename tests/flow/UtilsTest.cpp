/*
 * Checks the helpers for bool settings, vectors and shuffling against a real engine, whose seed
 * decides the random draws. The list shuffle returns a new list at once, while the span shuffle
 * returns a sequence that reads its source and draws anew at each enumeration.
 */
#include "flow/Utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SettingsStore.h"

namespace heist {
namespace {

TEST(Utils, BoolSettingsReadTrueOnlyForAStoredOne) {
  struct Case {
    const char* what;
    std::optional<std::variant<int, float>> stored;
    bool defaultValue, want;
  };
  // Only the integer 1 reads as true: 2 and -1 give false even when the default is true. A stored
  // float counts as absent, so 0.0f with default true gives true.
  const std::vector<Case> cases = {
      {"absent, default true", std::nullopt, true, true},
      {"absent, default false", std::nullopt, false, false},
      {"1", 1, false, true},
      {"0", 0, true, false},
      {"2", 2, true, false},
      {"-1", -1, true, false},
      {"a float 1 is not an int", 1.0f, false, false},
      {"a float 0 is not an int", 0.0f, true, true},
  };
  for (const auto& c : cases) {
    Engine engine(1);
    if (c.stored) {
      if (const int* i = std::get_if<int>(&*c.stored)) {
        Settings().SetInt("sound", *i);
      } else {
        Settings().SetFloat("sound", std::get<float>(*c.stored));
      }
    }
    EXPECT_EQ(Utils::GetBoolSetting("sound", c.defaultValue), c.want) << c.what;
  }

  Engine engine(1);
  for (bool v : {true, false}) {
    Utils::SetBoolSetting("vibration", v);
    // The fallback 7 is neither 0 nor 1, and the next line passes the opposite default, so neither
    // check can pass unless a value was stored.
    EXPECT_EQ(Settings().GetInt("vibration", 7), v ? 1 : 0);
    EXPECT_EQ(Utils::GetBoolSetting("vibration", !v), v);
  }
}

TEST(Utils, SetZReplacesOnlyZ) {
  EXPECT_EQ(Utils::SetZ(Vec3(1.5f, -2.0f, 3.0f), 0.0f), Vec3(1.5f, -2.0f, 0.0f));
}

TEST(Utils, TheListShuffleIsAPermutationAndLeavesItsInputAlone) {
  Engine engine(7);
  const std::vector<std::vector<std::string>> lists = {
      {}, {"only"}, {"a", "b"}, {"x", "x", "y", "z", "x"}, std::vector<std::string>(40, "")};
  for (auto list : lists) {
    // The 40 entries are made distinct here, since a shuffle of equal strings could not be seen to
    // move anything.
    if (list.size() == 40)
      for (std::size_t i = 0; i < list.size(); ++i) list[i] = std::to_string(i);
    const auto before = list;
    auto shuffled = Utils::Shuffle(list);
    EXPECT_EQ(list, before) << "the input is left as it was";
    // Sorting both copies compares them with duplicates counted, so the three "x" must all come
    // back.
    auto a = shuffled, b = before;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "same elements, each as often";
    if (list.size() == 40) {
      EXPECT_NE(shuffled, before) << "40 elements in their old order: no shuffle";
    }
  }
}

TEST(Utils, TheShuffleReplaysWithTheSeedAndEveryOrderIsAsLikely) {
  const std::vector<int> list = {1, 2, 3};
  auto run = [&](std::uint64_t seed) {
    Engine engine(seed);
    std::vector<std::vector<int>> orders;
    for (int i = 0; i < 6000; ++i) orders.push_back(Utils::Shuffle(list));
    return orders;
  };
  const auto orders = run(11);
  EXPECT_EQ(run(11), orders) << "draws come from the seeded gameplay stream";

  std::map<std::vector<int>, int> seen;
  for (const auto& o : orders) ++seen[o];
  // Three elements have 3! = 6 orders, so 6000 draws give about 1000 each. One standard deviation
  // is sqrt(6000 * 1/6 * 5/6), about 28.9, and five are about 144, hence the limits 850 and 1150.
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) {  // 1000 expected; 5 standard deviations either way
    EXPECT_GT(count, 850);
    EXPECT_LT(count, 1150);
  }
}

TEST(Utils, TheSequenceShuffleDrawsAtEveryEnumeration) {
  std::vector<int> live(30);
  for (int i = 0; i < 30; ++i) live[static_cast<std::size_t>(i)] = i;
  auto enumerate = [](const auto& sequence) {
    std::vector<int> out;
    for (int v : sequence) out.push_back(v);
    return out;
  };

  // The first draw after seed 3, taken from an engine that is gone before the next begins. Had
  // making the sequence used up a draw, the Guid compared below would differ.
  Guid firstDraw;
  {
    Engine fresh(3);
    firstDraw = Random::NewGuid();
  }
  Engine engine(3);
  // The span only views the vector, so live must outlast the sequence.
  auto shuffled = Utils::Shuffle(std::span<const int>(live));
  EXPECT_EQ(Random::NewGuid(), firstDraw) << "making the sequence draws nothing";
  const auto first = enumerate(shuffled);
  const auto second = enumerate(shuffled);
  EXPECT_NE(first, second) << "each enumeration is a new order";
  for (auto order : {first, second}) {
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, live);
  }

  live.back() = 100;  // the source is read at enumeration time
  // Counting is itself an enumeration of the sequence, made after the change to the source.
  EXPECT_EQ(std::count(shuffled.begin(), shuffled.end(), 100), 1);
  EXPECT_TRUE(enumerate(Utils::Shuffle(std::span<const int>())).empty());
}

}  // namespace
}  // namespace heist
