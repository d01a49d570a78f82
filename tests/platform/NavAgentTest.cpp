// Navigation: the surface rebuilt from the rooms active at that moment, agents walking it by their
// bodies' velocity, meeting each other, halting when stopped or disabled.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"
#include "support/PhysicsScene.h"

namespace heist::test {
namespace {

using Kind = ContactKind;

// Activates the rooms when the scene starts, then rebuilds the surface, as the hub generator does.
struct HubStandIn : Component {
  std::vector<SceneObject*> rooms;
  NavSurface* surface = nullptr;
  bool roomPointBefore = true;  // was the room's floor on the surface built before activation?
  void OnSceneStart() override {
    Vec3 on;
    surface->BuildNavMesh();
    roomPointBefore = GetEngine().Service<NavWorld>().SamplePosition({12, 0, 0}, 1.0f, on);
    for (SceneObject* r : rooms) r->SetActive(true);
    surface->BuildNavMesh();
  }
};

class Navigation : public PhysicsFixture {
 protected:
  HubStandIn* hub = nullptr;
  NavWorld& Nav() { return engine->Service<NavWorld>(); }

  // A 10 x 10 hub with a wall across it (gap at its -z end) and two rooms either side along x,
  // inactive as loaded. The hub is rebuilt at scene start.
  void Level(Scene& s) {
    SceneObject& level = s.CreateObject("Level");
    hub = &level.AddComponent<HubStandIn>();
    hub->surface = &level.AddComponent<NavSurface>();
    Floor(s, {0, 0, 0}, {10, 0.2f, 10});
    StaticBox(s, "Wall", {0, 1, 1}, {0.4f, 2, 8}, Layers::Wall);
    for (float side : {-1.0f, 1.0f}) {
      SceneObject& room = s.CreateObject(side < 0 ? "LeftRoom" : "RightRoom");
      StaticBox(s, "RoomFloor", {10 * side, -0.1f, 0}, {10, 0.2f, 4}, Layers::Ground, true, &room);
      // A breakable in the room stays out of the surface.
      StaticBox(s, "Crate", {13 * side, 0.5f, 0}, {2.4f, 1, 2.4f}, Layers::CollectablesKeeper, false, &room);
      room.SetActive(false);
      hub->rooms.push_back(&room);
    }
  }

  // The level with one walker, "Bot", standing at the far end of the left room.
  SceneObject& LevelWithBot() {
    SceneObject* bot = nullptr;
    Build([&](Scene& s) {
      Level(s);
      bot = &Character(s, "Bot", {-9, 1, 0});
      Walker(*bot);
    });
    return *bot;
  }

  static NavAgent& Walker(SceneObject& character) {
    auto& agent = character.AddComponent<NavAgent>();
    agent.radius = 0.4f;
    return agent;
  }

  static float Flat(Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); }
};

TEST_F(Navigation, ASurfaceRebuiltAfterTheRoomsAreActivatedLetsAnAgentWalkFromOneToTheOther) {
  SceneObject* bot = &LevelWithBot();
  RunFrames(1);
  EXPECT_FALSE(hub->roomPointBefore);
  ASSERT_TRUE(Nav().HasSurface());
  const Vec3 goal{9, 0, 0};
  auto& agent = *bot->GetComponent<NavAgent>();
  agent.SetEnabled(false);
  ASSERT_TRUE(agent.SetDestination(goal));  // kept while disabled, followed once enabled
  RunFrames(10);
  EXPECT_LT(Flat(bot->Position(), {-9, 1, 0}), 1e-3f);
  agent.SetEnabled(true);

  float lowestZ = 0.0f;
  float lastRemaining = 1e9f;
  bool remainingFell = true;
  float longestStride = 0.0f;  // walked, never teleported: no frame moves it further than its speed
  for (int frame = 0; frame < 900 && !agent.Arrived(); ++frame) {
    const Vec3 before = bot->Position();
    RunFrames(1);
    longestStride = std::max(longestStride, Flat(bot->Position(), before));
    lowestZ = std::min(lowestZ, bot->Position().z);
    if (frame % 60 == 59) {
      remainingFell = remainingFell && agent.RemainingDistance() < lastRemaining;
      lastRemaining = agent.RemainingDistance();
    }
  }
  EXPECT_TRUE(agent.Arrived());
  EXPECT_LE(longestStride, agent.speed * kFixedStep * 1.01f);  // one step at most in a frame
  EXPECT_LT(Flat(bot->Position(), goal), 0.3f);
  EXPECT_LT(lowestZ, -3.0f);  // round the wall's end, not through it
  EXPECT_TRUE(remainingFell);
  EXPECT_NEAR(bot->Position().y, 1.0f, 0.05f);  // walked, on the floor
  // Arrived, it stands.
  const Vec3 there = bot->Position();
  RunFrames(60);
  EXPECT_LT(Flat(bot->Position(), there), 0.05f);
}

TEST_F(Navigation, TheSameWalkInAFreshEngineEndsBitForBit) {
  auto walk = [&] {
    Fresh();
    SceneObject* bot = &LevelWithBot();
    RunFrames(1);
    bot->GetComponent<NavAgent>()->SetDestination({9, 0, 0});
    RunFrames(300);
    return bot->Position();
  };
  const Vec3 first = walk();
  const Vec3 second = walk();
  EXPECT_GT(first.x, -4.0f);  // well on its way
  EXPECT_EQ(std::memcmp(&first, &second, sizeof(Vec3)), 0);
}

TEST_F(Navigation, BreakablesAndUnmarkedGeometryStayOutOfTheSurface) {
  Build([&](Scene& s) { Level(s); });
  RunFrames(1);
  Vec3 on;
  // On the room floor beside the crate: walkable. On top of the crate: not.
  EXPECT_TRUE(Nav().SamplePosition({10, 0, -1}, 0.5f, on));
  EXPECT_FALSE(Nav().SamplePosition({13, 1.0f, 0}, 0.3f, on));
  std::vector<Vec3> corners;
  EXPECT_TRUE(Nav().FindPath({-9, 0, 0}, {9, 0, 0}, corners));
  EXPECT_GT(corners.size(), 2u);  // a detour, not a straight line
}

TEST_F(Navigation, TwoAgentsWalkingAtEachOtherCollide) {
  SceneObject *a = nullptr, *b = nullptr;
  ContactLog* aLog = nullptr;
  struct Chase : Component {
    SceneObject* prey = nullptr;
    void OnFrame() override { GetComponent<NavAgent>()->SetDestination(prey->Position()); }
  };
  Build([&](Scene& s) {
    Level(s);
    a = &Character(s, "A", {-3, 1, -4});
    b = &Character(s, "B", {3, 1, -3.5f});
    aLog = &a->AddComponent<ContactLog>();
    Walker(*a);
    Walker(*b);
    a->AddComponent<Chase>().prey = b;
    b->AddComponent<Chase>().prey = a;
  });
  RunFrames(120);
  EXPECT_FALSE(aLog->Of(Kind::CollisionBegin, "B").empty()) << ::testing::PrintToString(aLog->Lines());
}

TEST_F(Navigation, AStoppedOrDisabledAgentHaltsWhereItIsAndWalksOnWhenReleased) {
  struct Case {
    const char* what;
    std::function<void(NavAgent&, bool hold)> apply;
  };
  const Case cases[] = {
      {"stopped", [](NavAgent& a, bool hold) { a.IsStopped(hold); }},
      {"disabled", [](NavAgent& a, bool hold) { a.SetEnabled(!hold); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    SceneObject* bot = &LevelWithBot();
    RunFrames(1);
    auto& agent = *bot->GetComponent<NavAgent>();
    agent.SetDestination({9, 0, 0});
    RunFrames(60);
    ASSERT_GT(Flat(bot->Position(), {-9, 1, 0}), 1.0f);  // under way
    c.apply(agent, true);
    const Vec3 held = bot->Position();
    RunFrames(60);
    EXPECT_LT(Flat(bot->Position(), held), 0.02f);
    const Vec3 v = bot->GetComponent<PhysicsBody>()->Velocity();
    EXPECT_LT(glm::length(Vec3(v.x, 0, v.z)), 1e-3f);
    c.apply(agent, false);
    RunFrames(60);
    EXPECT_GT(Flat(bot->Position(), held), 1.0f);
  }
}

// The path is not asked for every frame; a destination that moves is planned for at once.
TEST_F(Navigation, ADestinationMovedFarIsPlannedForAtTheNextFrame) {
  SceneObject& bot = LevelWithBot();
  RunFrames(1);
  auto& agent = *bot.GetComponent<NavAgent>();
  agent.SetDestination({9, 0, 0});
  RunFrames(40);
  ASSERT_GT(agent.RemainingDistance(), 5.0f);
  // Back to a point it has just passed.
  const Vec3 behind = bot.Position() - Vec3(0.6f, 0, 0);
  agent.SetDestination({behind.x, 0, behind.z});
  RunFrames(1);
  EXPECT_LT(agent.RemainingDistance(), 1.0f);
  RunFrames(60);
  EXPECT_LT(Flat(bot.Position(), behind), 0.35f);  // halted there, give or take the surface
}

TEST_F(Navigation, TheSameDestinationIsAnsweredAgainForARebuiltSurface) {
  SceneObject& bot = LevelWithBot();
  RunFrames(1);
  auto& agent = *bot.GetComponent<NavAgent>();
  const Vec3 inRoom{12, 0, 0};
  EXPECT_TRUE(agent.SetDestination(inRoom));
  for (SceneObject* r : hub->rooms) r->SetActive(false);
  hub->surface->BuildNavMesh();
  EXPECT_FALSE(agent.SetDestination(inRoom));
  EXPECT_FALSE(agent.SetDestination(inRoom));
  for (SceneObject* r : hub->rooms) r->SetActive(true);
  hub->surface->BuildNavMesh();
  EXPECT_TRUE(agent.SetDestination(inRoom));
}

TEST_F(Navigation, AnAgentOffTheSurfaceOrWithADestinationOffItDoesNotMove) {
  SceneObject *lost = nullptr, *hopeful = nullptr;
  Build([&](Scene& s) {
    Level(s);
    lost = &Character(s, "Lost", {0, 1, 40});  // no floor, no surface near
    lost->GetComponent<PhysicsBody>()->UseGravity(false);
    hopeful = &Character(s, "Hopeful", {-3, 1, -4});
    Walker(*lost);
    Walker(*hopeful);
  });
  RunFrames(1);
  EXPECT_TRUE(lost->GetComponent<NavAgent>()->SetDestination({0, 0, -4}));
  EXPECT_FALSE(hopeful->GetComponent<NavAgent>()->SetDestination({0, 0, 60}));
  RunFrames(60);
  EXPECT_FALSE(lost->GetComponent<NavAgent>()->HasPath());
  EXPECT_LT(Flat(lost->Position(), {0, 1, 40}), 1e-4f);
  EXPECT_LT(Flat(hopeful->Position(), {-3, 1, -4}), 1e-3f);
}

}  // namespace
}  // namespace heist::test
