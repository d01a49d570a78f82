// Bodies: shapes, the kinematic switch, impulses, rotation locks, the layer matrix, the world's
// floor, leaving the world, determinism.
#include <gtest/gtest.h>

#include <cstring>

#include "support/PhysicsScene.h"

namespace heist::test {
namespace {

using Kind = ContactKind;

// Adds nothing to the fixture. A type of its own gives these tests their own suite name.
class PhysicsBodies : public PhysicsFixture {};

TEST_F(PhysicsBodies, EachShapeRestsOnTheFloorAtItsOwnHeight) {
  struct Case {
    const char* what;
    std::function<void(SceneObject&)> shape;
    // Height of the object's origin, not of the collider's centre. The floor's top is at 0, so it
    // equals the distance from the origin down to the lowest point of the shape.
    float restY;
  };
  const Case cases[] = {
      {"box", [](SceneObject& o) { o.AddComponent<BoxCollider>().size = {1, 0.6f, 1}; }, 0.3f},
      {"sphere", [](SceneObject& o) { o.AddComponent<SphereCollider>().radius = 0.4f; }, 0.4f},
      {"capsule",
       [](SceneObject& o) {
         auto& c = o.AddComponent<CapsuleCollider>();
         c.radius = 0.3f;
         // The height includes both round ends: 1.6 / 2 gives the rest height of 0.8. Were it only
         // the straight part, the capsule would stand at 0.8 + 0.3 = 1.1.
         c.height = 1.6f;
       },
       0.8f},
      {"box with its centre raised", [](SceneObject& o) {
         auto& b = o.AddComponent<BoxCollider>();
         b.size = Vec3(0.5f);
         // The box's underside is 1 - 0.25 = 0.75 above the origin, so the origin comes to rest
         // 0.75 below the floor's top.
         b.center = {0, 1, 0};
       }, -0.75f},
      {"scaled box", [](SceneObject& o) {
         // The scale applies to the collider: 0.5 * 2 is 1 high, half of which is 0.5.
         o.SetLocalScale({1, 2, 1});
         o.AddComponent<BoxCollider>().size = Vec3(0.5f);
       }, 0.5f},
      {"child collider of the body", [](SceneObject& o) {
         SceneObject& child = o.GetScene().CreateObject("Child", &o);
         // The child's underside is 0.5 + 0.2 = 0.7 below the body's origin. The body has no
         // collider of its own here, so the child's is all that holds it up.
         child.SetLocalPosition({0, -0.5f, 0});
         child.AddComponent<BoxCollider>().size = Vec3(0.4f);
       }, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    SceneObject* body = nullptr;
    Build([&](Scene& s) {
      Floor(s);
      body = &s.CreateObject("Body");
      body->SetPosition({0, 2, 0});
      // Rotation is locked so that no shape can tip over, which for the capsule would change the
      // height being measured.
      body->AddComponent<PhysicsBody>().AngularFactor(Vec3(0.0f));
      c.shape(*body);
    });
    // 150 steps are 3 s, and the longest drop here, 2.75 units, takes about 0.75 s.
    RunSteps(150);
    EXPECT_NEAR(body->Position().y, c.restY, 0.03f);
  }
}

TEST_F(PhysicsBodies, AHeldItemSwitchedToDynamicTakesItsImpulseWithNoVelocityLeftFromBeingCarried) {
  SceneObject* item = nullptr;
  struct Carry : Component {
    bool carrying = true;
    void OnPhysicsStep() override {
      if (carrying) Object().SetPosition(Object().Position() + Vec3(10, 0, 0));  // 500 units/s
    }
  };
  Build([&](Scene& s) {
    // Wide enough that the item, carried 50 units along x, still has floor under it when it comes
    // down.
    Floor(s, {0, 0, 0}, {400, 0.2f, 400});
    item = &DynamicBox(s, "Item", {0, 1, 0});
    item->GetComponent<PhysicsBody>()->IsKinematic(true);
    item->AddComponent<Carry>();
  });
  RunSteps(5);
  auto& body = *item->GetComponent<PhysicsBody>();
  EXPECT_NEAR(item->Position().y, 1.0f, 1e-5f);  // held: no gravity
  EXPECT_NEAR(item->Position().x, 50.0f, 1e-3f);
  // Carrying stops before the switch, or the next step would move the item another 10 units and
  // hide whether it drifts by itself.
  item->GetComponent<Carry>()->carrying = false;
  body.IsKinematic(false);
  body.AddImpulse({0, 4.3f, 0});  // mass 1
  // The whole vector is compared, so a carrying velocity of 500 along x would fail here even with
  // the right upward speed.
  EXPECT_NEAR(glm::length(body.Velocity() - Vec3(0, 4.3f, 0)), 0.0f, 1e-4f);
  const float x = item->Position().x;
  RunSteps(1);
  // One step of 0.02 s at 4.3 units/s lifts it by about 0.08, to roughly 1.08.
  EXPECT_GT(item->Position().y, 1.05f);
  EXPECT_NEAR(item->Position().x, x, 1e-4f);
  // The throw peaks about 0.94 higher and is down again after roughly 1 s, so 100 steps (2 s)
  // leave time to settle.
  RunSteps(100);
  EXPECT_NEAR(item->Position().y, 0.25f, 0.05f);  // thrown up, fell back
  EXPECT_NEAR(item->Position().x, x, 0.2f);
}

TEST_F(PhysicsBodies, AnImpulseWakesASleepingBodyAndScalesWithItsMass) {
  SceneObject *light = nullptr, *heavy = nullptr;
  Build([&](Scene& s) {
    Floor(s);
    light = &DynamicBox(s, "Light", {-2, 0.25f, 0});
    heavy = &DynamicBox(s, "Heavy", {2, 0.25f, 0});
    heavy->GetComponent<PhysicsBody>()->Mass(4.0f);
  });
  RunSteps(200);
  // Asserted rather than expected, because the rest says nothing about waking unless both bodies
  // are asleep first.
  ASSERT_TRUE(light->GetComponent<PhysicsBody>()->IsSleeping());
  ASSERT_TRUE(heavy->GetComponent<PhysicsBody>()->IsSleeping());
  // The same impulse for both: 4 / 1 gives 4 units/s and 4 / 4 gives 1 unit/s.
  for (SceneObject* o : {light, heavy}) o->GetComponent<PhysicsBody>()->AddImpulse({0, 4, 0});
  EXPECT_NEAR(light->GetComponent<PhysicsBody>()->Velocity().y, 4.0f, 1e-4f);
  EXPECT_NEAR(heavy->GetComponent<PhysicsBody>()->Velocity().y, 1.0f, 1e-4f);
  RunSteps(10);
  // 4 units/s rises about 0.6 in 0.2 s, 1 unit/s about 0.01.
  EXPECT_NEAR(light->Position().y, 0.25f + 4.0f * 0.2f - 0.5f * 9.81f * 0.04f, 0.05f);
  // At 1 unit/s the box is back at its start after 2 / 9.81 = 0.204 s, so this reading at 0.2 s
  // comes just before it lands.
  EXPECT_NEAR(heavy->Position().y, 0.25f + 1.0f * 0.2f - 0.5f * 9.81f * 0.04f, 0.05f);
}

TEST_F(PhysicsBodies, AColliderChangedAtRunTimeTakesItsNewSize) {
  SceneObject *floor = nullptr, *box = nullptr;
  Build([&](Scene& s) {
    floor = &Floor(s);
    box = &DynamicBox(s, "Box", {0, 0.25f, 0});
  });
  RunSteps(20);
  auto& slab = *floor->GetComponent<BoxCollider>();
  // The slab grows both ways from its centre, so the top rises by 0.5 - 0.1 = 0.4 and the box must
  // end at 0.25 + 0.4 = 0.65.
  slab.size.y = 1.0f;  // now reaching 0.4 above its old top
  // The size is a plain field, and writing it tells no one. This call is what passes the new size
  // on to the physics.
  slab.Changed();
  RunSteps(60);
  EXPECT_NEAR(box->Position().y, 0.65f, 0.03f);
}

TEST_F(PhysicsBodies, AContainerHitByACharacterReleasesItsHeldItemsWithoutBlastingThem) {
  // Items held inside a crate are kinematic; the crate breaks on a character's touch, as the
  // game's containers do: crate and items turn dynamic and the items get a push up.
  struct Crate : Component {
    // Pointers only; the items belong to the scene.
    std::vector<PhysicsBody*> held;
    bool broken = false;
    void OnCollisionBegin(const Contact& c) override {
      // The floor's touch is ignored by layer, and the flag makes the break happen once, so a
      // later contact cannot push the items a second time.
      if (broken || c.other.Layer() != Layers::Man) return;
      broken = true;
      GetComponent<PhysicsBody>()->IsKinematic(false);
      for (PhysicsBody* item : held) {
        item->IsKinematic(false);
        item->AddImpulse({0, 4.3f, 0});
      }
    }
  };
  SceneObject *hero = nullptr, *crate = nullptr;
  std::vector<SceneObject*> items;
  Build([&](Scene& s) {
    Floor(s);
    // This layer collides with Man but not with Collectable. The hero can therefore break the
    // crate, while the items inside its box are not forced out of it when all of them turn
    // dynamic.
    crate = &DynamicBox(s, "Crate", {0, 0.5f, 3}, Vec3(1), Layers::CollectablesKeeper);
    crate->GetComponent<PhysicsBody>()->IsKinematic(true);
    auto& logic = crate->AddComponent<Crate>();
    for (int i = 0; i < 3; ++i) {
      // The items stand at x -0.3, 0 and 0.3 and are 0.25 wide, which leaves 0.05 between
      // neighbours. They do collide with each other, so an overlap would throw them apart on
      // release.
      SceneObject& item = DynamicBox(s, "Item", {-0.3f + 0.3f * static_cast<float>(i), 0.5f, 3}, Vec3(0.25f),
                                     Layers::Collectable, crate);
      item.GetComponent<PhysicsBody>()->IsKinematic(true);
      logic.held.push_back(item.GetComponent<PhysicsBody>());
      items.push_back(&item);
    }
    hero = &Character(s, "Hero", {0, 1, 0});
  });
  struct WalkUntilBroken : Component {
    Crate* crate = nullptr;
    // Set anew every step, so friction and contacts cannot slow the walk. It drops to zero once
    // the crate breaks, so the hero does not push on through the pieces.
    void OnPhysicsStep() override { GetComponent<PhysicsBody>()->Velocity({0, 0, crate->broken ? 0.0f : 3.0f}); }
  };
  hero->AddComponent<WalkUntilBroken>().crate = crate->GetComponent<Crate>();
  // 30 steps at 3 units/s are 1.8 units, and the crate's near face is at z 2.5.
  RunSteps(30);
  EXPECT_FALSE(crate->GetComponent<Crate>()->broken);
  for (SceneObject* item : items) EXPECT_NEAR(item->Position().y, 0.5f, 1e-4f);  // held in place
  float fastest = 0.0f;
  for (int i = 0; i < 120; ++i) {
    RunSteps(1);
    // Sampled after every step, because a short burst of speed would be gone by the end of the
    // run.
    for (SceneObject* item : items) fastest = std::max(fastest, glm::length(item->GetComponent<PhysicsBody>()->Velocity()));
  }
  EXPECT_TRUE(crate->GetComponent<Crate>()->broken);
  // The push of 4.3 and the fall back from its peak reach about 5 units/s, so the limit leaves
  // room for that but not for a blast.
  EXPECT_LT(fastest, 8.0f);
  for (SceneObject* item : items) {
    EXPECT_LT(item->Position().y, 0.3f);                              // fell out onto the floor
    EXPECT_LT(glm::length(item->Position() - Vec3(0, 0, 3)), 3.0f);  // near where the crate stood
  }
}

TEST_F(PhysicsBodies, SettingTheKinematicFlagItAlreadyHasEveryStepChangesNothing) {
  struct Case {
    const char* what;
    bool kinematic;
  };
  for (const Case& c : {Case{"kinematic shelf", true}, Case{"dynamic shelf", false}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    SceneObject *shelf = nullptr, *box = nullptr;
    ContactLog* boxLog = nullptr;
    struct Insist : Component {
      bool value = false;
      // Repeats the value already set. Were the body taken out and put back each time, its
      // contacts would end and begin again, and a falling body could lose speed.
      void OnPhysicsStep() override { GetComponent<PhysicsBody>()->IsKinematic(value); }
    };
    Build([&](Scene& s) {
      Floor(s);
      shelf = &DynamicBox(s, "Shelf", {0, 0.25f, 0}, {2, 0.5f, 2}, Layers::Default);
      shelf->GetComponent<PhysicsBody>()->IsKinematic(c.kinematic);
      shelf->AddComponent<Insist>().value = c.kinematic;
      // The exact rest height is 0.5 + 0.25 = 0.75. Starting 0.001 lower makes box and shelf touch
      // from the first step, without a drop and a bounce that could add a second begin.
      box = &DynamicBox(s, "Box", {0, 0.749f, 0}, Vec3(0.5f), Layers::Default);
      boxLog = &box->AddComponent<ContactLog>();
    });
    // A falling body told its flag every step falls as one left alone.
    SceneObject* told = &DynamicBox(CurrentScene(), "Told", {5, 10, 0});
    told->GetComponent<PhysicsBody>()->IsKinematic(c.kinematic);
    told->AddComponent<Insist>().value = c.kinematic;
    // The control: it gets the flag once and is never told again.
    SceneObject* alone = &DynamicBox(CurrentScene(), "Alone", {-5, 10, 0});
    alone->GetComponent<PhysicsBody>()->IsKinematic(c.kinematic);
    RunSteps(150);
    EXPECT_EQ(boxLog->Of(Kind::CollisionBegin, "Shelf").size(), 1u) << ::testing::PrintToString(boxLog->Lines());
    EXPECT_TRUE(boxLog->Of(Kind::CollisionEnd).empty());
    // The last stay belongs to the last step, whether the pair is awake or asleep.
    EXPECT_EQ(boxLog->Of(Kind::CollisionStay, "Shelf").back().step, Step());
    EXPECT_NEAR(box->Position().y, 0.75f, 0.03f);
    // Bullet keeps whatever touches a kinematic body awake; on a dynamic shelf the pile sleeps.
    if (!c.kinematic) {
      EXPECT_TRUE(box->GetComponent<PhysicsBody>()->IsSleeping());
    }
    // Compared exactly, since both boxes go through the same motion. In the kinematic case both
    // simply stay at 10.
    EXPECT_EQ(told->Position().y, alone->Position().y);
  }
}

TEST_F(PhysicsBodies, UprightCharactersStayUprightWhenHitAndMoveByTheirVelocity) {
  SceneObject *hero = nullptr, *rock = nullptr;
  Build([&](Scene& s) {
    Floor(s);
    hero = &Character(s, "Hero", {0, 1, 0});
    rock = &DynamicBox(s, "Rock", {-3, 1.6f, 0.3f}, Vec3(0.5f), Layers::Default);
    rock->GetComponent<PhysicsBody>()->Mass(20.0f);
    // Without gravity the rock keeps its height until it is sent off, so it strikes where it was
    // placed.
    rock->GetComponent<PhysicsBody>()->UseGravity(false);
  });
  RunSteps(5);
  rock->GetComponent<PhysicsBody>()->Velocity({15, 0, 0});  // hits the hero high and off-centre
  RunSteps(30);
  const Quat q = hero->Rotation();
  // w is the cosine of half the turn, so 1 means no turn about any axis, yaw included. The
  // absolute value is taken because q and -q are the same rotation.
  EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-4f);
  // Moved by its velocity: 3 units/s for one second.
  const Vec3 start = hero->Position();
  struct Walk : Component {
    void OnPhysicsStep() override { GetComponent<PhysicsBody>()->Velocity({0, 0, 3}); }
  };
  hero->AddComponent<Walk>();
  RunSteps(50);
  EXPECT_NEAR(hero->Position().z - start.z, 3.0f, 0.1f);
}

TEST_F(PhysicsBodies, AnItemAtRestSleepsWithinHalfASecondWhileACharacterStandingStillNeverSleeps) {
  SceneObject *item = nullptr, *hero = nullptr;
  Build([&](Scene& s) {
    Floor(s);
    item = &DynamicBox(s, "Item", {0, 0.25f, 0});
    hero = &Character(s, "Hero", {3, 1, 0});
  });
  PhysicsBody& itemBody = *item->GetComponent<PhysicsBody>();
  PhysicsBody& heroBody = *hero->GetComponent<PhysicsBody>();
  RunSteps(10);  // 0.2 s: still for less than the sleep delay
  EXPECT_FALSE(itemBody.IsSleeping());
  // 25 steps in all, which is the half second.
  RunSteps(15);
  EXPECT_TRUE(itemBody.IsSleeping());
  for (int i = 0; i < 300; ++i) {  // six seconds of standing still
    RunSteps(1);
    // Checked after every step, since a body that slept and woke again in between would pass a
    // check at the end.
    ASSERT_FALSE(heroBody.IsSleeping()) << "step " << Step();
  }
  EXPECT_LT(glm::length(heroBody.Velocity()), 0.01f);  // it did stand still
}

TEST_F(PhysicsBodies, ASleeperWakesAndFallsWhenWhatItRestsOnGoes) {
  SceneObject *ledge = nullptr, *onLedge = nullptr, *bottom = nullptr, *top = nullptr;
  Build([&](Scene& s) {
    Floor(s);
    ledge = &StaticBox(s, "Ledge", {0, 0.9f, 0}, {1, 0.2f, 1}, Layers::Wall);
    // Both upper boxes start exactly at rest: 1.0 + 0.25 on the ledge and 0.5 + 0.25 on the lower
    // box.
    onLedge = &DynamicBox(s, "OnLedge", {0, 1.25f, 0});
    bottom = &DynamicBox(s, "Bottom", {4, 0.25f, 0});
    top = &DynamicBox(s, "Top", {4, 0.75f, 0});
  });
  RunSteps(60);
  for (SceneObject* o : {onLedge, bottom, top}) ASSERT_TRUE(o->GetComponent<PhysicsBody>()->IsSleeping()) << o->Name();
  // Bullet does not move a sleeping body, so unless the removal wakes it, the box would go on
  // hanging in the air.
  ledge->SetActive(false);   // static geometry gone
  bottom->SetActive(false);  // a body gone from under another
  RunSteps(60);
  EXPECT_NEAR(onLedge->Position().y, 0.25f, 0.05f);
  EXPECT_NEAR(top->Position().y, 0.25f, 0.05f);
}

TEST_F(PhysicsBodies, TheLayerMatrixDecidesWhatTouches) {
  struct Pair {
    int a, b;
    bool touch;
  };
  using namespace Layers;
  // Each pair is listed once and asked both ways round below, so the matrix must be symmetric. The
  // -1 and 32 at the end check that numbers out of range get a plain false.
  const Pair table[] = {
      {Collectable, Ground, true},         {Collectable, Man, true},
      {Collectable, Collector, true},      {CollectablePocket, Collector, true},
      {Collectable, Sensor, true},         {CollectablePocket, Sensor, false},
      {Collectable, Collectable, true},    {Collectable, Wall, true},
      {Man, Man, true},                    {Man, Ground, true},
      {Man, CollectablesKeeper, true},     {ManParts, CollectablesKeeper, true},
      {ManParts, Man, false},              {ManParts, ManParts, false},
      {ManParts, Glass, true},             {CollectablesKeeper, CollectablesKeeper, true},
      {CollectablesKeeper, Glass, true},   {CollectablesKeeper, Collectable, false},
      {Man, Collector, false},             {Man, Sensor, false},
      {Collector, Ground, false},          {Default, Ground, true},
      {UI, Default, false},                {UI, UI, false},
      {3, Ground, true},                   {Ground, Wall, false},
      {-1, Ground, false},                 {32, Default, false},
  };
  for (const Pair& p : table) {
    EXPECT_EQ(LayersCollide(p.a, p.b), p.touch) << p.a << " " << p.b;
    EXPECT_EQ(LayersCollide(p.b, p.a), p.touch) << p.b << " " << p.a;
  }

  // Applied to real bodies: a ball dropped on a slab lands or falls through; a volume sees it or not.
  struct Drop {
    int ball, slab;
    bool trigger;
  };
  // The expected result is not written here but taken from LayersCollide below, so the real bodies
  // are held to the same matrix as the table.
  const Drop drops[] = {{Collectable, Ground, false}, {ManParts, Ground, false}, {Collectable, Collector, true},
                        {Man, Collector, true},       {Man, Glass, false}};
  for (const Drop& d : drops) {
    SCOPED_TRACE(::testing::Message() << d.ball << " on " << d.slab);
    Fresh();
    SceneObject* ball = nullptr;
    ContactLog* slabLog = nullptr;
    Build([&](Scene& s) {
      SceneObject& slab = StaticBox(s, "Slab", {0, -0.1f, 0}, {4, 0.2f, 4}, d.slab);
      slab.GetComponent<BoxCollider>()->isTrigger = d.trigger;
      slabLog = &slab.AddComponent<ContactLog>();
      ball = &s.CreateObject("Ball");
      ball->SetLayer(d.ball);
      ball->SetPosition({0, 1, 0});
      ball->AddComponent<PhysicsBody>();
      ball->AddComponent<SphereCollider>().radius = 0.3f;
    });
    // In 1.2 s a ball that is stopped has long settled at 0.3, and one that is not has fallen
    // about 7 units.
    RunSteps(60);
    const bool touch = LayersCollide(d.ball, d.slab);
    EXPECT_EQ(!slabLog->entries.empty(), touch) << ::testing::PrintToString(slabLog->Lines());
    // A trigger is touched but holds nothing up, so its ball must show in the log and still end
    // below the slab.
    const bool landed = touch && !d.trigger;
    EXPECT_EQ(ball->Position().y > 0.0f, landed);
  }
}

TEST_F(PhysicsBodies, ALayerChangedAtRunTimeTakesEffectAtTheNextStep) {
  SceneObject* item = nullptr;
  ContactLog* volumeLog = nullptr;
  Build([&](Scene& s) {
    volumeLog = &TriggerBox(s, "Pickup", {0, 0, 0}, Vec3(2), Layers::Collector).AddComponent<ContactLog>();
    item = &DynamicBox(s, "Item", {0, 0, 0}, Vec3(0.5f), Layers::Default);
    // Gravity is off so that the item stays inside the volume. Nothing moves later, and only the
    // change of layer can bring the pair about.
    item->GetComponent<PhysicsBody>()->UseGravity(false);
  });
  RunSteps(5);
  EXPECT_TRUE(volumeLog->entries.empty());
  item->SetLayer(Layers::Collectable);
  RunSteps(1);
  // The whole log is compared: one enter, in the very step after the change, and nothing before
  // it.
  EXPECT_EQ(volumeLog->Lines(), (std::vector<std::string>{"Enter(Item)@" + std::to_string(Step())}));
}

TEST_F(PhysicsBodies, ATriggerChildOfACharacterFollowsIt) {
  SceneObject *hero = nullptr, *item = nullptr;
  ContactLog* itemLog = nullptr;
  Build([&](Scene& s) {
    Floor(s);
    hero = &Character(s, "Hero", {0, 1, 0});
    // The volume has no body added here and hangs under the hero, so only the hero's movement can
    // carry it to the item.
    TriggerBox(s, "Pickup", {0, 1, 0}, Vec3(1.5f), Layers::Collector, hero);
    item = &DynamicBox(s, "Item", {0, 0.25f, 4}, Vec3(0.5f));
    itemLog = &item->AddComponent<ContactLog>();
  });
  struct Walk : Component {
    void OnPhysicsStep() override { GetComponent<PhysicsBody>()->Velocity({0, 0, 3}); }
  };
  hero->AddComponent<Walk>();
  RunSteps(30);  // 1.8 units: the volume (reaching 0.75 ahead) is not there yet
  EXPECT_TRUE(itemLog->Of(Kind::TriggerEnter).empty());
  // After 55 steps the hero has gone 3.3 units and the volume reaches z 4.05, past the item's near
  // face at 3.75.
  RunSteps(25);
  EXPECT_EQ(itemLog->Of(Kind::TriggerEnter, "Pickup").size(), 1u) << ::testing::PrintToString(itemLog->Lines());
  RunSteps(10);
  EXPECT_EQ(itemLog->Of(Kind::CollisionBegin, "Hero").size(), 1u);  // and then the body itself
}

TEST_F(PhysicsBodies, DynamicBodiesFallingOutOfTheWorldAreDeactivated) {
  SceneObject *faller = nullptr, *held = nullptr, *deep = nullptr;
  Build([&](Scene& s) {
    faller = &DynamicBox(s, "Faller", {0, -90, 0});
    // Held and Deep start well below the limit and must stay active: the rule concerns neither
    // kinematic bodies nor static geometry.
    held = &DynamicBox(s, "Held", {3, -150, 0});
    held->GetComponent<PhysicsBody>()->IsKinematic(true);
    deep = &StaticBox(s, "Deep", {6, -150, 0}, Vec3(1));
  });
  RunSteps(30);  // 0.6 s: not yet 10 units down
  EXPECT_TRUE(faller->ActiveSelf());
  // 80 steps are 1.6 s, a fall of about 12.6 units and so past the 10 that were left.
  RunSteps(50);
  EXPECT_FALSE(faller->ActiveSelf());
  EXPECT_LT(faller->Position().y, PhysicsWorld::FloorY);
  EXPECT_TRUE(held->ActiveSelf());
  EXPECT_TRUE(deep->ActiveSelf());
}

TEST_F(PhysicsBodies, ADestroyedObjectLeavesTheWorldAndItsContactsStop) {
  SceneObject* box = nullptr;
  ContactLog* floorLog = nullptr;
  Build([&](Scene& s) {
    floorLog = &Floor(s).AddComponent<ContactLog>();
    // Placed 0.01 into the floor, so that the contact is there from the start.
    box = &DynamicBox(s, "Box", {0, 0.24f, 0});
  });
  RunSteps(3);
  ASSERT_FALSE(floorLog->entries.empty());
  // Only the box counts; the floor has a collider but is not counted as a body.
  EXPECT_EQ(World().BodyCount(), 1);
  box->Destroy();
  // The body is out of the world at once, while the destroyed object can still be read here. After
  // the next steps the pointer is not used again.
  EXPECT_FALSE(box->GetComponent<PhysicsBody>()->InWorld());
  floorLog->Clear();
  RunSteps(3);
  EXPECT_EQ(World().BodyCount(), 0);
  // An end for the box may still come in after the clearing, so only stays are ruled out.
  for (const auto& e : floorLog->entries) EXPECT_NE(e.kind, Kind::CollisionStay);
}

TEST_F(PhysicsBodies, ChildCollidersJoinAndLeaveTheirBodysShape) {
  SceneObject *body = nullptr, *foot = nullptr;
  Build([&](Scene& s) {
    Floor(s);
    body = &DynamicBox(s, "Body", {0, 2, 0}, Vec3(0.5f), Layers::Default);
    // Locked, or the body could tip over on its narrow foot.
    body->GetComponent<PhysicsBody>()->AngularFactor(Vec3(0.0f));
    foot = &s.CreateObject("Foot", body);
    foot->SetLocalPosition({0, -0.5f, 0});
    foot->AddComponent<BoxCollider>().size = Vec3(0.4f);
  });
  RunSteps(100);
  // The foot's underside is 0.5 + 0.2 = 0.7 below the body's origin, lower than the 0.25 of the
  // body's own box.
  EXPECT_NEAR(body->Position().y, 0.7f, 0.03f);  // standing on its foot
  foot->SetActive(false);
  RunSteps(100);
  EXPECT_NEAR(body->Position().y, 0.25f, 0.03f);  // on its own box
  // Lifted before the foot returns. At 0.25 the foot would come back reaching 0.45 below the
  // floor's top.
  body->SetPosition({0, 2, 0});
  foot->SetActive(true);
  RunSteps(100);
  EXPECT_NEAR(body->Position().y, 0.7f, 0.03f);  // the foot is back
}

TEST_F(PhysicsBodies, ASceneLoadTakesTheOldBodiesOutAndBringsTheNewOnesAndSurvivorsOn) {
  SceneObject *survivor = nullptr, *fresh = nullptr;
  engine->RegisterScene(1, [&](Scene& s) {
    // The new floor is 5 lower, so the fresh box must settle at -5 + 0.25 = -4.75, which also
    // shows that the old floor is gone.
    Floor(s, {0, -5, 0});
    fresh = &DynamicBox(s, "Fresh", {0, -4, 0});
  });
  Build([&](Scene& s) {
    Floor(s);
    for (int i = 0; i < 3; ++i) {
      SceneObject& crate = DynamicBox(s, "Crate", {2.0f * static_cast<float>(i), 1, 0}, Vec3(0.5f));
      SceneObject& lid = s.CreateObject("Lid", &crate);  // a compound, freed child after parent
      lid.SetLocalPosition({0, 0.3f, 0});
      lid.AddComponent<BoxCollider>().size = {0.5f, 0.1f, 0.5f};
    }
    survivor = &DynamicBox(s, "Survivor", {8, 3, 0});
    survivor->GetComponent<PhysicsBody>()->UseGravity(false);
    survivor->SurviveLoads();
  });
  RunSteps(20);
  // Three crates and the survivor. The lids have only colliders, which join their crates and add
  // no bodies.
  EXPECT_EQ(World().BodyCount(), 4);
  survivor->GetComponent<PhysicsBody>()->Velocity({0, 0, 1});
  engine->LoadScene(1);
  RunSteps(60);
  // The fresh box and the survivor; the three crates went with their scene.
  EXPECT_EQ(World().BodyCount(), 2);
  EXPECT_NEAR(fresh->Position().y, -4.75f, 0.03f);
  // 60 steps at 1 unit/s are 1.2 units, a distance it covers only if the load left its velocity
  // alone.
  EXPECT_GT(survivor->Position().z, 1.0f);  // still simulated, velocity kept
}

// Positions of a pile of bodies after some steps, as raw bits.
std::vector<float> RunPile(std::uint64_t seed) {
  Engine engine(seed);
  std::vector<SceneObject*> objects;
  engine.RegisterScene(0, [&](Scene& s) {
    Floor(s);
    // The boxes start 0.6 apart in height and are shifted sideways in cycles of five and three, so
    // the tower is uneven and falls into a heap with many contacts.
    for (int i = 0; i < 30; ++i)
      objects.push_back(&DynamicBox(s, "B" + std::to_string(i),
                                    {0.13f * static_cast<float>(i % 5), 0.6f * static_cast<float>(i) + 0.5f,
                                     0.07f * static_cast<float>(i % 3)}));
    // Added last, so box i keeps index i in the result.
    objects.push_back(&Character(s, "Hero", {1.0f, 1, 1.0f}));
  });
  engine.BootScene(0);
  engine.RunFrames(240);
  std::vector<float> out;
  for (SceneObject* o : objects) {
    const Vec3 p = o->Position();
    const Quat q = o->Rotation();
    // Seven floats per body, a layout the index at the end of the test below relies on.
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

TEST_F(PhysicsBodies, AFreshWorldFedTheSameBodiesStepsToIdenticalPoses) {
  // The fixture's engine is gone from here on, so this test uses only the engines RunPile makes
  // for itself.
  engine.reset();
  // The seeds differ on purpose: the poses must not depend on them.
  const std::vector<float> a = RunPile(1), b = RunPile(2);
  // Must hold before the comparison, which reads a.size() floats from both lists.
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // And the pile did move: the top box started 17.9 up.
  EXPECT_LT(a[29 * 7 + 1], 10.0f);
}

}  // namespace
}  // namespace heist::test
