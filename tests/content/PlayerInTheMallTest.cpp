// The player's character in the authored mall, steered by its joystick as a thumb would: it stops
// when the round ends.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "characters/Collector.h"
#include "characters/PlayerMovement.h"
#include "content/Characters.h"
#include "content/Hub.h"
#include "content/Level.h"
#include "content/Rooms.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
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

// The round's end stops the character though the stick is held; a stun that runs out after the
// end does not set it going again. The press that started the round steers in the same move.
TEST_F(PlayerInTheMall, TheRoundsEndStopsThePlayerHoldingTheStick) {
  for (bool stunnedAtTheEnd : {false, true}) {
    SCOPED_TRACE(stunnedAtTheEnd ? "stunned at the end" : "running at the end");
    Start(1);  // the press is down
    Stick({-1.0f, 0.0f, 0.0f});
    const Vec3 first = Player().Position();
    engine->RunFrames(20);  // still the same press, never lifted
    EXPECT_GT(glm::length(Flat(Player().Position() - first)), 1.0f);
    GM().Timer(1.0f);
    if (stunnedAtTheEnd) {
      engine->RunSeconds(0.5);
      Move().StartRoutine(Move().StunPlayer());  // ends 1.5 s after the round
    }
    while (GM().roundStarted) engine->RunFrame();
    engine->RunFrames(2);
    const Vec3 stopped = Player().Position();
    engine->RunSeconds(3.0);  // the stun, if any, has ended meanwhile
    EXPECT_TRUE(Move().canMove == stunnedAtTheEnd || !stunnedAtTheEnd);
    EXPECT_LT(glm::length(Flat(Player().Position() - stopped)), 0.01f);
    EXPECT_LT(glm::length(Flat(Move()._rb->Velocity())), 1e-4f);
  }
}

}  // namespace
}  // namespace heist::test
