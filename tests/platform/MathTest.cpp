// The few maths helpers the level is authored with.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/Math.h"

namespace heist {
namespace {

bool Near(Vec3 a, Vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-5f)); }

TEST(Math, YawAndEulerTurnTheWayTheLevelIsAuthored) {
  EXPECT_TRUE(Near(YawDegrees(90) * kForward, {1, 0, 0}));
  EXPECT_TRUE(Near(YawDegrees(-90) * kForward, {-1, 0, 0}));
  EXPECT_TRUE(Near(EulerDegrees({0, 90, 0}) * kForward, {1, 0, 0}));
  EXPECT_TRUE(Near(EulerDegrees({-90, 0, 0}) * kForward, {0, 1, 0}));
  // z first, then x, then y: roll the right axis up, pitch it (no change), yaw it.
  const Quat q = EulerDegrees({90, 90, 90});
  EXPECT_TRUE(Near(q * Vec3(1, 0, 0), YawDegrees(90) * (glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)) *
                                                          Vec3(0, 1, 0))));
}

TEST(Math, NormalizedOrZeroLeavesTheZeroVectorAlone) {
  EXPECT_TRUE(Near(NormalizedOrZero({3, 0, 4}), {0.6f, 0, 0.8f}));
  EXPECT_EQ(NormalizedOrZero({0, 0, 0}), Vec3(0.0f));
  EXPECT_EQ(NormalizedOrZero({1e-30f, 0, 0}), Vec3(0.0f));
}

}  // namespace
}  // namespace heist
