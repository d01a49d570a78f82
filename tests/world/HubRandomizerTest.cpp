// Hub assembly: which room of each side becomes active at each level number, and in which order
// the draws are taken (a room's own activation may draw in between).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/Collider.h"
#include "platform/core/Random.h"
#include "support/EngineFixture.h"
#include "support/RecordingRandom.h"
#include "world/HubRandomizer.h"

namespace heist::test {
namespace {

constexpr int kRoomDraw = 5;  // the bound a room's own draw uses

// Stands in for a room's variant spot: draws once each time the room is enabled.
class DrawsWhenEnabled : public Component {
 public:
  explicit DrawsWhenEnabled(std::vector<std::string>* log_) : log(log_) {}
  std::vector<std::string>* log;

 protected:
  void OnEnabled() override {
    log->push_back(Object().Name());
    Random::Range(0, kRoomDraw);
  }
};

struct Case {
  const char* name;
  int lvl;
  std::vector<RecordingRandom::Draw> draws;  // bound and answer, in the order they must be asked
  std::vector<std::string> activated;        // rooms enabled, in order
};

class HubRandomizerTest : public EngineFixture {
 protected:
  // Left and right sides get four rooms, up three; every room draws once when it is enabled.
  void BuildHub(int lvl, const std::vector<RecordingRandom::Draw>& draws) {
    auto scripted = std::make_unique<RecordingRandom>();
    scripted->script = draws;
    random = scripted.get();
    engine->SetRandom(RandomKind::Gameplay, std::move(scripted));
    Build([&](Scene& s) {
      gm = &s.CreateObject("GameManager").AddComponent<GameManager>();
      SceneObject& hubObject = s.CreateObject("Hub");
      hub = &hubObject.AddComponent<HubRandomizer>();
      hub->GM_ = gm;
      hub->navMap = &hubObject.AddComponent<NavSurface>();
      auto side = [&](const char* prefix, int count, std::vector<Ref<SceneObject>>& list) {
        for (int i = 0; i < count; ++i) {
          SceneObject& room = s.CreateObject(prefix + std::to_string(i), &hubObject);
          room.SetActive(false);
          room.AddComponent<DrawsWhenEnabled>(&enabled);
          if (floors) {  // each room's own floor, apart from the others'
            room.SetPosition({20.0f * static_cast<float>(rooms.size()), 0.0f, 0.0f});
            auto& floor = room.AddComponent<BoxCollider>();
            floor.size = {8.0f, 0.2f, 8.0f};
            floor.navigationSurface = true;
          }
          list.push_back(&room);
          rooms.push_back(&room);
        }
      };
      side("L", 4, hub->leftRooms);
      side("R", 4, hub->rightRooms);
      side("U", 3, hub->upRooms);
    });
    gm->_lvl = lvl;  // after the round manager's own start-up, which loads the stored one
  }

  // Failures caught in the hub's own start-up (the bare round manager's are not under test).
  long long HubFailures() const {
    long long n = 0;
    for (const auto& e : engine->Failures().Entries())
      if (e.component == "HubRandomizer") n += e.count;
    return n;
  }

  std::vector<std::string> ActiveRooms() const {
    std::vector<std::string> out;
    for (SceneObject* r : rooms)
      if (r->ActiveSelf()) out.push_back(r->Name());
    return out;
  }

  bool floors = false;  // rooms carry floors for the navigation surface
  GameManager* gm = nullptr;
  HubRandomizer* hub = nullptr;
  RecordingRandom* random = nullptr;
  std::vector<SceneObject*> rooms;
  std::vector<std::string> enabled;
};

TEST_F(HubRandomizerTest, EachLevelBandActivatesOneRoomPerSideFromItsDraws) {
  const RecordingRandom::Draw room{kRoomDraw, 4};
  const Case cases[] = {
      {"first level: standard rooms, no draw of its own", 1, {room, room, room}, {"L0", "R0", "U0"}},
      {"level 2, left varies among its first three", 2, {{3, 0}, {3, 2}, room, room, room}, {"L2", "R0", "U0"}},
      {"level 3, right varies and is placed first", 3, {{3, 1}, {3, 1}, room, room, room}, {"R1", "L0", "U0"}},
      {"level 2, up varies among its first two", 2, {{3, 2}, {2, 1}, room, room, room}, {"U1", "L0", "R0"}},
      {"level 2, a drawn 0 keeps the standard room", 2, {{3, 0}, {3, 0}, room, room, room}, {"L0", "R0", "U0"}},
      {"level 4, up keeps its standard room", 4, {{3, 0}, {4, 3}, {4, 2}, {3, 1}, room, room, room},
       {"L3", "R2", "U0"}},
      {"level 7, right keeps its standard room; r is drawn and ignored", 7,
       {{3, 1}, {4, 1}, {4, 3}, {3, 2}, room, room, room}, {"L1", "R0", "U2"}},
      {"level 10, left keeps its standard room", 10, {{3, 2}, {4, 3}, {4, 1}, {3, 2}, room, room, room},
       {"L0", "R1", "U2"}},
      {"level 11: every side varies, each draw just before its room", 11,
       {{4, 3}, room, {4, 2}, room, {3, 1}, room}, {"L3", "R2", "U1"}},
      {"level 50", 50, {{4, 0}, room, {4, 3}, room, {3, 2}, room}, {"L0", "R3", "U2"}},
      {"level 0 counts as any other value", 0, {{4, 2}, room, {4, 0}, room, {3, 0}, room}, {"L2", "R0", "U0"}},
      {"level -3 too", -3, {{4, 1}, room, {4, 1}, room, {3, 1}, room}, {"L1", "R1", "U1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.reset();  // one engine at a time
    engine = std::make_unique<Engine>(kSeed);
    rooms.clear();
    enabled.clear();
    BuildHub(c.lvl, c.draws);
    RunFrames(1);
    EXPECT_EQ(enabled, c.activated);
    EXPECT_EQ(random->asked, c.draws);
    std::vector<std::string> sorted = c.activated;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ActiveRooms(), sorted);  // and no other room
    EXPECT_EQ(HubFailures(), 0);
  }
}

TEST_F(HubRandomizerTest, ReportsTheActivatedIndexPerSide) {
  BuildHub(11, {{4, 3}, {kRoomDraw, 4}, {4, 0}, {kRoomDraw, 4}, {3, 2}, {kRoomDraw, 4}});
  EXPECT_EQ(hub->activatedRooms.left, -1);
  RunFrames(1);
  EXPECT_EQ(hub->activatedRooms.left, 3);
  EXPECT_EQ(hub->activatedRooms.right, 0);
  EXPECT_EQ(hub->activatedRooms.up, 2);
}

TEST_F(HubRandomizerTest, AnEmptySideStopsTheAssemblyAfterTheRoomsAlreadyPlaced) {
  BuildHub(11, {{4, 1}, {kRoomDraw, 4}});
  hub->rightRooms.clear();
  RunFrames(1);
  EXPECT_EQ(ActiveRooms(), (std::vector<std::string>{"L1"}));
  EXPECT_EQ(HubFailures(), 1);
}

// The surface is built after the rooms are opened: the opened rooms' floors are walkable, the
// rooms left shut are not.
TEST_F(HubRandomizerTest, TheSurfaceIsBuiltFromTheRoomsJustOpened) {
  floors = true;
  const RecordingRandom::Draw room{kRoomDraw, 4};
  BuildHub(1, {room, room, room});
  RunFrames(1);
  ASSERT_EQ(ActiveRooms(), (std::vector<std::string>{"L0", "R0", "U0"}));
  const NavWorld& nav = engine->Service<NavWorld>();
  ASSERT_TRUE(nav.HasSurface());
  for (SceneObject* r : rooms) {
    SCOPED_TRACE(r->Name());
    Vec3 on{0.0f};
    EXPECT_EQ(nav.SamplePosition(r->Position() + Vec3{0.0f, 0.1f, 0.0f}, 0.5f, on), r->ActiveSelf());
  }
}

}  // namespace
}  // namespace heist::test
