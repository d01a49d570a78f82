// The authored level: what the game's components rely on finding in it, at each level band.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bots/AiAgent.h"
#include "platform/core/SettingsStore.h"
#include "bots/AiDetector.h"
#include "characters/Collector.h"
#include "characters/PartsControl.h"
#include "characters/PlayerMovement.h"
#include "content/Characters.h"
#include "content/Level.h"
#include "content/Palette.h"
#include "flow/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/presentation/Material.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "support/ScriptedRandom.h"
#include "world/Collectable.h"
#include "world/ColorManager.h"
#include "world/HubRandomizer.h"
#include "world/LevelManager.h"
#include "world/LevelPart.h"

namespace heist::test {
namespace {

// Fixture that owns one running level. Boot must come first in a test: the accessors below read
// the current engine's scene, and the raw pointers they hand out belong to that engine. A second
// Boot destroys it, so rooms, items and hub must be looked up again afterwards.
class LevelTest : public ::testing::Test {
 protected:
  // Boots the level at level number `lvl`, optionally with the hub's draws injected, and runs the
  // first frames (scene start, the rooms' first pruning).
  void Boot(int lvl, std::vector<int> draws = {}, std::optional<int> wallColor = std::nullopt) {
    // Without this reset the next line would construct the new engine while the old one still
    // existed, since make_unique runs before the assignment releases the previous object.
    engine.reset();  // one engine at a time
    engine = std::make_unique<Engine>(7);
    // Settings and draws are put in place before the scene boots, because the level number and the
    // hub's choices take effect while the scene starts.
    engine->Settings().SetInt("LVL", lvl);
    if (wallColor) engine->Settings().SetInt("ColorNumber", *wallColor);
    if (!draws.empty()) {
      // Draws are pushed in the order they are to be consumed. With an empty list the engine keeps
      // its own gameplay generator, seeded above with 7.
      auto scripted = std::make_unique<ScriptedRandom>(3);
      for (int d : draws) scripted->Push(d);
      engine->SetRandom(RandomKind::Gameplay, std::move(scripted));
    }
    RegisterGame(*engine);
    engine->BootScene(kLevelScene);
    engine->RunFrames(2);
  }
  Scene& S() { return engine->CurrentScene(); }
  HubRandomizer& Hub() { return *S().FindObjectOfType<HubRandomizer>(); }
  NavWorld& Nav() { return engine->Service<NavWorld>(); }

  // Keeps the list's order, so when one room is open, element 0 is that room.
  static std::vector<SceneObject*> ActiveOf(const std::vector<Ref<SceneObject>>& rooms) {
    std::vector<SceneObject*> out;
    for (const auto& r : rooms)
      if (r->ActiveInScene()) out.push_back(r.Get());
    return out;
  }
  // Open rooms in the order left, right, up. Booted levels are expected to have one from each
  // list, which the scene data test checks separately.
  std::vector<SceneObject*> ActiveRooms() {
    std::vector<SceneObject*> out;
    for (auto* list : {&Hub().leftRooms, &Hub().rightRooms, &Hub().upRooms})
      for (SceneObject* r : ActiveOf(*list)) out.push_back(r);
    return out;
  }

  // An item can be walked to: the surface has a point near it, and a path from the player's
  // spawn ends there (not short of it).
  bool Reachable(Vec3 item, Vec3 from, std::string& why) {
    Vec3 onSurface;
    // This search is wider than the sideways limit that follows. A surface point found 1.3 to the
    // side passes here but fails there, as 1.69 is more than 1.21, and gets the more exact reason.
    if (!Nav().SamplePosition(item, 1.6f, onSurface)) {
      why = "no surface near it";
      return false;
    }
    const float dx = onSurface.x - item.x, dz = onSurface.z - item.z;
    // Height is left out and squares are compared, so an item up on a shelf is judged only by how
    // far the surface is from it sideways.
    if (dx * dx + dz * dz > 1.1f * 1.1f) {  // a pickup volume's reach
      why = "the surface ends too far from it";
      return false;
    }
    std::vector<Vec3> corners;
    if (!Nav().FindPath(from, onSurface, corners) || corners.empty()) {
      why = "no path";
      return false;
    }
    // FindPath reporting success is not taken as proof of arrival: the last corner must lie within
    // 0.3 of the target, again ignoring height.
    const Vec3 end = corners.back();
    if (glm::length(Vec3(end.x - onSurface.x, 0, end.z - onSurface.z)) > 0.3f) {
      why = "the path stops short";
      return false;
    }
    return true;
  }

  // Call it right after Boot, while the player still stands at the spawn. A failed ASSERT leaves
  // only this function: the remaining rooms go unchecked, but the calling test carries on.
  void ExpectEveryActiveRoomFullAndReachable() {
    SceneObject* player = S().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    const Vec3 from = player->Position();
    LevelManager* manager = S().FindObjectOfType<LevelManager>();
    for (SceneObject* room : ActiveRooms()) {
      SCOPED_TRACE(room->Name());
      auto* part = room->GetComponent<LevelPart>();
      ASSERT_NE(part, nullptr);
      // Single items only, 20 to 120 points (six collectors clear a full mall in about a round), all
      // in play.
      const int points = static_cast<int>(part->collectables.size());
      EXPECT_GE(points, 20);
      EXPECT_LE(points, 120);
      // The room must also be known to the level manager, otherwise its items would exist in the
      // scene without being among the parts the manager lists.
      EXPECT_NE(std::find(manager->levelParts.begin(), manager->levelParts.end(), Ref<LevelPart>(part)),
                manager->levelParts.end());
      for (const Ref<SceneObject>& item : part->collectables) {
        // The reference is tested before anything is read through it; an empty entry ends the
        // whole check here.
        ASSERT_TRUE(item);
        SCOPED_TRACE(item->Name());
        EXPECT_TRUE(item->ActiveInScene());
        EXPECT_NE(item->GetComponent<Collectable>(), nullptr);
        EXPECT_EQ(item->GetComponent<CollectablePocket>(), nullptr);
        EXPECT_EQ(item->Layer(), Layers::Collectable);
        EXPECT_GT(item->Position().y, -0.1f);  // not fallen through the floor
        std::string why;
        EXPECT_TRUE(Reachable(item->Position(), from, why)) << why;
      }
    }
  }

  // Boots the level once for each room index of every list, so every room is seen open: levels
  // 4 to 10 draw the side, then one index per list, before any room opens.
  template <class Check>
  void ForEachRoomIndex(Check check) {
    // This boot only serves to read the list sizes. They are copied into plain ints because the
    // hub they come from is destroyed by the next Boot.
    Boot(5, {0, 0, 0, 0});
    const int lefts = static_cast<int>(Hub().leftRooms.size()), rights = static_cast<int>(Hub().rightRooms.size());
    const int ups = static_cast<int>(Hub().upRooms.size());
    // Left and right rooms are walked together to save boots, and the shorter list repeats its
    // last room. With 4 lefts and 6 rights, i = 5 opens left 3 and right 5.
    for (int i = 0; i < std::max(lefts, rights); ++i) {
      const int l = std::min(i, lefts - 1), r = std::min(i, rights - 1);
      SCOPED_TRACE("left room " + std::to_string(l) + ", right room " + std::to_string(r));
      Boot(5, {0, l, r, 0});
      // Confirms the scripted draws landed where intended. If the hub drew in another order, the
      // check would otherwise run on the wrong rooms and some would never be seen.
      EXPECT_EQ(Hub().activatedRooms.left, l);
      EXPECT_EQ(Hub().activatedRooms.right, r);
      check();
    }
    // Starts at 1 because up room 0 was already open in each boot of the loop above.
    for (int i = 1; i < ups; ++i) {
      SCOPED_TRACE("up room " + std::to_string(i));
      Boot(5, {2, 0, 0, i});
      EXPECT_EQ(Hub().activatedRooms.up, i);
      check();
    }
  }

  // Null until the first Boot.
  std::unique_ptr<Engine> engine;
};

// Boots levels 1, 2, 5 and 11, which seat 2, 3, 4 and 6 collectors, and checks the same wiring
// each time. An ASSERT failing in this body ends the test, so later levels are then not tried.
TEST_F(LevelTest, SceneDataTheRoundReliesOnAtEachLevelBand) {
  struct Case {
    int lvl;
    int collectors;
  };
  for (const Case c : {Case{1, 2}, Case{2, 3}, Case{5, 4}, Case{11, 6}}) {
    SCOPED_TRACE("level " + std::to_string(c.lvl));
    Boot(c.lvl);
    EXPECT_EQ(S().FindObjectsOfType<LevelManager>(true).size(), 1u);
    EXPECT_EQ(S().FindObjectsOfType<GameManager>(true).size(), 1u);
    EXPECT_EQ(S().FindObjectsOfType<HubRandomizer>(true).size(), 1u);
    int players = 0;
    for (SceneObject* o : S().Objects()) players += o->CompareTag("Player") ? 1 : 0;
    EXPECT_EQ(players, 1);

    HubRandomizer& hub = Hub();
    EXPECT_GE(hub.leftRooms.size(), 4u);
    EXPECT_GE(hub.rightRooms.size(), 4u);
    EXPECT_GE(hub.upRooms.size(), 3u);
    EXPECT_EQ(ActiveOf(hub.leftRooms).size(), 1u);
    EXPECT_EQ(ActiveOf(hub.rightRooms).size(), 1u);
    EXPECT_EQ(ActiveOf(hub.upRooms).size(), 1u);
    EXPECT_EQ(ActiveOf(hub.leftRooms)[0], hub.leftRooms[hub.activatedRooms.left].Get());
    EXPECT_EQ(ActiveOf(hub.upRooms)[0], hub.upRooms[hub.activatedRooms.up].Get());
    // Only level 1 has fixed rooms. On the other levels the indices come from the generator, so
    // they are compared with the open rooms rather than with numbers.
    if (c.lvl == 1) {
      EXPECT_EQ(hub.activatedRooms.left, 0);
      EXPECT_EQ(hub.activatedRooms.right, 0);
      EXPECT_EQ(hub.activatedRooms.up, 0);
    }
    EXPECT_TRUE(Nav().HasSurface());

    GameManager& gm = *S().FindObjectOfType<GameManager>();
    EXPECT_EQ(gm.LVL(), c.lvl);
    // Fatal on a mismatch because players[0] is read next.
    ASSERT_EQ(gm.players.size(), static_cast<std::size_t>(c.collectors));
    EXPECT_EQ(gm.players[0]->Object().Name(), "Player");
    EXPECT_TRUE(gm.ColorManager_);
    ASSERT_EQ(gm.currentLevelManager.size(), 1u);
    EXPECT_EQ(gm.currentLevelManager[0].Get(), S().FindObjectOfType<LevelManager>());

    // The whole authored roster, seated or not.
    const auto collectors = S().FindObjectsOfType<Collector>(true);
    // All six exist at each level, while gm.players holds just the seated ones: at level 1 that is
    // 2 of the 6.
    ASSERT_EQ(collectors.size(), 6u);
    for (std::size_t i = 0; i < collectors.size(); ++i) {
      const Collector& col = *collectors[i];
      SceneObject& root = col.Object();
      SCOPED_TRACE(root.Name());
      // Relies on the search returning collectors in roster order, so index i means the same
      // character in both lists.
      EXPECT_EQ(root.Name(), content::Roster()[i].name);
      EXPECT_EQ(root.Layer(), Layers::Man);
      EXPECT_EQ(col.pockets.size(), 12u);
      for (const auto& pocket : col.pockets) EXPECT_TRUE(pocket);
      EXPECT_EQ(col.pocketsDevider, 5);
      EXPECT_TRUE(col._crown);
      EXPECT_FALSE(col.lostObjects.empty());
      EXPECT_FALSE(col.lostBags.empty());
      ASSERT_TRUE(col.partsControl);
      const PartsControl& arms = *col.partsControl;
      EXPECT_TRUE(arms.LeftShoulder && arms.LeftShoulderRb && arms.LeftElbow && arms.LeftElbowRb &&
                  arms.RightShoulder && arms.RightShoulderRb && arms.RightElbow && arms.RightElbowRb);
      EXPECT_EQ(arms.LeftShoulderRb->Object().Layer(), Layers::ManParts);
      ASSERT_NE(root.GetComponent<PhysicsBody>(), nullptr);
      EXPECT_FALSE(root.GetComponent<PhysicsBody>()->IsKinematic());
      // The pickup volume: a child trigger on the collector layer.
      int pickups = 0;
      // Looks at direct children only, and all three conditions must hold together; a second
      // matching child would fail the count as well as a missing one.
      for (SceneObject* child : root.Children())
        if (child->Layer() == Layers::Collector && child->GetComponent<Collider>() &&
            child->GetComponent<Collider>()->isTrigger)
          ++pickups;
      EXPECT_EQ(pickups, 1);
      const bool player = root.CompareTag("Player");
      EXPECT_EQ(col.isPlayer, player);
      if (player) {
        EXPECT_NE(root.GetComponent<PlayerMovement>(), nullptr);
      } else {
        EXPECT_TRUE(root.CompareTag("Enemy"));
        ASSERT_NE(root.GetComponent<AiAgent>(), nullptr);
        EXPECT_TRUE(root.GetComponent<AiAgent>()->GM_);
        EXPECT_TRUE(root.GetComponent<AiAgent>()->stunEffect);
        EXPECT_NE(root.GetComponent<NavAgent>(), nullptr);
        int sensors = 0;
        for (SceneObject* child : root.Children()) sensors += child->GetComponent<AiDetector>() ? 1 : 0;
        EXPECT_EQ(sensors, 1);
      }
    }
    ExpectEveryActiveRoomFullAndReachable();
    // The message shows the first recorded failure. The empty check keeps entry 0 from being read
    // when there is none.
    EXPECT_EQ(engine->Failures().Total(), 0) << (engine->Failures().Entries().empty()
                                                    ? std::string()
                                                    : engine->Failures().Entries()[0].what);
  }
}

TEST_F(LevelTest, EveryRoomOfEveryListIsFullAndReachableWhenItOpens) {
  ForEachRoomIndex([&] { ExpectEveryActiveRoomFullAndReachable(); });
}

TEST_F(LevelTest, GoodsStayPutUntilSomeoneComes) {
  // Nothing starts buried or overlapping: before the first tap no item moves and every container
  // still holds its goods, in every room of every list.
  ForEachRoomIndex([&] {
    // Items are kept by pointer with their starting places. That holds because nothing boots again
    // until this check returns.
    std::vector<std::pair<SceneObject*, Vec3>> before;
    for (SceneObject* room : ActiveRooms())
      for (const Ref<SceneObject>& item : room->GetComponent<LevelPart>()->collectables)
        before.emplace_back(item.Get(), item->Position());
    // Without this, rooms with no items would pass the loop below without testing anything.
    ASSERT_FALSE(before.empty());
    // No tap is sent, so the three seconds pass before the round starts and any movement comes
    // from the goods themselves.
    engine->RunSeconds(3.0);
    for (const auto& [item, at] : before) {
      SCOPED_TRACE(item->Name() + " in " + item->Parent()->Name());
      EXPECT_TRUE(item->ActiveInScene());
      // Measured in all three directions, so sinking or toppling counts as much as sliding.
      EXPECT_LT(glm::length(item->Position() - at), 0.05f);
    }
  });
}

// With nothing stored the walls take colour 0, a stored 4 takes colour 4, and a stored 8 gives the
// authored colour instead of an entry from the list.
TEST_F(LevelTest, TheWallsWearTheStoredColour) {
  struct Case {
    std::optional<int> stored;
    Color expected;
  };
  for (const Case& c : {Case{std::nullopt, content::kWallColors[0]}, Case{4, content::kWallColors[4]},
                        Case{8, content::kWallAuthored}}) {
    // The empty draw list leaves the gameplay generator alone; only the stored colour differs
    // between cases.
    Boot(1, {}, c.stored);
    ColorManager& colors = *S().FindObjectOfType<ColorManager>();
    EXPECT_EQ(colors.wallsMaterial->GetColor(), c.expected);
  }
}

}  // namespace
}  // namespace heist::test
