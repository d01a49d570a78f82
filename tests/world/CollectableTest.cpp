// Items: the countdown, choosing a collector, the flight and falling out of the world.
#include <gtest/gtest.h>

#include "support/RoundFixture.h"

namespace heist::test {
namespace {

class CollectableTest : public RoundFixture {
 protected:
  template <class Kind>
  Kind& MakeItem(const std::string& name, Vec3 at = {0.0f, 5.0f, 10.0f}, bool kinematic = false) {
    SceneObject& o = CurrentScene().CreateObject(name);
    o.SetPosition(at);
    o.AddComponent<SphereCollider>().radius = 0.2f;
    auto& body = o.AddComponent<PhysicsBody>();
    body.UseGravity(false);
    body.IsKinematic(kinematic);
    return o.AddComponent<Kind>();
  }
  SceneObject& PickupOf(Collector& c) { return *c.Object().FindChild("Pickup"); }
};

// Counted in float, as the game counts: 1.2 minus 0.02 per step falls below 0.5 in step 36.
TEST_F(CollectableTest, CountdownMakesItemsTakeable) {
  struct Case {
    bool pocket;
    float count;
    int layerStep;     // first step after which the item is on its layer
    int takeableStep;  // first step after which it is takeable
  };
  const Case cases[] = {
      {false, Collectable::kDefaultCount, 1, 36},
      {true, CollectablePocket::kDefaultCount, 1, 1},
      {false, 1.6f, 6, 56},
      {true, 0.5f, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pocket) + " " + std::to_string(c.count));
    Reboot();
    BuildRound({.lvl = 1});
    RunFrames(1);
    CollectableItem& item = c.pocket ? static_cast<CollectableItem&>(MakeItem<CollectablePocket>("Item"))
                                     : MakeItem<Collectable>("Item");
    item.count = c.count;
    const int layer = c.pocket ? 15 : 9;
    for (int step = 1; step <= c.takeableStep + 2; ++step) {
      RunSteps(1);
      EXPECT_EQ(item.Object().Layer() == layer, step >= c.layerStep) << step;
      EXPECT_EQ(item.canBeTaken, step >= c.takeableStep) << step;
    }
    RunSteps(100);
    EXPECT_GE(item.count, -kFixedStep);  // only counted down while positive
    EXPECT_LE(item.count, 0.0f);
  }
}

// The countdown is 32-bit float arithmetic, step by step: counts where exact decimals or doubles
// would take another step.
TEST_F(CollectableTest, CountdownCountsInFloat) {
  struct Case {
    float count;
    int takeableStep;  // exact decimals or doubles would say otherwise
  };
  const Case cases[] = {
      {0.52f, 1},   // exact: 2
      {1.0f, 26},   // doubles: 25
      {2.5f, 101},  // doubles: 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Reboot();
    BuildRound({.lvl = 1});
    RunFrames(1);
    auto& item = MakeItem<Collectable>("Item");
    item.count = c.count;
    int steps = 0;
    while (!item.canBeTaken && steps < 200) {
      RunSteps(1);
      ++steps;
    }
    EXPECT_EQ(steps, c.takeableStep);
  }
}

// The first step of an overlap is reported as enter, the later ones as stay: the item chooses on
// both, so it chooses on the step the overlap begins, and a one-step overlap counts.
TEST_F(CollectableTest, ItemsChooseOnEveryStepOfAnOverlap) {
  struct Case {
    ContactKind kind;
    bool chosen;
  };
  const Case cases[] = {
      {ContactKind::TriggerEnter, true},
      {ContactKind::TriggerStay, true},
      {ContactKind::TriggerExit, false},  // the overlap is over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Reboot();
    BuildRound({.lvl = 1});
    RunFrames(1);
    auto& item = MakeItem<CollectablePocket>("Bag");
    RunSteps(1);
    Contacts().Queue(c.kind, item.Object(), PickupOf(Player()));
    RunSteps(1);
    EXPECT_EQ(item._startMove, c.chosen);
    EXPECT_EQ(item.TargetToMove.Get(), c.chosen ? &Player().Object() : nullptr);
  }
}

// Through the physics world: an item put inside a pickup volume is chosen in that very step.
TEST_F(CollectableTest, AnItemIsChosenOnTheStepItFirstOverlapsAPickupVolume) {
  BuildRound({.lvl = 1});
  RunFrames(1);
  auto& item = MakeItem<CollectablePocket>("Bag", {0.0f, 5.0f, 30.0f});
  RunSteps(2);  // takeable, far from everyone
  ASSERT_TRUE(item.canBeTaken);
  ASSERT_FALSE(item._startMove);
  item.Object().SetPosition(PickupOf(Player()).Position() + Vec3{0.0f, 0.9f, 0.0f});
  RunSteps(1);
  EXPECT_EQ(item.TargetToMove.Get(), &Player().Object());
}

TEST_F(CollectableTest, FirstCollectorWinsTheItem) {
  BuildRound({.lvl = 2});
  CaptureTrace();
  RunFrames(1);
  auto& item = MakeItem<CollectablePocket>("Bag");
  RunSteps(1);
  Contacts().Queue(ContactKind::TriggerEnter, item.Object(), PickupOf(Named("Red")));
  Contacts().Queue(ContactKind::TriggerEnter, item.Object(), PickupOf(Player()));
  RunSteps(1);
  EXPECT_EQ(item.TargetToMove.Get(), &Named("Red").Object());
  EXPECT_TRUE(item._startMove);
  Contacts().Queue(ContactKind::TriggerStay, item.Object(), PickupOf(Player()));
  RunSteps(1);
  EXPECT_EQ(item.TargetToMove.Get(), &Named("Red").Object());
  auto picks = TraceEvents("pickup");
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0]["item"], "Bag");
  EXPECT_EQ(picks[0]["who"], "Red");
}

TEST_F(CollectableTest, OnlyTakeableFreeItemsChooseAndOnlyPickupVolumes) {
  struct Case {
    const char* name;
    bool kinematic;
    bool takeable;
    bool pickupVolume;
    bool chosen;
  };
  const Case cases[] = {
      {"free", false, true, true, true},
      {"in a container", true, true, true, false},
      {"counting down", false, false, true, false},
      {"body, not pickup", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reboot();
    BuildRound({.lvl = 1});
    RunFrames(1);
    auto& item = MakeItem<Collectable>("Item", {0.0f, 5.0f, 10.0f}, c.kinematic);
    item.count = c.takeable ? 0.0f : 5.0f;
    RunSteps(1);
    SceneObject& other = c.pickupVolume ? PickupOf(Player()) : Player().Object();
    Contacts().Queue(ContactKind::TriggerEnter, item.Object(), other);
    RunSteps(1);
    EXPECT_EQ(item._startMove, c.chosen);
    EXPECT_EQ(static_cast<bool>(item.TargetToMove), c.chosen);
  }
}

TEST_F(CollectableTest, FlightHomesInOnlyWhileTheRoundRuns) {
  BuildRound({.lvl = 1});
  RunFrames(1);
  SceneObject& target = CurrentScene().CreateObject("Target");
  target.SetPosition({0.0f, 5.0f, 20.0f});
  auto& item = MakeItem<CollectablePocket>("Bag", {0.0f, 5.0f, 10.0f});
  item.TargetToMove = target;
  item._startMove = true;
  RunSteps(5);
  EXPECT_EQ(item.Object().Position(), Vec3(0.0f, 5.0f, 10.0f));  // waiting for the tap
  EXPECT_EQ(item._movementProgress, 0.0f);

  gm->roundStarted = true;
  RunSteps(1);  // closes 0.005 of the distance
  EXPECT_NEAR(item.Object().Position().z, 10.05f, 1e-4f);
  EXPECT_FLOAT_EQ(item._movementProgress, 0.005f);
  gm->roundStarted = false;
  RunSteps(3);
  EXPECT_NEAR(item.Object().Position().z, 10.05f, 1e-4f);
  gm->roundStarted = true;
  item._movementProgress = 1.2f;  // past 1: exactly on the target, every step
  RunSteps(1);
  EXPECT_EQ(item.Object().Position(), target.Position());
  target.SetPosition({3.0f, 5.0f, 20.0f});
  RunSteps(1);
  EXPECT_EQ(item.Object().Position(), target.Position());
}

TEST_F(CollectableTest, SingleItemsFallOutOfTheWorld) {
  struct Case {
    bool pocket;
    float y;
    bool flying;
    bool active;
  };
  const Case cases[] = {
      {false, -0.71f, false, false},
      {false, -0.71f, true, false},
      {false, -0.69f, false, true},
      {true, -0.71f, false, true},
      {true, -50.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pocket) + " " + std::to_string(c.y));
    Reboot();
    BuildRound({.lvl = 1});
    RunFrames(1);
    CollectableItem& item = c.pocket ? static_cast<CollectableItem&>(MakeItem<CollectablePocket>("Item", {0, c.y, 30}, true))
                                     : MakeItem<Collectable>("Item", {0, c.y, 30}, true);
    if (c.flying) {
      item.TargetToMove = CurrentScene().CreateObject("Far");
      item.TargetToMove->SetPosition({0.0f, c.y, 40.0f});
      item._startMove = true;
    }
    RunSteps(1);
    EXPECT_EQ(item.Object().ActiveSelf(), c.active);
  }
}

}  // namespace
}  // namespace heist::test
