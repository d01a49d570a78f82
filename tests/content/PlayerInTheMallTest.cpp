// The player's character in the authored mall, steered by its joystick as a thumb would: it slides
// along what it is pushed against, finds a clear way into every shop, and stops when the round ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "characters/Collector.h"
#include "characters/PlayerMovement.h"
#include "content/Characters.h"
#include "content/Hub.h"
#include "content/Level.h"
#include "content/Rooms.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SettingsStore.h"
#include "platform/input/InputAxes.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "support/ScriptedRandom.h"
#include "world/HubRandomizer.h"

namespace heist::test {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kCharacterRadius = 0.45f;

class PlayerInTheMall : public ::testing::Test {
 protected:
  // Boots the level at `lvl` with the hub's first draws given, and starts the round with a press
  // that stays down (the start prompt's tap is a press; the drag goes on from it).
  void Start(int lvl, std::vector<int> draws = {}) {
    engine.reset();
    engine = std::make_unique<Engine>(11);
    engine->Settings().SetInt("LVL", lvl);
    if (!draws.empty()) {
      auto scripted = std::make_unique<ScriptedRandom>(5);
      for (int d : draws) scripted->Push(d);
      engine->SetRandom(RandomKind::Gameplay, std::move(scripted));
    }
    RegisterGame(*engine);
    engine->BootScene(kLevelScene);
    engine->RunFrames(3);
    Input().SetMouseButton(0, true);
    engine->RunFrame();
  }
  Scene& S() { return engine->CurrentScene(); }
  InputAxes& Input() { return engine->Service<InputAxes>(); }
  GameManager& GM() { return *S().FindObjectOfType<GameManager>(); }
  SceneObject& Player() { return *S().FindWithTag("Player"); }
  PlayerMovement& Move() { return *Player().GetComponent<PlayerMovement>(); }
  void Stick(Vec3 dir) {
    Input().SetAxis("Horizontal", dir.x);
    Input().SetAxis("Vertical", dir.z);
  }
  // Only the player runs: the bots stand aside, so nothing but the mall is in the way.
  void BenchTheBots() {
    for (const auto& c : GM().players)
      if (!c->Object().CompareTag("Player")) c->Object().SetActive(false);
  }
  // The first active solid box collider whose object has this name.
  BoxCollider* Solid(const std::string& name) {
    for (BoxCollider* c : S().FindObjectsOfType<BoxCollider>())
      if (c->Object().Name() == name && !c->isTrigger && c->Object().ActiveInScene()) return c;
    return nullptr;
  }

  std::unique_ptr<Engine> engine;
};

Vec3 Flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

// Pushed against a face at an angle, the character keeps most of its speed along it; past the
// end of a face (a corner) it goes on round it. Gains are measured over 0.6 s from touching; a
// grip of a tenth, as the capsules once had, keeps 72% of the gain at 10 degrees and fails here.
TEST_F(PlayerInTheMall, SlidesAlongWallsCountersAndRoundCorners) {
  // Up room 1 (the bakery, with its long counter) at level 5; a first run's set piece, the fountain.
  Start(5, {2, 0, 0, 1});
  BenchTheBots();
  struct Obstacle {
    const char* what;
    const char* name;  // of the object with the box collider
    Vec3 face;         // outward normal of the pushed face, in the box's own axes
    Vec3 along;        // the way to slide, in the box's own axes
    float from;        // where on the face to start: a share of its half length back from the middle
  };
  const Obstacle obstacles[] = {
      {"the hub's far wall", "FarWallA", {0, 0, -1}, {-1, 0, 0}, 0.0f},
      {"a corner planter", "Planter", {1, 0, 0}, {0, 0, 1}, 1.0f},
      {"the bakery's counter", "Top", {0, 0, -1}, {1, 0, 0}, 0.5f},
      {"the fountain", "Basin", {0, 0, -1}, {1, 0, 0}, 0.5f},
      {"the doorway's corner", "FarWallA", {0, 0, -1}, {1, 0, 0}, -0.8f},
  };
  const float angles[] = {10.0f, 20.0f, 45.0f, 70.0f};  // from the face's normal: 0 would be head on
  const float speed = content::kPlayerSpeed, seconds = 0.6f;
  for (const Obstacle& o : obstacles) {
    BoxCollider* box = Solid(o.name);
    ASSERT_NE(box, nullptr) << o.name;
    const SceneObject& at = box->Object();
    const Quat turn = at.Rotation();
    const Vec3 n = Flat(turn * o.face), t = Flat(turn * o.along);
    const Vec3 half = box->size * 0.5f;
    const float faceHalf = std::fabs(glm::dot(o.along, half)), depthHalf = std::fabs(glm::dot(o.face, half));
    const Vec3 centre = at.Position() + turn * box->center;
    for (float deg : angles) {
      SCOPED_TRACE(std::string(o.what) + " at " + std::to_string(static_cast<int>(deg)) + " degrees");
      GM().Timer(20.0f);  // the round runs on
      const Vec3 start = Flat(centre) + n * (depthHalf + kCharacterRadius + 0.02f) - t * (faceHalf * o.from) +
                         Vec3(0.0f, Player().Position().y, 0.0f);
      Stick(Vec3(0.0f));
      Player().SetPosition(start);
      engine->RunFrames(2);
      const float a = deg * kPi / 180.0f;
      Stick(-n * std::cos(a) + t * std::sin(a));
      const Vec3 before = Player().Position();
      engine->RunSeconds(seconds);
      const float gained = glm::dot(Flat(Player().Position() - before), t);
      const float free = speed * seconds * std::sin(a);
      EXPECT_GE(gained, 0.9f * free) << "gained " << gained << " of " << free;
      // It never goes through: still on its own side of the face (or past its end).
      const float side = glm::dot(Flat(Player().Position()) - Flat(centre), n);
      const float past = std::fabs(glm::dot(Flat(Player().Position()) - Flat(centre), t));
      EXPECT_TRUE(side >= depthHalf + kCharacterRadius - 0.05f || past > faceHalf) << side;
    }
  }
}

// The straight line from the start to the far shop's door, as wide as the character: no solid of
// the court stands on it, the fountain in the middle included.
TEST_F(PlayerInTheMall, TheStraightLineToTheFarShopsDoorIsFree) {
  {
    engine = std::make_unique<Engine>(11);
    RegisterGame(*engine);
    engine->BootScene(kLevelScene);
    engine->RunFrames(2);
    const SceneObject* up = S().FindWithTag("Player");
    ASSERT_NE(up, nullptr);
    const Vec3 from = Flat(up->Position());
    const Vec3 door = Flat(content::kMallOrigin) + Vec3(0.0f, 0.0f, content::kHubHalf + content::kWallThickness);
    int solids = 0;
    for (BoxCollider* box : S().FindObjectsOfType<BoxCollider>()) {
      const SceneObject& o = box->Object();
      if (box->isTrigger || box->AttachedBody() != nullptr || o.Position().y + box->center.y - box->size.y * 0.5f > 1.0f ||
          o.Position().y + box->center.y + box->size.y * 0.5f < 0.2f)
        continue;  // not in the way of a walking character: triggers, bodies, floors, what hangs overhead
      ++solids;
      // The segment in the box's own frame, against the box grown by the character's radius.
      const Quat back = glm::inverse(o.Rotation());
      const Vec3 c = o.Position() + o.Rotation() * box->center;
      const Vec3 a = back * (from - Flat(c)), b = back * (door - Flat(c));
      const Vec3 grown = box->size * 0.5f + Vec3(kCharacterRadius);
      float t0 = 0.0f, t1 = 1.0f;
      bool hit = true;
      for (int axis : {0, 2}) {
        const float d = b[axis] - a[axis];
        if (std::fabs(d) < 1e-6f) {
          if (std::fabs(a[axis]) > grown[axis]) hit = false;
          continue;
        }
        float lo = (-grown[axis] - a[axis]) / d, hi = (grown[axis] - a[axis]) / d;
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
      }
      EXPECT_FALSE(hit && t0 <= t1) << o.Name() << " stands on the line";
    }
    EXPECT_GT(solids, 10);  // the court's walls, planters, benches and set piece were looked at
    EXPECT_NE(Solid("Basin"), nullptr);  // the fountain every load places in the middle
  }
}

// From the start, steered by the joystick along the walkable surface as a thumb would, the player
// is inside every shop of every side within a few seconds.
TEST_F(PlayerInTheMall, WalksIntoEveryRoomOnEverySideInAFewSeconds) {
  const int rooms[] = {static_cast<int>(content::LeftRooms().size()), static_cast<int>(content::RightRooms().size()),
                       static_cast<int>(content::UpRooms().size())};
  for (int side = 0; side < 3; ++side)
    for (int index = 0; index < rooms[side]; ++index) {
      SCOPED_TRACE("side " + std::to_string(side) + ", room " + std::to_string(index));
      // Levels 4 to 10 draw a side that stays standard, then one index per list.
      std::vector<int> draws = {side == 2 ? 2 : side == 0 ? 1 : 0, side == 0 ? index : 0, side == 1 ? index : 0, side == 2 ? index : 0};
      Start(5, draws);
      BenchTheBots();
      HubRandomizer& hub = *S().FindObjectOfType<HubRandomizer>();
      const auto& list = side == 0 ? hub.leftRooms : side == 1 ? hub.rightRooms : hub.upRooms;
      const SceneObject& room = *list[static_cast<std::size_t>(index)];
      ASSERT_TRUE(room.ActiveInScene());
      // Three metres in past the doorway, on the room's middle line.
      const Vec3 inside = room.Position() + room.Rotation() * Vec3(0.0f, 0.0f, 3.0f);
      NavWorld& nav = engine->Service<NavWorld>();
      constexpr float kBound = 6.0f;  // seconds: about fifteen metres at a run, with room to spare
      float seconds = 0.0f;
      for (; seconds < kBound; seconds += 1.0f / 60.0f) {
        const Vec3 at = Player().Position();
        const Vec3 left = Flat(inside - at);
        if (glm::length(left) < 0.6f) break;
        Vec3 aim = left;
        std::vector<Vec3> corners;
        if (nav.FindPath(at, inside, corners))
          for (const Vec3& c : corners)
            if (glm::length(Flat(c - at)) > 0.2f) {
              aim = Flat(c - at);
              break;
            }
        Stick(glm::normalize(aim));
        engine->RunFrame();
      }
      EXPECT_LT(seconds, kBound) << "stopped " << glm::length(Flat(inside - Player().Position())) << " short";
    }
}

// The round's end stops the character though the stick is held; a stun that runs out after the
// end does not set it going again. The press that started the round steers in the same move. The
// live joystick is drawn while the round runs and not over the end screen.
TEST_F(PlayerInTheMall, TheRoundsEndStopsThePlayerHoldingTheStick) {
  for (bool stunnedAtTheEnd : {false, true}) {
    SCOPED_TRACE(stunnedAtTheEnd ? "stunned at the end" : "running at the end");
    Start(1);  // the press is down
    Stick({-1.0f, 0.0f, 0.0f});
    const Vec3 first = Player().Position();
    engine->RunFrames(20);  // still the same press, never lifted
    EXPECT_GT(glm::length(Flat(Player().Position() - first)), 1.0f);
    EXPECT_TRUE(JoystickOpen(*engine));  // the live joystick is drawn under the thumb
    GM().Timer(1.0f);
    if (stunnedAtTheEnd) {
      engine->RunSeconds(0.5);
      Move().StartRoutine(Move().StunPlayer());  // ends 1.5 s after the round
    }
    while (GM().roundStarted) engine->RunFrame();
    engine->RunFrames(2);
    const Vec3 stopped = Player().Position();
    engine->RunSeconds(3.0);  // the stun, if any, has ended meanwhile
    EXPECT_TRUE(Move().canMove);  // allowed to move (a stun's end allows it again): only the closed stick holds it
    EXPECT_LT(glm::length(Flat(Player().Position() - stopped)), 0.01f);
    EXPECT_LT(glm::length(Flat(Move()._rb->Velocity())), 1e-4f);
    EXPECT_FALSE(JoystickOpen(*engine));  // and no longer over the end screen
  }
}

// Behind every shop's doorway a lane at least two characters wide runs straight in past the front
// displays: nothing solid (counters, shelves, racks, mannequins, containers) stands in it.
TEST_F(PlayerInTheMall, EveryShopFrontLeavesALaneTwoCharactersWide) {
  constexpr float kLane = 4.0f * kCharacterRadius, kFrontDepth = 4.0f;
  Start(1);
  HubRandomizer& hub = *S().FindObjectOfType<HubRandomizer>();
  for (const auto* list : {&hub.leftRooms, &hub.rightRooms, &hub.upRooms})
    for (const Ref<SceneObject>& roomRef : *list) {
      const SceneObject& room = *roomRef;
      SCOPED_TRACE(room.Name());
      const Quat back = glm::inverse(room.Rotation());
      // Across the doorway, the stretches some solid of the front blocks.
      std::vector<std::pair<float, float>> blocked;
      for (BoxCollider* box : room.GetComponentsInChildren<BoxCollider>(true)) {
        const SceneObject& o = box->Object();
        if (box->isTrigger || o.Layer() == Layers::Collectable || o.Layer() == Layers::CollectablePocket) continue;
        const float bottom = o.Position().y + box->center.y - box->size.y * 0.5f;
        const float top = o.Position().y + box->center.y + box->size.y * 0.5f;
        if (bottom > 1.0f || top < 0.2f) continue;  // the floor, and what hangs overhead
        Vec3 lo(1e9f), hi(-1e9f);
        for (float sx : {-0.5f, 0.5f})
          for (float sz : {-0.5f, 0.5f}) {
            const Vec3 corner = o.Position() + o.Rotation() * (box->center + Vec3(sx * box->size.x, 0.0f, sz * box->size.z));
            const Vec3 local = back * (corner - room.Position());
            lo = glm::min(lo, local);
            hi = glm::max(hi, local);
          }
        if (hi.z < 0.0f || lo.z > kFrontDepth) continue;
        blocked.emplace_back(lo.x, hi.x);
      }
      std::sort(blocked.begin(), blocked.end());
      float widest = 0.0f, from = -content::kDoorHalfWidth;
      for (const auto& [a, b] : blocked) {
        widest = std::max(widest, std::min(a, content::kDoorHalfWidth) - from);
        from = std::max(from, b);
      }
      widest = std::max(widest, content::kDoorHalfWidth - from);
      EXPECT_GE(widest, kLane) << "the widest lane is " << widest;
    }
}

}  // namespace
}  // namespace heist::test
