// A small level played through: the player's character, steered by the joystick, runs through
// two rooms and picks their items up; the last item ends the round early with the payout.
#include <gtest/gtest.h>

#include "support/RoundFixture.h"
#include "platform/core/SettingsStore.h"

namespace heist::test {
namespace {

using Names = std::vector<std::string>;

class RoundSceneTest : public RoundFixture {
 protected:
  // A room with its items lying on the floor.
  LevelPart& Room(Scene& s, const std::string& name, std::vector<std::pair<Vec3, bool>> items) {
    SceneObject& room = s.CreateObject(name);
    auto& part = room.AddComponent<LevelPart>();
    int n = 0;
    for (auto [at, pocket] : items) {
      SceneObject& item = s.CreateObject(name + (pocket ? "Bag" : "Item") + std::to_string(n++), &room);
      item.SetPosition(at);
      item.AddComponent<SphereCollider>().radius = 0.2f;
      item.AddComponent<PhysicsBody>().Mass(0.1f);
      if (pocket)
        item.AddComponent<CollectablePocket>();
      else
        item.AddComponent<Collectable>();
      part.collectables.push_back(item);
    }
    return part;
  }
  std::vector<std::string> RoomNames() const {
    std::vector<std::string> out;
    for (const auto& r : levelManager->levelParts) out.push_back(r->Object().Name());
    return out;
  }
  // Steers for a number of physics steps.
  void Run(float h, float v, int steps) {
    Input().SetAxis("Horizontal", h);
    Input().SetAxis("Vertical", v);
    RunSteps(steps);
  }

  LevelPart* shoes = nullptr;
  LevelPart* shirts = nullptr;
};

TEST_F(RoundSceneTest, ThePlayerEmptiesTwoRoomsAndTheLastItemEndsTheRound) {
  BuildRound({.lvl = 1, .roster = {"Player", "Red"}, .pocketsDevider = 5, .stockRoom = false, .extra = [this](Scene& s) {
                shoes = &Room(s, "Shoes", {{{0.0f, 0.2f, 5.0f}, false}, {{0.0f, 0.2f, 8.0f}, true}});
                shirts = &Room(s, "Shirts", {{{4.0f, 0.2f, 10.0f}, false}, {{7.0f, 0.2f, 10.0f}, false}});
              }});
  CaptureTrace();
  RunFrames(1);
  EXPECT_EQ(RoomNames(), (Names{"Shoes", "Shirts"}));
  EXPECT_EQ(RosterNames(), (Names{"Player", "Red"}));
  EXPECT_EQ(gm->timer, 25.0f);

  gm->LevelMetricasStart();  // the first tap
  gm->roundStarted = true;

  Run(0.0f, 1.0f, 110);  // up the shoe aisle to z = 11
  Run(0.0f, 0.0f, 60);   // wait for the stragglers to arrive
  EXPECT_EQ(Player().PlayerScore(), 6);  // one item and one bag of five
  EXPECT_TRUE(Player().pockets[0]->ActiveSelf());
  EXPECT_TRUE(Player().pockets[1]->ActiveSelf());
  EXPECT_FALSE(Player().pockets[2]->ActiveSelf());
  EXPECT_TRUE(shoes->collectables.empty());
  EXPECT_EQ(RoomNames(), (Names{"Shirts"}));
  EXPECT_EQ(RosterNames(), (Names{"Player", "Red"}));
  EXPECT_TRUE(Player()._crown->ActiveSelf());
  EXPECT_TRUE(gm->roundStarted);

  Run(0.6f, -0.2f, 20);  // over to the shirts, the stick only half deflected
  Run(1.0f, 0.0f, 50);
  Run(0.0f, 0.0f, 80);
  EXPECT_EQ(Player().PlayerScore(), 8);
  EXPECT_TRUE(levelManager->levelParts.empty());
  EXPECT_TRUE(levelManager->endCollectables);

  // The round ended early, once, paying the winner of two.
  EXPECT_FALSE(gm->roundStarted);
  EXPECT_GT(engine->Settings().GetInt("LVL"), 1);
  EXPECT_EQ(gm->LVL(), 2);
  EXPECT_EQ(money->VirtualAmount(), 20);
  EXPECT_EQ(gm->leaderBoard, (std::vector<LeaderBoardEntry>{{"Player", 8}, {"Red", 0}}));
  const auto ends = TraceEvents("round_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["placement"], 1);
  EXPECT_EQ(ends[0]["payout"], 20);
  EXPECT_EQ(ends[0]["result"], "win");
  EXPECT_GT(ends[0]["timer"].get<float>(), -0.01f);
  EXPECT_EQ(TraceEvents("pickup").size(), 4u);
  EXPECT_EQ(TraceEvents("score").size(), 4u);
  std::vector<std::string> names;
  for (const auto& e : Analytics().Reported()) names.push_back(e.name);
  EXPECT_EQ(names, (Names{"level_start", "level_finish"}));
  for (const auto& f : FailureLines()) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace heist::test
