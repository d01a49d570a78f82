// Contacts from real bodies: begin once, stay every step (at rest and asleep too), end; triggers
// that push nothing; pairs in creation order through the engine's dispatch.
#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace heist::test {
namespace {

using Kind = ContactKind;

class PhysicsContacts : public PhysicsFixture {};

// Steps of `kind` with `other` that came in, as a list of step numbers.
std::vector<std::int64_t> StepsOf(const ContactLog& log, Kind kind, const std::string& other) {
  std::vector<std::int64_t> out;
  for (const auto& e : log.Of(kind, other)) out.push_back(e.step);
  return out;
}

// True when `steps` is every step from first to last, once each.
bool EveryStep(const std::vector<std::int64_t>& steps) {
  for (std::size_t i = 1; i < steps.size(); ++i)
    if (steps[i] != steps[i - 1] + 1) return false;
  return !steps.empty();
}

TEST_F(PhysicsContacts, ABoxLandingBeginsOnceThenStaysEveryStepAsleepIncludedAndEndsWhenLifted) {
  SceneObject* box = nullptr;
  ContactLog* floorLog = nullptr;
  Build([&](Scene& s) {
    floorLog = &Floor(s).AddComponent<ContactLog>();
    box = &DynamicBox(s, "Box", {0, 1, 0});
  });
  RunSteps(200);  // lands within ~25 steps, sleeps after 2 s at rest
  ASSERT_TRUE(box->GetComponent<PhysicsBody>()->IsSleeping());
  EXPECT_NEAR(box->Position().y, 0.25f, 0.05f);

  const auto begins = StepsOf(*floorLog, Kind::CollisionBegin, "Box");
  ASSERT_EQ(begins.size(), 1u) << ::testing::PrintToString(floorLog->Lines());
  const auto stays = StepsOf(*floorLog, Kind::CollisionStay, "Box");
  EXPECT_TRUE(EveryStep(stays));
  EXPECT_EQ(stays.front(), begins.front() + 1);
  EXPECT_EQ(stays.back(), Step());
  EXPECT_TRUE(floorLog->Of(Kind::CollisionEnd).empty());
  // The normal points towards the handler: from the box down into the floor.
  EXPECT_LT(floorLog->Of(Kind::CollisionStay).back().normal.y, -0.9f);

  floorLog->Clear();
  box->GetComponent<PhysicsBody>()->UseGravity(false);
  box->SetPosition({0, 5, 0});  // teleported away
  RunSteps(3);
  EXPECT_EQ(floorLog->Lines(), (std::vector<std::string>{"End(Box)@" + std::to_string(Step() - 2)}));
}

TEST_F(PhysicsContacts, ATriggerPushesNothingAndKeepsStayForAStillBodyAsleepIncluded) {
  SceneObject* box = nullptr;
  SceneObject* freeBox = nullptr;
  ContactLog* volumeLog = nullptr;
  Build([&](Scene& s) {
    Floor(s);
    // A volume the box falls through on its way to the floor, and lands in.
    volumeLog = &TriggerBox(s, "Volume", {0, 1, 0}, {2, 2, 2}, Layers::Default).AddComponent<ContactLog>();
    box = &DynamicBox(s, "Box", {0, 4, 0});
    freeBox = &DynamicBox(s, "Free", {5, 4, 0});  // the same fall with no volume
  });
  RunSteps(40);
  // Falling through the volume changed nothing.
  EXPECT_EQ(box->Position().y, freeBox->Position().y);
  RunSteps(200);
  ASSERT_TRUE(box->GetComponent<PhysicsBody>()->IsSleeping());
  const auto enters = StepsOf(*volumeLog, Kind::TriggerEnter, "Box");
  ASSERT_EQ(enters.size(), 1u);
  const auto stays = StepsOf(*volumeLog, Kind::TriggerStay, "Box");
  EXPECT_TRUE(EveryStep(stays));
  EXPECT_EQ(stays.front(), enters.front() + 1);
  EXPECT_EQ(stays.back(), Step());
  EXPECT_TRUE(volumeLog->Of(Kind::TriggerExit).empty());
  EXPECT_TRUE(volumeLog->Of(Kind::CollisionBegin).empty());
}

// A held item (kinematic) that nothing moves falls asleep, so Bullet stops refreshing it; what
// rests on it stays put, still and moving volumes see it every step, and a move wakes it.
TEST_F(PhysicsContacts, AnUnmovedKinematicBodySleepsYetVolumesSeeItEveryStepAndAMoveWakesIt) {
  SceneObject* held = nullptr;
  SceneObject* onTop = nullptr;
  SceneObject* walker = nullptr;
  ContactLog* volumeLog = nullptr;
  ContactLog* pickupLog = nullptr;
  Build([&](Scene& s) {
    Floor(s);
    volumeLog = &TriggerBox(s, "Volume", {0, 1, 0}, {2, 2, 2}, Layers::Default).AddComponent<ContactLog>();
    held = &DynamicBox(s, "Held", {0, 1, 0}, Vec3(1.0f));
    held->GetComponent<PhysicsBody>()->IsKinematic(true);
    onTop = &DynamicBox(s, "OnTop", {0, 1.8f, 0});
    walker = &Character(s, "Walker", {2.5f, 1, 0});
    pickupLog = &TriggerBox(s, "Pickup", {1.0f, 1, 0}, {3, 1, 1}, Layers::Default, walker).AddComponent<ContactLog>();
  });
  RunSteps(200);
  PhysicsBody& body = *held->GetComponent<PhysicsBody>();
  ASSERT_TRUE(body.IsSleeping());
  EXPECT_NEAR(onTop->Position().y, 1.75f, 0.05f);  // rests on the sleeper, not through it
  for (const ContactLog* log : {volumeLog, pickupLog}) {
    const auto stays = StepsOf(*log, Kind::TriggerStay, "Held");
    EXPECT_TRUE(EveryStep(stays)) << ::testing::PrintToString(log->Lines());
    EXPECT_EQ(stays.back(), Step());
  }
  // The walker keeps moving along, its volume over the sleeper: still seen every step.
  walker->GetComponent<PhysicsBody>()->Velocity({-0.5f, 0, 0});
  pickupLog->Clear();
  RunSteps(50);
  const auto stays = StepsOf(*pickupLog, Kind::TriggerStay, "Held");
  EXPECT_EQ(stays.size(), 50u);
  EXPECT_TRUE(EveryStep(stays));

  volumeLog->Clear();
  held->SetPosition({6, 1, 6});
  RunSteps(2);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_EQ(volumeLog->Of(Kind::TriggerExit, "Held").size(), 1u);
}

TEST_F(PhysicsContacts, DeactivatedBodiesReportNothingUntilReactivatedWhereTheirObjectIs) {
  SceneObject* box = nullptr;
  ContactLog* volumeLog = nullptr;
  Build([&](Scene& s) {
    Floor(s);
    volumeLog = &TriggerBox(s, "Volume", {0, 1, 0}, {2, 2, 2}, Layers::Default).AddComponent<ContactLog>();
    box = &DynamicBox(s, "Box", {0, 0.5f, 0});
  });
  RunSteps(10);
  ASSERT_FALSE(volumeLog->Of(Kind::TriggerStay, "Box").empty());
  box->SetActive(false);
  EXPECT_FALSE(box->GetComponent<PhysicsBody>()->InWorld());  // left at once
  volumeLog->Clear();
  RunSteps(20);
  EXPECT_TRUE(volumeLog->entries.empty()) << ::testing::PrintToString(volumeLog->Lines());

  // Moved while away, it comes back there, at rest.
  box->SetPosition({5, 0.25f, 0});
  box->SetActive(true);
  RunSteps(5);
  EXPECT_TRUE(volumeLog->entries.empty());
  EXPECT_NEAR(box->Position().x, 5.0f, 1e-4f);
  box->SetPosition({0, 0.5f, 0});
  RunSteps(2);
  EXPECT_EQ(StepsOf(*volumeLog, Kind::TriggerEnter, "Box").size(), 1u);
}

// Takes every item it touches: counts it and deactivates it at once (as a collector does).
struct Taker : Component {
  int taken = 0;
  void OnCollisionStay(const Contact& c) override { Take(c); }
  void OnCollisionBegin(const Contact& c) override { Take(c); }
  void Take(const Contact& c) {
    if (c.other.Layer() != Layers::Collectable) return;
    ++taken;
    c.other.SetActive(false);
  }
};

TEST_F(PhysicsContacts, AnItemTouchingTwoCharactersInOneStepReachesOnlyTheFirst) {
  SceneObject *first = nullptr, *second = nullptr, *item = nullptr;
  Build([&](Scene& s) {
    Floor(s);
    first = &Character(s, "First", {-0.6f, 1, 0});
    second = &Character(s, "Second", {0.6f, 1, 0});
    first->AddComponent<Taker>();
    second->AddComponent<Taker>();
    item = &DynamicBox(s, "Item", {0, 6, 0}, Vec3(0.5f));
    item->GetComponent<PhysicsBody>()->UseGravity(false);
  });
  RunSteps(5);
  // Dropped into the gap between them, it touches both at once.
  item->SetPosition({0, 1, 0});
  RunSteps(1);
  EXPECT_EQ(first->GetComponent<Taker>()->taken, 1);
  EXPECT_EQ(second->GetComponent<Taker>()->taken, 0);
  EXPECT_FALSE(item->ActiveSelf());
  RunSteps(5);
  EXPECT_EQ(first->GetComponent<Taker>()->taken, 1);

  // Back again, beside the second only.
  item->SetPosition({1.2f, 1, 0});
  item->SetActive(true);
  RunSteps(2);
  EXPECT_EQ(first->GetComponent<Taker>()->taken, 1);
  EXPECT_EQ(second->GetComponent<Taker>()->taken, 1);
}

TEST_F(PhysicsContacts, AFlyingItemPlacedEveryStepTouchesWhatItReaches) {
  SceneObject *hero = nullptr, *item = nullptr;
  ContactLog* heroLog = nullptr;
  struct Flight : Component {
    SceneObject* target = nullptr;
    float progress = 0.0f;
    void OnPhysicsStep() override {
      progress += 0.05f;
      const Vec3 p = Object().Position();
      Object().SetPosition(p + (target->Position() - p) * std::min(progress, 1.0f));
    }
  };
  Build([&](Scene& s) {
    Floor(s);
    hero = &Character(s, "Hero", {0, 1, 0});
    heroLog = &hero->AddComponent<ContactLog>();
    item = &DynamicBox(s, "Item", {6, 1, 0}, Vec3(0.3f));
    item->AddComponent<Flight>().target = hero;
  });
  RunSteps(30);
  ASSERT_EQ(heroLog->Of(Kind::CollisionBegin, "Item").size(), 1u) << ::testing::PrintToString(heroLog->Lines());
  // Placed there, not flung: it ends pressed against the hero.
  EXPECT_LT(glm::length(item->Position() - hero->Position()), 0.6f);
}

TEST_F(PhysicsContacts, PairsComeInCreationOrderWithTheOlderObjectFirst) {
  // Three boxes created in the order C, A, B land on the floor in the same step; each handler sees
  // its contacts in pair order: (floor, C), (floor, A), (floor, B).
  std::vector<std::string> order;
  struct Witness : Component {
    std::vector<std::string>* out;
    explicit Witness(std::vector<std::string>* o) : out(o) {}
    void OnCollisionBegin(const Contact& c) override { out->push_back(Object().Name() + ">" + c.other.Name()); }
  };
  Build([&](Scene& s) {
    Floor(s).AddComponent<Witness>(&order);
    for (const char* name : {"C", "A", "B"}) {
      const float x = name[0] == 'C' ? 0.0f : (name[0] == 'A' ? 2.0f : -2.0f);
      DynamicBox(s, name, {x, 0.24f, 0}).AddComponent<Witness>(&order);
    }
  });
  RunSteps(3);
  EXPECT_EQ(order, (std::vector<std::string>{"Floor>C", "C>Floor", "Floor>A", "A>Floor", "Floor>B", "B>Floor"}));
}

TEST_F(PhysicsContacts, AHandlerAddedToAnObjectThatHadNoneHearsTheNextContact) {
  // The floor has only its collider: the dispatch learns to pass it over for stays. A log added
  // later must still hear the very next stay, and so must one added to the box mid-contact.
  SceneObject* floor = nullptr;
  SceneObject* box = nullptr;
  Build([&](Scene& s) {
    floor = &Floor(s);
    box = &DynamicBox(s, "Box", {0, 0.24f, 0});
  });
  RunSteps(30);  // landed; stays go by unheard
  ContactLog& floorLog = floor->AddComponent<ContactLog>();
  ContactLog& boxLog = box->AddComponent<ContactLog>();
  RunSteps(2);
  EXPECT_EQ(StepsOf(floorLog, Kind::CollisionStay, "Box"), (std::vector<std::int64_t>{Step() - 1, Step()}));
  EXPECT_EQ(StepsOf(boxLog, Kind::CollisionStay, "Floor"), (std::vector<std::int64_t>{Step() - 1, Step()}));
}

}  // namespace
}  // namespace heist::test
