// Eases: known points of each curve, the ends, names.
#include "platform/animation/Ease.h"

#include <gtest/gtest.h>

#include "platform/core/Failure.h"

namespace heist {
namespace {

TEST(Ease, CurvesPassThroughTheirKnownPoints) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // The InOut curves are sampled at quarter points, since a symmetric one gives 0.5 at its middle
  // whatever its power. InOutQuad has a point in each half: 2 * 0.25^2 = 0.125, and its mirror 1 -
  // 0.125 = 0.875.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutCirc, 0.4f, 0.8f},
      // Back: c1 = 1.70158, In(t) = 2.70158 t^3 - 1.70158 t^2.
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::InBack, 0.2f, -0.0464506f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBack, 0.8f, 1.0464506f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutElastic, 0.1f, 1.25f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 2e-6f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, BackDipsBelowZeroAndOvershootsOne) {
  float lowest = 1, highest = 0;
  // InBack is lowest near t = 2 * 1.70158 / (3 * 2.70158) = 0.42, so steps of 0.01 land close
  // enough for the tolerance below.
  for (int i = 1; i < 100; ++i) {
    lowest = std::min(lowest, Evaluate(Ease::InBack, i / 100.0f));
    highest = std::max(highest, Evaluate(Ease::OutBack, i / 100.0f));
  }
  EXPECT_NEAR(lowest, -0.1f, 0.001f);  // the customary 10 % overshoot
  EXPECT_NEAR(highest, 1.1f, 0.001f);
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOneAndClampsItsInput) {
  // Relies on the enumerators running without gaps from 0 to InOutBounce; an ease added after that
  // one would go unchecked.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const Ease e = static_cast<Ease>(i);
    // Compared exactly, so a curve that only nears its ends fails: a bare 2^(10t - 10) gives about
    // 0.001 at 0.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, -2.0f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 3.0f), 1.0f) << EaseName(e);
    // Two eases sharing a name would fail here, as the name can lead back to only one.
    EXPECT_EQ(EaseFromName(EaseName(e)), e);
  }
}

TEST(Ease, AnUnknownNameIsOutOfRange) {
  for (const char* name : {"", "linear", "OutBackk", "Out Back"}) {
    try {
      EaseFromName(name);
      // Reached only when nothing was thrown; it doesn't end the test, so the remaining names are
      // still tried.
      ADD_FAILURE() << "accepted \"" << name << "\"";
    } catch (const OutOfRange& e) {
      EXPECT_EQ(e.Argument(), "ease");
    }
  }
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
}  // namespace heist
