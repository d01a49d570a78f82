// The arm rig, the animation parameters and the player's pocket haptics.
#include <gtest/gtest.h>

#include "support/RoundFixture.h"

namespace heist::test {
namespace {

class ArmRigTest : public RoundFixture {
 protected:
  void SetUp() override {
    BuildRound({.lvl = 1});
    RunFrames(1);
    arms = Player().partsControl.Get();
    bone = arms->LeftElbow->TargetLimb.Get();
    limb = &arms->LeftElbow->Object();
  }
  static float Angle(Quat a, Quat b) { return glm::angle(glm::normalize(glm::inverse(a) * b)); }
  PartsControl* arms = nullptr;
  SceneObject* bone = nullptr;
  SceneObject* limb = nullptr;
};

TEST_F(ArmRigTest, FollowersCopyTheAnimatedPoseWhileOn) {
  arms->PartsOn();
  arms->PartsOn();  // twice: still on
  for (float deg : {30.0f, -45.0f, 80.0f}) {
    bone->SetLocalRotation(EulerDegrees({deg, 0.0f, 10.0f}));
    RunFrames(2);
    EXPECT_LT(Angle(limb->LocalRotation(), bone->LocalRotation()), 1e-4f) << deg;
    // The shoulder hangs from the body, the bone from the turned skeleton: only local poses match.
    const SceneObject& shoulderBone = *arms->LeftShoulder->TargetLimb;
    EXPECT_LT(Angle(arms->LeftShoulder->Object().LocalRotation(), shoulderBone.LocalRotation()), 1e-4f) << deg;
    EXPECT_TRUE(arms->LeftElbowRb->IsKinematic());
  }
  EXPECT_EQ(arms->LeftElbow->bodyPart.Get(), limb);
}

TEST_F(ArmRigTest, ArmsSwingFreeUnderPhysicsWhileOff) {
  bone->SetLocalRotation(EulerDegrees({0.0f, 0.0f, 0.0f}));
  RunFrames(2);
  const Vec3 hangingFrom = arms->LeftShoulder->Object().Position();
  arms->PartsOff();
  const Quat posed = EulerDegrees({0.0f, 0.0f, 90.0f});  // the animation would hold it sideways
  bone->SetLocalRotation(posed);
  arms->LeftElbowRb->AddImpulse({0.0f, 0.0f, 0.3f});
  RunFrames(60);
  EXPECT_FALSE(arms->LeftElbowRb->IsKinematic());
  EXPECT_GT(Angle(limb->LocalRotation(), posed), 0.2f);  // not copied
  // Jointed: the shoulder stays pinned near where it hung from the body.
  EXPECT_LT(glm::length(arms->LeftShoulder->Object().Position() - hangingFrom), 0.3f);
  arms->PartsOn();
  RunFrames(2);
  EXPECT_LT(Angle(limb->LocalRotation(), posed), 1e-4f);
}

TEST_F(ArmRigTest, AnimationParametersByName) {
  AnimationController& anim = *Player().PMove->_animationController;
  AnimationGraph& graph = *anim.animator;
  anim.SetPunch(2);
  anim.SetKick(3);
  anim.SetInsideKick(4);
  anim.SetInFight(true);
  anim.SetIsStealin(true);
  anim.PickUpAnimation();
  anim.SetSpeed(1.5f);
  EXPECT_EQ(graph.GetInteger("punch"), 2);
  EXPECT_EQ(graph.GetInteger("kick"), 3);
  EXPECT_EQ(graph.GetInteger("insideKick"), 4);
  EXPECT_TRUE(graph.GetBool("inFight"));
  EXPECT_TRUE(graph.GetBool("isStealing"));
  EXPECT_EQ(graph.TriggerCount("pickUp"), 1);
  EXPECT_EQ(graph.GetFloat("speed"), 1.5f);
  // Each call writes the float the graph reads by that name, and no other.
  anim.SetSpeed(0.25f);
  EXPECT_EQ(graph.GetFloat("speed"), 0.25f);
  EXPECT_EQ(graph.GetFloat("Speed"), 0.0f);
}

TEST_F(ArmRigTest, EachPocketShownVibratesOnce) {
  Collector& p = Player();
  auto successes = [&] {
    const auto t = Haptics().Types();
    return std::count(t.begin(), t.end(), HapticType::Success);
  };
  Haptics().ClearHistory();
  p.PlayerScore(1);   // pocket 0 shown
  p.PlayerScore(2);   // still pocket 0: already active
  EXPECT_EQ(successes(), 1);
  p.PlayerScore(0);   // hidden
  p.PlayerScore(1);   // shown again
  EXPECT_EQ(successes(), 2);
  // A fall of several pockets hides them all; each one filled again vibrates again.
  const int d = p.pocketsDevider;
  p.PlayerScore(3 * d);  // pockets 1 and 2 shown
  EXPECT_EQ(successes(), 4);
  p.PlayerScore(d);      // a lost fight: pockets 1 and 2 hidden
  p.PlayerScore(2 * d);  // pocket 1 shown again
  EXPECT_EQ(successes(), 5);
  p.PlayerScore(11 * d);  // several pockets at once: one each
  EXPECT_EQ(successes(), 14);
  p.PlayerScore(12 * d);  // the twelfth pocket, filled at one go, shows too
  EXPECT_EQ(successes(), 15);
  Named("Red").PlayerScore(1);  // a bot's pockets do not vibrate
  EXPECT_EQ(successes(), 15);
}

}  // namespace
}  // namespace heist::test
