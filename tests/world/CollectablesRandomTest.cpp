// A variant spot shows one of its alternatives each time it is enabled.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/EngineFixture.h"
#include "support/RecordingRandom.h"
#include "world/CollectablesRandom.h"

namespace heist::test {
namespace {

// Places one CollectablesRandom spot in a closed room, opens the room and checks which
// alternatives became active. The draws come from a scripted random source that also records what
// it was asked. BuildSpot has to run first in a test, since it sets the pointers the checks read.
class CollectablesRandomTest : public EngineFixture {
 protected:
  void BuildSpot(std::vector<RecordingRandom::Draw> script, int alternatives) {
    auto r = std::make_unique<RecordingRandom>();
    r->script = std::move(script);
    // The raw pointer is taken before the engine receives ownership, so the test can still read
    // what was asked.
    random = r.get();
    engine->SetRandom(RandomKind::Gameplay, std::move(r));
    Build([&](Scene& s) {
      room = &s.CreateObject("Room");
      // The room is closed before the spot exists, so nothing is drawn while its list is still
      // being filled.
      room->SetActive(false);
      SceneObject& o = s.CreateObject("Spot", room);
      spot = &o.AddComponent<CollectablesRandom>();
      for (int i = 0; i < alternatives; ++i) {
        SceneObject& item = s.CreateObject("Item" + std::to_string(i), &o);
        item.SetActive(false);
        spot->collectables.push_back(&item);
        items.push_back(&item);
      }
    });
  }
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (SceneObject* i : items) out.push_back(i->ActiveSelf());
    return out;
  }

  RecordingRandom* random = nullptr;
  SceneObject* room = nullptr;
  CollectablesRandom* spot = nullptr;
  std::vector<SceneObject*> items;
};

TEST_F(CollectablesRandomTest, ShowsTheDrawnAlternativeWhenItsRoomOpens) {
  // Each pair is the count asked for and the number returned: {3, 2} shows Item2.
  BuildSpot({{3, 2}, {3, 0}}, 3);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(random->asked.empty());  // an inactive room draws nothing
  room->SetActive(true);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(spot->_rand, 2);
  // Enabled again, it draws again and may show a second alternative.
  room->SetActive(false);
  room->SetActive(true);
  // Item2 keeps its own active flag while the room is closed, so it now shows beside Item0.
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(spot->_rand, 0);
  EXPECT_EQ(random->asked, (std::vector<RecordingRandom::Draw>{{3, 2}, {3, 0}}));
}

TEST_F(CollectablesRandomTest, AnEmptySpotFailsWithoutShowingAnything) {
  BuildSpot({}, 0);
  room->SetActive(true);
  EXPECT_EQ(FailureCount(), 1);
}

}  // namespace
}  // namespace heist::test
