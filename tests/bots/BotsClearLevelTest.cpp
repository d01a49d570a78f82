// End to end on a real navigation surface: in a small level of two rooms the bots alone (the
// player stands still) walk to and take every item; the level manager then cuts the timer and the
// round ends.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <map>
#include <set>

#include "bots/AiDetector.h"
#include "platform/core/SettingsStore.h"
#include "bots/EnemyController.h"
#include "bots/FSMController.h"
#include "bots/MoveToRandomDestinationPoint.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"
#include "support/RoundFixture.h"

namespace heist::test {
namespace {

class BotsClearLevel : public RoundFixture {
 protected:
  static constexpr float kBotSpeed = 4.0f;

  // Floor 24 x 12 with walls round it and two shelves between the shops; the left shop and the
  // right shop hold four items each.
  void Level(Scene& s) {
    auto block = [&](const char* name, Vec3 at, Vec3 size, int layer) {
      SceneObject& o = s.CreateObject(name);
      o.SetLayer(layer);
      o.SetPosition(at);
      auto& box = o.AddComponent<BoxCollider>();
      box.size = size;
      box.navigationSurface = true;
    };
    block("Floor", {0.0f, -0.5f, 0.0f}, {24.0f, 1.0f, 12.0f}, Layers::Ground);
    block("WallN", {0.0f, 1.0f, 6.25f}, {24.0f, 2.0f, 0.5f}, Layers::Wall);
    block("WallS", {0.0f, 1.0f, -6.25f}, {24.0f, 2.0f, 0.5f}, Layers::Wall);
    block("WallE", {12.25f, 1.0f, 0.0f}, {0.5f, 2.0f, 12.0f}, Layers::Wall);
    block("WallW", {-12.25f, 1.0f, 0.0f}, {0.5f, 2.0f, 12.0f}, Layers::Wall);
    block("ShelfL", {-4.0f, 1.0f, -1.5f}, {1.0f, 2.0f, 9.0f}, Layers::Wall);
    block("ShelfR", {4.0f, 1.0f, 1.5f}, {1.0f, 2.0f, 9.0f}, Layers::Wall);
    s.CreateObject("Navigation").AddComponent<NavSurface>();

    auto shop = [&](const char* name, float x) {
      LevelPart& room = s.CreateObject(name).AddComponent<LevelPart>();
      const Vec3 spots[] = {{x - 2.0f, 0.15f, -4.0f}, {x + 2.0f, 0.15f, -1.0f}, {x - 1.0f, 0.15f, 2.0f},
                            {x + 1.5f, 0.15f, 4.5f}};
      int i = 0;
      for (Vec3 at : spots) {
        SceneObject& item = s.CreateObject(std::string(name) + ".item" + std::to_string(i++), &room.Object());
        item.SetPosition(at);
        auto& box = item.AddComponent<BoxCollider>();
        box.size = Vec3(0.3f);
        item.AddComponent<PhysicsBody>().Mass(0.1f);
        item.AddComponent<Collectable>();
        room.collectables.push_back(item);
        items.push_back(&item);
      }
    };
    shop("LeftShop", -8.5f);
    shop("RightShop", 8.5f);

    // Characters: the player out of the way in a corner, the bots between the shelves.
    Player().Object().SetPosition({11.3f, 0.0f, -5.3f});
    const Vec3 starts[] = {{-1.0f, 0.0f, -4.0f}, {1.0f, 0.0f, -4.0f}};
    auto state = std::make_shared<MoveToRandomDestinationPoint>();
    int b = 0;
    for (Collector* c : characters) {
      if (c->Object().CompareTag("Player")) continue;
      SceneObject& root = c->Object();
      root.SetPosition(starts[b++]);
      NavAgent* agent = root.GetComponent<NavAgent>();
      NavAgent& nav = agent ? *agent : root.AddComponent<NavAgent>();
      nav.speed = kBotSpeed;
      nav.radius = 0.4f;
      SceneObject& sensor = s.CreateObject("Sensor", &root);
      sensor.SetLayer(Layers::Sensor);
      auto& volume = sensor.AddComponent<SphereCollider>();
      volume.isTrigger = true;
      volume.radius = 1.5f;
      volume.center = {0.0f, 0.9f, 0.0f};
      sensor.AddComponent<AiDetector>();
      root.AddComponent<EnemyController>()._animationController = root.GetComponent<AnimationController>();
      root.AddComponent<FSMController>().InitialState = state;  // the shipped state changes nothing
    }
  }

  std::vector<SceneObject*> items;
};

TEST_F(BotsClearLevel, BotsAloneTakeEveryItemAndTheEmptyLevelEndsTheRound) {
  CaptureTrace();
  RoundPlan plan;
  plan.lvl = 2;
  plan.roster = {"Player", "Red", "Blue"};
  plan.timer = 60.0f;
  plan.physicsFloor = false;
  plan.stockRoom = false;
  plan.extra = [this](Scene& s) { Level(s); };
  BuildRound(plan);
  RunFrames(1);
  ASSERT_TRUE(CurrentScene().FindObjectOfType<NavSurface>()->BuildNavMesh());
  ASSERT_EQ(gm->players.size(), 3u);
  ASSERT_EQ(levelManager->levelParts.size(), 2u);
  gm->roundStarted = true;  // as the first tap does

  std::map<const SceneObject*, Vec3> last;
  std::vector<Collector*> bots;
  for (Collector* c : characters)
    if (!c->Object().CompareTag("Player")) bots.push_back(c);
  for (Collector* c : bots) last[&c->Object()] = c->Object().Position();
  const Vec3 playerAt = Player().Object().Position();
  float fastestFrame = 0.0f, fastestAnimated = 0.0f;
  int frames = 0;
  while (gm->roundStarted && frames < 60 * 70) {
    RunFrames(1);
    ++frames;
    for (Collector* c : bots) {
      const Vec3 now = c->Object().Position();
      Vec3 moved = now - last[&c->Object()];
      moved.y = 0.0f;
      // A frame holds at most one physics step at 60 frames per second.
      fastestFrame = std::max(fastestFrame, glm::length(moved));
      last[&c->Object()] = now;
      fastestAnimated = std::max(fastestAnimated, c->Object().GetComponent<AnimationGraph>()->GetFloat("speed"));
    }
  }

  // Every item was taken, by a bot.
  for (SceneObject* item : items) EXPECT_FALSE(item->ActiveSelf()) << item->Name();
  std::set<std::string> picked;
  for (const auto& e : TraceEvents("pickup")) {
    EXPECT_NE(e["who"], "Player");
    picked.insert(e["item"].get<std::string>());
  }
  EXPECT_EQ(picked.size(), items.size());
  EXPECT_EQ(Player().PlayerScore(), 0);
  EXPECT_LT(glm::length(Player().Object().Position() - playerAt), 0.5f);

  // The level ran dry, the timer was cut long before 60 s and the round ended.
  EXPECT_TRUE(levelManager->levelParts.empty());
  EXPECT_TRUE(levelManager->endCollectables);
  EXPECT_FALSE(gm->roundStarted);
  EXPECT_LT(frames, 60 * 50);
  EXPECT_LE(gm->Timer(), 0.0f);
  EXPECT_EQ(TraceEvents("round_end").size(), 1u);
  const auto empty = TraceEvents("level_empty");
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_LE(empty[0]["step"].get<long>(), TraceEvents("round_end")[0]["step"].get<long>());
  EXPECT_EQ(engine->Settings().GetInt("LVL"), 3);

  // They walked: never faster than their agents' top speed (no teleports), and the animation
  // followed the walking speed.
  EXPECT_GT(fastestFrame, 0.0f);
  EXPECT_LE(fastestFrame, 2.0f * kBotSpeed * kFixedStep);
  EXPECT_GT(fastestAnimated, 0.5f);
  EXPECT_LE(fastestAnimated, kBotSpeed * 1.05f);
  EXPECT_FALSE(TraceEvents("bot_state").empty());
}

}  // namespace
}  // namespace heist::test
