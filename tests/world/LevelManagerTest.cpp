// The level manager: rooms drop out once empty, and the level running out of items cuts the round
// timer once.
#include <gtest/gtest.h>

#include <vector>

#include "flow/GameManager.h"
#include "platform/presentation/Label.h"
#include "support/EngineFixture.h"
#include "support/QuietRound.h"
#include "world/LevelManager.h"
#include "world/LevelPart.h"

namespace heist::test {
namespace {

// Level wires a round, a manager and the rooms, and the tests then take items away and run frames.
// It does not touch the manager's room list, which is already filled when Build returns. The rooms
// and their items are kept in parallel, so index r means the same room in both. The scene owns all
// the objects pointed to here.
class LevelManagerTest : public EngineFixture {
 protected:
  // A round manager, the level manager, and one room per entry of `items` with that many items.
  void Level(Scene& s, std::vector<int> items) {
    gm = &s.CreateObject("Round").AddComponent<QuietRound>();
    gm->timerText = s.CreateObject("TimerText").AddComponent<Label>();
    // Any value other than zero would do: the cut is seen as the timer reading 0.
    gm->timer = 60.0f;
    manager = &s.CreateObject("Level").AddComponent<LevelManager>();
    manager->GM_ = gm;
    for (std::size_t r = 0; r < items.size(); ++r) {
      LevelPart& room = s.CreateObject("Room" + std::to_string(r)).AddComponent<LevelPart>();
      rooms.push_back(&room);
      // Added before the items, so that a room with none still gets an entry and the indices stay
      // aligned.
      roomItems.emplace_back();
      for (int i = 0; i < items[r]; ++i) {
        SceneObject& item = s.CreateObject("Item", &room.Object());
        room.collectables.push_back(item);
        roomItems.back().push_back(&item);
      }
    }
  }
  // Unwraps the references so that a test can compare both membership and order.
  std::vector<LevelPart*> Listed() const {
    std::vector<LevelPart*> out;
    for (const auto& r : manager->levelParts) out.push_back(r.Get());
    return out;
  }
  // Switches the items off without removing them from the room's list, so a room counts as empty
  // once none of its items is active.
  void Take(int room) {
    for (SceneObject* o : roomItems[static_cast<std::size_t>(room)]) o->SetActive(false);
  }

  GameManager* gm = nullptr;
  LevelManager* manager = nullptr;
  std::vector<LevelPart*> rooms;
  std::vector<std::vector<SceneObject*>> roomItems;
};

TEST_F(LevelManagerTest, AnEmptiedRoomLeavesTheListWithinTwoFramesAndTheOthersStay) {
  Build([&](Scene& s) { Level(s, {2, 1, 3}); });
  RunFrames(1);
  EXPECT_EQ(Listed(), (std::vector<LevelPart*>{rooms[0], rooms[1], rooms[2]}));
  Take(1);
  RunFrames(2);
  EXPECT_EQ(Listed(), (std::vector<LevelPart*>{rooms[0], rooms[2]}));
  EXPECT_FALSE(manager->endCollectables);
  EXPECT_EQ(gm->Timer(), 60.0f);
}

// Emptying room 0 leaves two items in room 1, so nothing is cut yet. Emptying room 1 as well
// clears the list, sets the flag and takes the timer from 60 to 0.
TEST_F(LevelManagerTest, TheLastItemOfTheLevelCutsTheTimerOnce) {
  Build([&](Scene& s) { Level(s, {1, 2}); });
  RunFrames(1);
  Take(0);
  RunFrames(2);
  EXPECT_FALSE(manager->endCollectables);
  Take(1);
  RunFrames(2);
  EXPECT_TRUE(manager->levelParts.empty());
  EXPECT_TRUE(manager->endCollectables);
  EXPECT_EQ(gm->Timer(), 0.0f);
  gm->timer = 12.0f;  // later frames leave the timer alone
  RunFrames(3);
  EXPECT_EQ(gm->Timer(), 12.0f);
}

TEST_F(LevelManagerTest, ALevelWhoseRoomsAreEmptyAtTheFirstFrameIsCutBeforeTheRoundStarts) {
  Build([&](Scene& s) { Level(s, {0, 0}); });
  // Both rooms are listed before the first frame, so the empty list below results from that frame.
  EXPECT_EQ(manager->levelParts.size(), 2u);
  RunFrames(1);
  EXPECT_FALSE(gm->roundStarted);
  EXPECT_TRUE(manager->levelParts.empty());
  EXPECT_TRUE(manager->endCollectables);
  EXPECT_EQ(gm->Timer(), 0.0f);
}

TEST_F(LevelManagerTest, WithoutARoundManagerTheCutFailsOnceAndIsNotRetried) {
  Build([&](Scene& s) {
    Level(s, {0});
    // Cleared after Level, which has just set it.
    manager->GM_ = nullptr;
  });
  RunFrames(3);
  // The flag is set although the cut failed, and it is what keeps the later frames from trying
  // again: three frames give one failure.
  EXPECT_TRUE(manager->endCollectables);
  long long failures = 0;
  for (const auto& e : engine->Failures().Entries())
    if (e.component.find("LevelManager") != std::string::npos) failures += e.count;
  EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace heist::test
