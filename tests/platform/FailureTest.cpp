// Checked arithmetic and list access, and the log of failures caught at the boundary.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>

#include "platform/core/Failure.h"

namespace heist {
namespace {

// Pins the edges of int arithmetic and list access, and the bookkeeping of the failure log. A
// table pairs each operation with two operands and either a value or nullopt, and one loop runs
// every row. The checked operations throw where the result does not exist as an int, whereas the
// saturating ones clamp to INT_MIN or INT_MAX. The other tests compare exact messages, counts and
// return values.
TEST(CheckedArithmetic, FaultsInsteadOfOverflowingOrDividingByZero) {
  struct Case {
    const char* what;
    std::function<int(int, int)> op;
    int a, b;
    std::optional<int> result;  // nullopt: ArithmeticFault
  };
  // Several rows sit right at the limit: 65536 * 32768 is 2^31, one more than INT_MAX, and -(1 <<
  // 26) * 32 is exactly INT_MIN. INT_MIN % -1 must give 0, although the built-in operator is
  // undefined for it because the quotient does not fit.
  const Case cases[] = {
      {"add", CheckedAdd, 2, 3, 5},
      {"add overflow", CheckedAdd, INT_MAX, 1, std::nullopt},
      {"add underflow", CheckedAdd, INT_MIN, -1, std::nullopt},
      {"sub", CheckedSub, 2, 5, -3},
      {"sub overflow", CheckedSub, INT_MIN, 1, std::nullopt},
      {"mul", CheckedMul, -4, 5, -20},
      {"mul overflow", CheckedMul, 65536, 32768, std::nullopt},
      {"div truncates", CheckedDiv, -7, 2, -3},
      {"div by zero", CheckedDiv, 1, 0, std::nullopt},
      {"div overflow", CheckedDiv, INT_MIN, -1, std::nullopt},
      {"mod keeps the sign of a", CheckedMod, -7, 3, -1},
      {"mod by zero", CheckedMod, 7, 0, std::nullopt},
      {"mod of INT_MIN by -1", CheckedMod, INT_MIN, -1, 0},
      {"saturating add", SaturatingAdd, 2, 3, 5},
      {"saturates up", SaturatingAdd, INT_MAX - 1, 5, INT_MAX},
      {"saturates down", SaturatingAdd, INT_MIN + 1, -5, INT_MIN},
      {"saturating multiply", SaturatingMul, -(1 << 26), 32, INT_MIN},
      {"multiply saturates up", SaturatingMul, (1 << 26), 32, INT_MAX},
      {"negatives saturate up", SaturatingMul, INT_MIN, -1, INT_MAX},
      {"multiply saturates down", SaturatingMul, INT_MAX, -2, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.result)
      EXPECT_EQ(c.op(c.a, c.b), *c.result);
    else
      EXPECT_THROW(c.op(c.a, c.b), ArithmeticFault);
  }
}

TEST(CheckedAccess, ATooShortListThrowsNamingTheList) {
  std::vector<int> rooms{4, 5};
  EXPECT_EQ(At(rooms, 1, "rooms"), 5);
  At(rooms, 0) = 9;
  EXPECT_EQ(rooms[0], 9);
  // Index 2 equals the size. 1LL << 40 would become 0, a valid index, if it were cut to 32 bits on
  // the way.
  for (long long bad : {-1LL, 2LL, 1LL << 40}) EXPECT_THROW(At(rooms, bad, "rooms"), ListTooShort) << bad;
  try {
    At(rooms, 3, "rooms");
  } catch (const ListTooShort& e) {
    EXPECT_EQ(std::string(e.what()), "list too short: rooms[3] of a list of 2");
  }
  OutOfRange range("moneyType");
  EXPECT_EQ(range.Argument(), "moneyType");
  EXPECT_EQ(std::string(range.what()), "out of range: moneyType");
}

TEST(FailureLog, KeepsTheFirstOfEachKeyAndCountsRepeats) {
  FailureLog log;
  EXPECT_TRUE(log.Record("Bot", "BotAgent", "OnFrame", "missing reference: NavAgent"));
  // The text is not part of the key, so this raises the count and the first text stays.
  EXPECT_FALSE(log.Record("Bot", "BotAgent", "OnFrame", "another text, same key"));
  EXPECT_TRUE(log.Record("Bot", "BotAgent", "OnSceneStart", "x"));
  EXPECT_TRUE(log.Record("Bot2", "BotAgent", "OnFrame", "x"));
  ASSERT_EQ(log.Entries().size(), 3u);
  EXPECT_EQ(log.Entries()[0].count, 2);
  EXPECT_EQ(log.Entries()[0].what, "missing reference: NavAgent");
  // Repeats count too: 2 + 1 + 1.
  EXPECT_EQ(log.Total(), 4);
  log.Clear();
  EXPECT_EQ(log.Total(), 0);
  // After Clear, a key seen before is new again.
  EXPECT_TRUE(log.Record("Bot", "BotAgent", "OnFrame", "again"));
}

}  // namespace
}  // namespace heist
