// The player's joystick movement and stun.
#include <gtest/gtest.h>

#include "support/RoundFixture.h"

namespace heist::test {
namespace {

class PlayerMovementTest : public RoundFixture {
 protected:
  void SetUp() override {
    BuildRound({.lvl = 1});
    RunFrames(1);
    move = Player().PMove.Get();
    ASSERT_NE(move, nullptr);
    move->_rb->UseGravity(false);  // only the steering moves it, clear of the floor
    Player().Object().SetPosition({0.0f, 0.2f, 0.0f});
  }
  void Stick(float h, float v) {
    Input().SetAxis("Horizontal", h);
    Input().SetAxis("Vertical", v);
  }
  Vec3 Flat(Vec3 v) const { return {v.x, 0.0f, v.z}; }
  PlayerMovement* move = nullptr;
};

TEST_F(PlayerMovementTest, OnlyTheDirectionOfTheStickCounts) {
  struct Case {
    float h, v;
    Vec3 velocity;  // _speed 250 at 0.02 s per step: 5 units per second
  };
  const float diag = 5.0f / std::sqrt(2.0f);
  const Case cases[] = {
      {1.0f, 0.0f, {5.0f, 0.0f, 0.0f}},
      {0.5f, 0.0f, {5.0f, 0.0f, 0.0f}},  // half a deflection, full speed
      {0.1f, 0.0f, {5.0f, 0.0f, 0.0f}},
      {0.0f, -0.3f, {0.0f, 0.0f, -5.0f}},
      {0.4f, 0.4f, {diag, 0.0f, diag}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + " " + std::to_string(c.v));
    Stick(c.h, c.v);
    RunSteps(1);
    const Vec3 v = move->_rb->Velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
    EXPECT_NEAR(glm::length(Player().Object().Forward() - glm::normalize(c.velocity)), 0.0f, 1e-4f);
  }
}

TEST_F(PlayerMovementTest, NoInputStopsAtOnceAndKeepsTheFacing) {
  Stick(0.0f, 1.0f);
  RunSteps(3);
  const Vec3 facing = Player().Object().Forward();
  Stick(0.0f, 0.0f);
  RunSteps(1);
  EXPECT_NEAR(glm::length(Flat(move->_rb->Velocity())), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(Player().Object().Forward() - facing), 0.0f, 1e-5f);
  EXPECT_NEAR(Player().GetComponent<AnimationGraph>()->GetFloat("speed"), 0.0f, 1e-5f);
}

TEST_F(PlayerMovementTest, HeldMovementZeroesPushesEveryStep) {
  Stick(1.0f, 0.0f);
  move->BanMovement();
  for (int i = 0; i < 3; ++i) {
    move->_rb->AddImpulse({3.0f, 0.0f, 0.0f});
    move->_rb->AngularVelocity({0.0f, 4.0f, 0.0f});
    RunSteps(1);
    // The push acted within the step, but nothing carries over into the next one.
    RunSteps(1);
    EXPECT_NEAR(glm::length(move->_rb->Velocity()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(move->_rb->AngularVelocity()), 0.0f, 1e-5f);
  }
  move->AllowMovement();
  RunSteps(1);
  EXPECT_NEAR(move->_rb->Velocity().x, 5.0f, 1e-4f);
}

TEST_F(PlayerMovementTest, StunHoldsForTwoRealSeconds) {
  engine->Time().SetTimeScale(0.25f);  // game time slowed: the stun still ends in real time
  Stick(1.0f, 0.0f);
  SceneObject& effect = *move->stunEffect;
  const double started = engine->Time().RealtimeSinceStartup();
  move->StartRoutine(move->StunPlayer());
  EXPECT_TRUE(Player().stunned);  // its first step runs at once
  EXPECT_FALSE(move->canMove);
  EXPECT_TRUE(effect.ActiveSelf());
  EXPECT_TRUE(move->anim->GetBool("stunned"));
  EXPECT_EQ(Haptics().Types().back(), HapticType::Warning);
  double freed = -1;
  while (engine->Time().RealtimeSinceStartup() - started < 3.0) {
    RunFrames(1);
    if (freed < 0 && !Player().stunned) freed = engine->Time().RealtimeSinceStartup() - started;
    if (Player().stunned) {
      EXPECT_FALSE(move->canMove);
      EXPECT_NEAR(glm::length(Flat(move->_rb->Velocity())), 0.0f, 1e-5f);
    }
  }
  EXPECT_NEAR(freed, 2.0, 1.0 / 60.0 + 1e-9);
  EXPECT_TRUE(move->canMove);
  EXPECT_FALSE(effect.ActiveSelf());
  EXPECT_FALSE(move->anim->GetBool("stunned"));
}

TEST_F(PlayerMovementTest, StunsDoNotStackAndAlwaysFreeMovement) {
  move->BanMovement();
  move->StartRoutine(move->StunPlayer());
  engine->RunSeconds(1.0);
  move->StartRoutine(move->StunPlayer());
  engine->RunSeconds(1.05);  // the first stun has ended: free, although banned before it
  EXPECT_FALSE(Player().stunned);
  EXPECT_TRUE(move->canMove);
  move->BanMovement();
  engine->RunSeconds(1.0);  // the second one ends and frees movement again
  EXPECT_FALSE(Player().stunned);
  EXPECT_TRUE(move->canMove);
  EXPECT_FALSE(move->stunEffect->ActiveSelf());
}

}  // namespace
}  // namespace heist::test
