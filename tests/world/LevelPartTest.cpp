// Rooms: registration with the level manager whenever a room becomes enabled, and the pruning of
// items that left play.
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

class LevelPartTest : public EngineFixture {
 protected:
  // A level manager with a round manager, and a room holding `items` loose items named I0, I1...
  void Level(Scene& s, int items) {
    gm = &s.CreateObject("Round").AddComponent<QuietRound>();
    gm->timerText = s.CreateObject("TimerText").AddComponent<Label>();
    gm->timer = 25.0f;
    manager = &s.CreateObject("Level").AddComponent<LevelManager>();
    manager->GM_ = gm;
    room = &s.CreateObject("Room").AddComponent<LevelPart>();
    for (int i = 0; i < items; ++i) {
      SceneObject& item = s.CreateObject("I" + std::to_string(i), &room->Object());
      room->collectables.push_back(item);
      objects.push_back(&item);
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& r : room->collectables) out.push_back(r ? r->Name() : "<empty>");
    return out;
  }

  GameManager* gm = nullptr;
  LevelManager* manager = nullptr;
  LevelPart* room = nullptr;
  std::vector<SceneObject*> objects;
};

TEST_F(LevelPartTest, ARoomRegistersEachTimeItIsEnabledAndAllItsEntriesLeaveTogether) {
  Build([&](Scene& s) { Level(s, 1); });
  EXPECT_EQ(room->_lvlManager.Get(), manager);
  ASSERT_EQ(manager->levelParts.size(), 1u);
  room->Object().SetActive(false);
  room->Object().SetActive(true);
  ASSERT_EQ(manager->levelParts.size(), 2u);
  EXPECT_EQ(manager->levelParts[0].Get(), room);
  EXPECT_EQ(manager->levelParts[1].Get(), room);
  RunFrames(2);
  EXPECT_EQ(manager->levelParts.size(), 2u);  // still holds its item
  objects[0]->SetActive(false);
  RunFrames(2);
  EXPECT_TRUE(manager->levelParts.empty());
}

TEST_F(LevelPartTest, ItemsThatLeftPlayAreDroppedAndTheRestKeepTheirOrder) {
  Build([&](Scene& s) {
    Level(s, 4);
    objects[1]->SetActive(false);  // an alternative that is not shown
    // An item whose holder is hidden is out of play as well.
    SceneObject& holder = s.CreateObject("Holder", &room->Object());
    holder.SetActive(false);
    objects[3]->SetParent(&holder);
  });
  RunFrames(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"I0", "I2"}));
  objects[0]->Destroy();  // destroyed reads as gone at once
  RunFrames(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"I2"}));
}

}  // namespace
}  // namespace heist::test
