// Clocks in whole ticks: frames, fixed steps, time scale and the simulated date.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/EngineFixture.h"

namespace heist::test {
namespace {

TEST(GameTime, FramesAddUpExactly) {
  GameTime t;
  // Ticks are integers, so 120 frames of 1/60 s sum to exactly 2.0 s and the checks can use plain
  // equality. Adding 1/60 as a floating-point number would gather rounding error.
  for (int i = 0; i < 120; ++i) t.BeginFrame(kHeadlessFrameTicks);
  EXPECT_EQ(t.RealtimeSinceStartup(), 2.0);
  EXPECT_EQ(t.TimeSinceStart(), 2.0);
  EXPECT_EQ(t.FrameCount(), 120);
  EXPECT_EQ(t.DeltaTime(), static_cast<float>(1.0 / 60.0));
}

TEST(GameTime, AFractionalScaleCarriesItsSubTickRemainder) {
  GameTime t;
  t.SetTimeScale(0.5f);
  t.BeginFrame(10001);
  EXPECT_EQ(t.ScaledDeltaTicks(), 5000);
  // Half of 10001 is 5000.5. The first frame hands out 5000 and keeps the half; the second adds it
  // to its own 5000.5 and hands out 5001, so the scaled total of 10001 is exactly half of the real
  // 20002.
  t.BeginFrame(10001);
  EXPECT_EQ(t.ScaledDeltaTicks(), 5001);
  EXPECT_EQ(t.ScaledNow(), 10001);
  EXPECT_EQ(t.RealNow(), 20002);
  // A negative or not-a-number scale is stored as 0, which freezes scaled time while the unscaled
  // delta keeps reporting the real frame.
  for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    t.SetTimeScale(bad);
    EXPECT_EQ(t.TimeScale(), 0.0f);
  }
  t.BeginFrame(10000);
  EXPECT_EQ(t.ScaledDeltaTicks(), 0);
  EXPECT_EQ(t.UnscaledDeltaTime(), static_cast<float>(1.0 / 60.0));
}

TEST(GameTime, TheSimulatedDateStartsAtAFixedEpochAndFollowsRealTime) {
  struct Case {
    double seconds;
    LocalDateTime expected;
  };
  // 59.99 s shows that fractions of a second are cut, not rounded up. 90061 is 86400 + 3600 + 60 +
  // 1, so each field but month and year moves on by one. The rest sit on month and year ends.
  const Case cases[] = {
      {0, {2026, 1, 1, 0, 0, 0}},
      {59.99, {2026, 1, 1, 0, 0, 59}},
      {90061, {2026, 1, 2, 1, 1, 1}},
      {86400.0 * 31, {2026, 2, 1, 0, 0, 0}},
      {86400.0 * 59, {2026, 3, 1, 0, 0, 0}},  // 2026 is not a leap year
      {86400.0 * 365 - 1, {2026, 12, 31, 23, 59, 59}},
      {86400.0 * 365, {2027, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    GameTime t;
    // A fresh clock takes the whole span as one frame, so real time has to accept a frame of a
    // year without capping it.
    t.BeginFrame(SecondsToTicks(c.seconds));
    const LocalDateTime d = t.LocalNow();
    EXPECT_EQ((std::array{d.year, d.month, d.day, d.hour, d.minute, d.second}),
              (std::array{c.expected.year, c.expected.month, c.expected.day, c.expected.hour, c.expected.minute,
                          c.expected.second}))
        << c.seconds;
  }
}

using FixedSteps = EngineFixture;

TEST_F(FixedSteps, WholeStepsAccumulateUpToTheCapAndSeeTheirOwnTime) {
  std::vector<std::pair<float, double>> seen;  // (DeltaTime, TimeSinceStart) inside each step
  Build([&](Scene& s) {
    Record(s.CreateObject("Body")).then = [&](RecordingComponent& self, std::string_view m) {
      if (m == "PhysicsStep") seen.emplace_back(self.Time().DeltaTime(), self.Time().TimeSinceStart());
    };
  });
  // Six frames are 60000 ticks and a step is 12000, which makes five steps with nothing left over.
  RunFrames(6);  // 0.1 s: five steps
  EXPECT_EQ(engine->Time().StepCount(), 5);
  ASSERT_EQ(seen.size(), 5u);
  // Inside a step the clock shows the fixed step as its delta and the step's own end as its time:
  // 0.02 s for the first, although that one runs in the second frame, at 0.033 s. After the frame
  // the delta is the frame's again.
  EXPECT_EQ(seen[0].first, kFixedStep);
  EXPECT_DOUBLE_EQ(seen[4].second, 0.1);
  EXPECT_DOUBLE_EQ(seen[0].second, 0.02);
  EXPECT_EQ(engine->Time().DeltaTime(), static_cast<float>(1.0 / 60.0));

  // A one-second hitch runs the cap of steps and drops the rest, keeping the sub-step part.
  engine->RunFrame(SecondsToTicks(1.0) + 5000);
  // The hitch is 605000 ticks: 50 whole steps and 5000 ticks over.
  EXPECT_EQ(engine->Time().StepCount(), 5 + kMaxStepsPerFrame);
  engine->RunFrame(7000);
  // The 5000 ticks kept from the hitch and these 7000 make exactly one step of 12000. Losing the
  // remainder along with the dropped steps would give none here.
  EXPECT_EQ(engine->Time().StepCount(), 6 + kMaxStepsPerFrame);
  engine->Time().SetTimeScale(0.0f);
  RunFrames(10);
  // Steps are fed by scaled time, so ten frames at scale 0 add none.
  EXPECT_EQ(engine->Time().StepCount(), 6 + kMaxStepsPerFrame);
}

}  // namespace
}  // namespace heist::test

namespace heist {
namespace {

TEST(SecondsToTicksTest, OddDurationsStayInRange) {
  struct Case {
    double seconds;
    Ticks ticks;
  } cases[] = {
      {0.02, kFixedStepTicks},
      {-1.0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), kMaxWaitTicks},
      {1e300, kMaxWaitTicks},
  };
  // Converting an out-of-range double to an integer is undefined in C++, so the limits have to be
  // applied before the cast. Negative and not-a-number become 0; infinity and 1e300 stop at
  // kMaxWaitTicks.
  for (const Case& c : cases) EXPECT_EQ(SecondsToTicks(c.seconds), c.ticks) << c.seconds;
}

}  // namespace
}  // namespace heist
